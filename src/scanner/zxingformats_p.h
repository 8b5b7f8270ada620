// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_ZXINGFORMATS_P_H
#define LINVAR_SCANNER_ZXINGFORMATS_P_H

#include "format.h"
#include "linvarscanner_export.h"

#include <BarcodeFormat.h>
#include <Version.h>

namespace Linvar {
namespace ZXingReader {

// The reader's formats for formats: zxing-cpp 2.x names them by the same bits as Format,
// 3.x by symbology and variant. Code 39 is read with its full-ASCII pairs only when asked.
// Bits that name no format are dropped, so a set of such bits alone is empty, which the reader
// takes as "every format": callers test for that.
LINVARSCANNER_AUTOTEST_EXPORT ZXing::BarcodeFormats toZXing(Format::BarcodeFormats formats,
                                                            bool code39FullAscii = false);

// The format that format reports as, or NoFormat for one the scanner does not report (a
// variant of another symbology, say).
LINVARSCANNER_AUTOTEST_EXPORT Format::BarcodeFormat toFormat(ZXing::BarcodeFormat format);

} // namespace ZXingReader
} // namespace Linvar

#endif
