// SPDX-License-Identifier: BSD-3-Clause
#include "outputfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
        // QSaveFile would rename over a file the user may not write, in a directory they may.
        if (!QFileInfo(path).isWritable())
            return QStringLiteral("cannot write '%1': %2").arg(path, QString::fromLocal8Bit(std::strerror(EACCES)));
    }
    const QString target = replaced(path);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot write '%1': %2").arg(path, file.errorString());
    return QString();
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
