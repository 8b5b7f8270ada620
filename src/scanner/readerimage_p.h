// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_READERIMAGE_P_H
#define LINVAR_SCANNER_READERIMAGE_P_H

#include <QtGlobal>

namespace Linvar {

// The bytes of one pixel as the reader takes them: one luminance byte, or three colour bytes
// (and one ignored) in the memory order named.
enum class PixelComponents { Lum, RGB, BGR, RGBX, XRGB, BGRX, XBGR };

// Pixels described in place for the reader; nothing is owned. The caller has checked that
// every byte the description covers lies within the frame's data.
struct ReaderImage {
    const uchar *firstRow = nullptr; // the first byte read of the top row as displayed
    int width = 0;
    int height = 0;
    int rowStride = 0; // bytes from a row to the one below it as displayed; negative
                       // for rows stored bottom to top
    int pixelStride = 1;
    PixelComponents components = PixelComponents::Lum;
};

} // namespace Linvar

#endif
