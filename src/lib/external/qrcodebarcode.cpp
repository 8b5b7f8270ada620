#include "qrcodebarcode.h"
#include "moduleimage_p.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace Linvar {

namespace {

constexpr int QuietZone = 4; // modules on every side

// Tried in this order for string input: the most robust level that still holds the content.
constexpr QRecLevel StringLevels[] = {QR_ECLEVEL_Q, QR_ECLEVEL_M, QR_ECLEVEL_L};

using Symbol = std::unique_ptr<QRcode, decltype(&QRcode_free)>;
using Input = std::unique_ptr<QRinput, decltype(&QRinput_free)>;

// Bytes that the C locale classifies as control characters but not as white space: 0 to 8,
// 14 to 31 and 127. Spelled out so that the process locale cannot change the choice of path.
bool isControlCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 8 || (byte >= 14 && byte <= 31) || byte == 127;
}

bool holdsControlCharacter(const QByteArray &bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(), isControlCharacter);
}

// The string call, which lets the library split the content into modes, retried at lower
// levels while the content does not fit.
Symbol encodeString(const QByteArray &bytes)
{
    for (const QRecLevel level : StringLevels) {
        if (QRcode *code = QRcode_encodeString(bytes.constData(), 0, level, QR_MODE_8, 1))
            return Symbol(code, QRcode_free);
    }
    return Symbol(nullptr, QRcode_free);
}

// All bytes as one 8-bit segment at the library's default level, L; the string call would stop
// at the first NUL.
Symbol encodeEightBitSegment(const QByteArray &bytes)
{
    Input input(QRinput_new(), QRinput_free);
    if (!input)
        return Symbol(nullptr, QRcode_free);
    const auto *raw = reinterpret_cast<const unsigned char *>(bytes.constData());
    // A segment that was not appended would give a symbol without the content.
    if (QRinput_append(input.get(), QR_MODE_8, bytes.size(), raw) != 0)
        return Symbol(nullptr, QRcode_free);
    return Symbol(QRcode_encodeInput(input.get()), QRcode_free);
}

Symbol encode(const QString &text, const QByteArray &bytes)
{
    if (!text.isEmpty()) {
        const QByteArray utf8 = text.trimmed().toUtf8();
        return utf8.contains('\0') ? encodeEightBitSegment(utf8) : encodeString(utf8);
    }
    return holdsControlCharacter(bytes) ? encodeEightBitSegment(bytes) : encodeString(bytes);
}

} // namespace

QRCodeBarcode::QRCodeBarcode()
    : AbstractBarcode(DimensionsTwoD)
{
}

QRCodeBarcode::~QRCodeBarcode() = default;

QImage QRCodeBarcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const Symbol code = encode(data(), byteArrayData());
    if (!code)
        return QImage();

    const int width = code->width;
    const unsigned char *modules = code->data;
    const QRgb dark = foregroundColor().rgba();
    const QRgb light = backgroundColor().rgba();
    // Bit 0 of a module byte is its colour; the other bits describe the module's role.
    return ModuleImage::paint(width, width, QuietZone, light, [=](int x, int y) {
        return modules[y * width + x] & 1 ? dark : light;
    });
}

} // namespace Linvar
