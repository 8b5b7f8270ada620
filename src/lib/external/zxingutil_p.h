// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_ZXINGUTIL_P_H
#define LINVAR_ZXINGUTIL_P_H

#include "linvar_export.h"

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QRgb>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <string>

namespace ZXing {
class BitMatrix; // from <ZXing/BitMatrix.h>; only callers of toImage need its definition
}

namespace Linvar {

// The bridge to the zxing-cpp writer: every call into the writer goes through here, so that no
// other file of the library needs a zxing-cpp header.
namespace ZXingUtil {

// The content as the writer's input: a text as it is, bytes one character each (0 to 255, not
// decoded), anything else as an empty string.
LINVAR_AUTOTEST_EXPORT std::wstring toStdWString(const QVariant &data);

// One pixel per matrix element, (x, y) to (x, y), in Format_ARGB32, in the colours as given,
// alpha included.
LINVAR_AUTOTEST_EXPORT QImage toImage(const ZXing::BitMatrix &matrix, const QColor &foreground,
                                      const QColor &background);

// The writer formats the library uses.
enum class WriterFormat { Pdf417, Ean13, Ean8, UpcA, UpcE, Itf, Codabar };

// How the writer turns the wide string into symbol bytes.
enum class WriterEncoding {
    Default, // the writer's own choice (Latin-1 for PDF417)
    Utf8,    // UTF-8, marked by an ECI
    Binary,  // one byte per character, 0 to 255
};

struct WriterRequest {
    WriterFormat format;
    WriterEncoding encoding = WriterEncoding::Default;
    int margin = -1;   // elements on every side, drawn by the writer; -1 for its default
    int eccLevel = -1; // the writer's error-correction setting (PDF417: 0 to 8); -1 for its default
    // Requested size in pixels; smaller than the symbol gives its smallest scale.
    int width = 1;
    int height = 1;
    // PDF417 only: columns of data code words (1 to 30) and rows (3 to 90), 0 for the writer's
    // choice, and compact (truncated) symbols.
    int pdf417Columns = 0;
    int pdf417Rows = 0;
    bool pdf417Compact = false;
};

// Whether the zxing-cpp built against takes PDF417 columns, rows and compact mode (its PDF417
// writer's header is at hand when it is built from source).
LINVAR_AUTOTEST_EXPORT bool offersPdf417Layout();

// The writer's symbol, one pixel per element in the given colours, with quietZone pixels of
// background added on each side. Content the writer refuses gives a null image and the
// writer's message in *refusal.
LINVAR_AUTOTEST_EXPORT QImage write(const WriterRequest &request, const std::wstring &content, const QColor &foreground,
                                    const QColor &background, const QMargins &quietZone, QString *refusal);

// What writeRow() keeps from one symbol to the next, so that a symbol costs no allocation of
// its own: the writer's input, and the image last painted, taken again for the next one of the
// same size once nothing else holds it (bits() would copy a shared image, and no image handed
// out may change). A generator holds its own, as it paints on one thread at a time.
struct RowBuffers {
    std::wstring wide;
    QImage image;
};

// A linear symbol of the writer at its smallest scale, without the writer's margin: one pixel a
// module, in bar and space, with leftQuietZone and rightQuietZone pixels of space on its sides,
// the row repeated rows times down; for one row the same image as write() gives, made without
// its copies. Content the writer refuses gives a null image and the writer's message in *refusal.
// Without buffers, the thread's own are used.
LINVAR_AUTOTEST_EXPORT QImage writeRow(WriterFormat format, QStringView content, QRgb bar, QRgb space,
                                       int leftQuietZone, int rightQuietZone, QString *refusal, int rows = 1,
                                       RowBuffers *buffers = nullptr);

} // namespace ZXingUtil
} // namespace Linvar

#endif
