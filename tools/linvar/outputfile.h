// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_OUTPUTFILE_H
#define LINVAR_TOOL_OUTPUTFILE_H

#include <QByteArray>
#include <QString>

// Where encode writes, as a shell user expects of "> PATH".
namespace OutputFile {

// Writes bytes to path: "-" is standard output; a device, FIFO or socket (/dev/null,
// /dev/stdout, a named pipe) is written in place; a regular file, new or existing, is replaced
// at once (QSaveFile), so that a failed write leaves nothing behind. A symbolic link is followed:
// its target is written and the link stays. A directory or a file that may not be written is
// refused. The error, with its reason, or an empty string.
QString write(const QString &path, const QByteArray &bytes);

// True when path is the file standard output already is (/dev/stdout, /proc/self/fd/1, the tty
// it shows), so that nothing else is printed into it.
bool isStandardOutput(const QString &path);

} // namespace OutputFile

#endif
