// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_HANDOVER_P_H
#define LINVAR_SCANNER_HANDOVER_P_H

// Frames and results reach the other thread as copies inside queued signal events, which Qt 5
// orders with locks of its own that the thread sanitizer cannot see. These marks tell it that
// a copy is complete (SENT, on the copy) and that its reader comes after (RECEIVED, on the
// object read). They compile to nothing in every other build.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#define LINVAR_HANDOVER_SENT(object) __tsan_release(const_cast<void *>(static_cast<const void *>(object)))
#define LINVAR_HANDOVER_RECEIVED(object) __tsan_acquire(const_cast<void *>(static_cast<const void *>(object)))
#else
#define LINVAR_HANDOVER_SENT(object) static_cast<void>(object)
#define LINVAR_HANDOVER_RECEIVED(object) static_cast<void>(object)
#endif

#endif
