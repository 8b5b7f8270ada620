#include "zxingutil.h"
#include "moduleimage_p.h"

#include <BitMatrix.h>

namespace Linvar {
namespace ZXingUtil {

std::wstring toStdWString(const QVariant &data)
{
    if (data.userType() == QMetaType::QString)
        return data.toString().toStdWString();
    if (data.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = data.toByteArray();
        std::wstring wide;
        wide.reserve(size_t(bytes.size()));
        for (const char byte : bytes)
            wide.push_back(wchar_t(static_cast<unsigned char>(byte)));
        return wide;
    }
    return std::wstring();
}

QImage toImage(const ZXing::BitMatrix &matrix, const QColor &foreground, const QColor &background)
{
    const QRgb dark = foreground.rgb();
    const QRgb light = background.rgb();
    return ModuleImage::paint(matrix.width(), matrix.height(), 0, light, [&](int x, int y) {
        return matrix.get(x, y) ? dark : light;
    });
}

} // namespace ZXingUtil
} // namespace Linvar
