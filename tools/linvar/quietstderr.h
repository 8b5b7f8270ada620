// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_QUIETSTDERR_H
#define LINVAR_TOOL_QUIETSTDERR_H

#include <cstdio>

// While alive, holds back what is written to the standard error descriptor, by the tool and by
// the libraries under it (GStreamer, PulseAudio and the like write there directly); when it
// ends, the tool's own lines ("linvar: ...") are written out and the rest is dropped.
class QuietStderr
{
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

private:
    std::FILE *m_held = nullptr; // what fd 2 writes to meanwhile; null when holding failed
    int m_saved = -1;            // the original fd 2
};

#endif
