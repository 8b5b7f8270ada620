// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_FUZZ_FUZZCHECK_H
#define LINVAR_FUZZ_FUZZCHECK_H

#include <cstdio>
#include <cstdlib>

// A property every input must keep; a broken one aborts, so libFuzzer keeps the input as a
// crash like any sanitizer report.
#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) { \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort(); \
        } \
    } while (false)

#endif
