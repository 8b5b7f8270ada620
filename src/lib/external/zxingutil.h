#ifndef LINVAR_ZXINGUTIL_H
#define LINVAR_ZXINGUTIL_H

#include "linvar_export.h"

#include <QColor>
#include <QImage>
#include <QVariant>

#include <string>

namespace ZXing {
class BitMatrix; // from <ZXing/BitMatrix.h>; only callers of toImage need its definition
}

namespace Linvar {

// The bridge between a generator's content and colours and the zxing-cpp writer.
namespace ZXingUtil {

// The content as the writer's input: a text as it is, bytes one character each (0 to 255, not
// decoded), anything else as an empty string.
LINVAR_EXPORT std::wstring toStdWString(const QVariant &data);

// One opaque pixel per matrix element, (x, y) to (x, y), in Format_ARGB32; the colours' alpha
// is ignored.
LINVAR_EXPORT QImage toImage(const ZXing::BitMatrix &matrix, const QColor &foreground,
                             const QColor &background);

} // namespace ZXingUtil
} // namespace Linvar

#endif
