// SPDX-License-Identifier: BSD-3-Clause
#include "quietstderr.h"

#include <cstring>
#include <unistd.h>

QuietStderr::QuietStderr()
{
    std::fflush(stderr);
    m_held = std::tmpfile();
    if (!m_held)
        return;
    m_saved = dup(STDERR_FILENO);
    if (m_saved < 0 || dup2(fileno(m_held), STDERR_FILENO) < 0) {
        if (m_saved >= 0)
            close(m_saved);
        std::fclose(m_held);
        m_held = nullptr;
        m_saved = -1;
    }
}

QuietStderr::~QuietStderr()
{
    if (!m_held)
        return;
    std::fflush(stderr);
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    std::rewind(m_held);
    // Lines of any length: a long one is read in pieces, each piece judged by the line's start.
    char buffer[4096];
    bool lineStart = true, own = false;
    while (std::fgets(buffer, sizeof buffer, m_held)) {
        if (lineStart)
            own = std::strncmp(buffer, "linvar: ", 8) == 0;
        if (own)
            std::fputs(buffer, stderr);
        lineStart = std::strchr(buffer, '\n') != nullptr;
    }
    std::fflush(stderr);
    std::fclose(m_held);
}
