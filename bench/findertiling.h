// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_BENCH_FINDERTILING_H
#define LINVAR_BENCH_FINDERTILING_H

#include <QImage>

#include <algorithm>
#include <cstdlib>

// Tiles of QR finder patterns, a light pixel apart, modulePixels to a module, centred in a
// light frame of size: every three of them look like a symbol's corners, which a detector that
// tries each triple pays for with the cube of their number.
inline QImage finderTiling(int tiles, int modulePixels, const QSize &size)
{
    constexpr int Tile = 8; // a finder's 7 modules and the light one between finders
    const int side = (tiles * Tile + 1) * modulePixels;
    QImage frame(size, QImage::Format_Grayscale8);
    frame.fill(255);
    const QPoint origin((size.width() - side) / 2, (size.height() - side) / 2);
    for (int y = 0; y < side; ++y) {
        const int moduleY = y / modulePixels % Tile - 1;
        uchar *row = frame.scanLine(origin.y() + y) + origin.x();
        for (int x = 0; x < side; ++x) {
            const int moduleX = x / modulePixels % Tile - 1;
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

#endif
