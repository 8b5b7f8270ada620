// SPDX-License-Identifier: BSD-3-Clause
// The least a Qt process does to write a small symbol: the floor of `linvar encode`'s
// whole-process time (scripts/bench-tool.sh times it beside the tool and zint). Writes a white
// WIDTH x HEIGHT one-bit PNG to FILE through QImageWriter, as the tool does, with no
// application object and no plugins. Built with BARE_CORE_ONLY it links Qt Core alone and
// writes the same number of raw bytes through QFile: the share of Qt Gui's libraries.
#include <QByteArray>
#include <QFile>
#include <QString>
#ifndef BARE_CORE_ONLY
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QStringList>
#endif

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: barepngwriter FILE WIDTH HEIGHT\n");
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    QByteArray bytes;
#ifdef BARE_CORE_ONLY
    bytes = QByteArray((width + 7) / 8 * height, '\xff');
#else
    QCoreApplication::setLibraryPaths(QStringList());
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "PNG").write(image))
        return 1;
#endif
    QFile file(QString::fromLocal8Bit(argv[1]));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? 0 : 1;
}
