// SPDX-License-Identifier: BSD-3-Clause
#include "outputfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputFile {

namespace {

// The regular file a write to path replaces: the end of its chain of links when there is one.
QString replaced(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    // A dangling link: its target is created, as the shell would.
    return info.isSymLink() ? info.symLinkTarget() : path;
}

QString writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // No truncation asked for: a device or pipe has nothing to truncate.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("cannot write '%1': %2").arg(path, file.errorString());
    if (file.write(bytes) != bytes.size())
        return QStringLiteral("cannot write '%1': %2").arg(path, file.errorString());
    return QString();
}

QString failure(const QString &path, int error)
{
    return QStringLiteral("cannot write '%1': %2").arg(path, qt_error_string(error));
}

// The regular file target replaced by bytes through a file beside it, renamed over it once
// whole: a reader sees the old file or the new one, never part of either, and a failed write
// leaves nothing behind. Unlike QSaveFile, nothing waits for the disk: that sync (a journal
// commit) took milliseconds, far more than making a small symbol, and a shell's "> PATH" does
// not wait either. The file keeps the permissions of the one it replaces; a new one gets what
// the umask leaves of rw-rw-rw-, as open() gives. path is the name in the messages.
QString replaceFile(const QString &path, const QString &target, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(target);
    struct stat existing;
    mode_t mode;
    if (::stat(name.constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    QByteArray temporary = name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(path, errno);
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    for (qsizetype done = 0; error == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            error = errno;
    }
    // close() is where a file system that writes late (NFS) reports a full disk.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), name.constData()) != 0)
        error = errno;
    if (error == 0)
        return QString();
    ::unlink(temporary.constData());
    return failure(path, error);
}

} // namespace

QString write(const QString &path, const QByteArray &bytes)
{
    if (path == QLatin1String("-")) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
            return QStringLiteral("cannot write to standard output");
        return QString();
    }
    if (path.isEmpty())
        return QStringLiteral("cannot write '': no file name");
    // stat follows links: /dev/stdout is whatever standard output is, a pipe or a terminal.
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return QStringLiteral("cannot write '%1': it is a directory").arg(path);
        if (!S_ISREG(status.st_mode))
            return writeInPlace(path, bytes);
        // The rename would replace a file the user may not write, in a directory they may.
        if (!QFileInfo(path).isWritable())
            return failure(path, EACCES);
    }
    return replaceFile(path, replaced(path), bytes);
}

bool isStandardOutput(const QString &path)
{
    if (path == QLatin1String("-"))
        return true;
    struct stat file, out;
    return ::stat(QFile::encodeName(path).constData(), &file) == 0 && ::fstat(STDOUT_FILENO, &out) == 0
        && file.st_dev == out.st_dev && file.st_ino == out.st_ino;
}

} // namespace OutputFile
