// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_BENCH_FINDERTILING_H
#define LINVAR_BENCH_FINDERTILING_H

#include <QImage>

#include <algorithm>
#include <cstdlib>

// Tiles of QR finder patterns, columns × rows of them a light module apart, modulePixels to a
// module, with the top-left corner of the light border at origin in a light frame of size (what
// lies outside the frame is left out): every three of them look like a symbol's corners, which a
// detector that tries each triple pays for with the cube of their number.
inline QImage finderTiling(const QSize &tiles, int modulePixels, const QSize &size, const QPoint &origin)
{
    constexpr int Tile = 8; // a finder's 7 modules and the light one between finders
    const QSize side = (tiles * Tile + QSize(1, 1)) * modulePixels;
    QImage frame(size, QImage::Format_Grayscale8);
    frame.fill(255);
    const int top = std::max(0, origin.y()), bottom = std::min(size.height(), origin.y() + side.height());
    const int left = std::max(0, origin.x()), right = std::min(size.width(), origin.x() + side.width());
    for (int y = top; y < bottom; ++y) {
        const int moduleY = (y - origin.y()) / modulePixels % Tile - 1;
        uchar *row = frame.scanLine(y);
        for (int x = left; x < right; ++x) {
            const int moduleX = (x - origin.x()) / modulePixels % Tile - 1;
            if (moduleX < 0 || moduleY < 0)
                continue; // the light module between finders
            // Rings from the finder's middle: dark at 0 and 1 (its centre) and at 3, light at 2.
            const int ring = std::max(std::abs(moduleX - 3), std::abs(moduleY - 3));
            if (ring != 2)
                row[x] = 0;
        }
    }
    return frame;
}

// A square tiling centred in the frame.
inline QImage finderTiling(int tiles, int modulePixels, const QSize &size)
{
    const int side = (tiles * 8 + 1) * modulePixels;
    return finderTiling(QSize(tiles, tiles), modulePixels, size,
                        QPoint((size.width() - side) / 2, (size.height() - side) / 2));
}

#endif
