#include "qrcodebarcode.h"
#include "content_p.h"
#include "moduleimage_p.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace Linvar {

namespace {

constexpr int QuietZone = 4; // modules on every side

// Tried in this order for string input: the most robust level that still holds the content.
constexpr QRecLevel StringLevels[] = {QR_ECLEVEL_Q, QR_ECLEVEL_M, QR_ECLEVEL_L};

// What version 40 holds at level L: 7089 digits through the string call, 2953 bytes in one
// 8-bit segment. Longer content cannot fit and is refused before the library copies it.
constexpr int MaxStringLength = 7089;
constexpr int MaxSegmentLength = 2953;

// ECI assignment number of UTF-8 (AIM ECI): tells the reader how the 8-bit bytes are to be read.
constexpr unsigned int Utf8Eci = 26;

using Symbol = std::unique_ptr<QRcode, decltype(&QRcode_free)>;
using Input = std::unique_ptr<QRinput, decltype(&QRinput_free)>;

// The bytes handed to libqrencode and how.
struct Request {
    enum Path {
        String,         // the string call, which splits into modes, at Q, M or L
        EightBit,       // one 8-bit segment at the library's default level, L
        Utf8EightBit,   // ECI 26 and one 8-bit segment, at Q, M or L
    };
    QByteArray bytes;
    Path path;
};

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

Request requestFor(const Content &content)
{
    if (!content.isText()) {
        const QByteArray &bytes = content.bytes();
        return {bytes, holdsControlCharacter(bytes) ? Request::EightBit : Request::String};
    }
    const QByteArray utf8 = content.text().trimmed().toUtf8();
    // A reader assumes Latin-1 for 8-bit bytes unless told otherwise; ASCII reads the same in
    // both and keeps the symbol it always had.
    if (!Content::isAscii(utf8))
        return {utf8, Request::Utf8EightBit};
    // The string call would stop at the first NUL.
    return {utf8, utf8.contains('\0') ? Request::EightBit : Request::String};
}

Symbol noSymbol()
{
    return Symbol(nullptr, QRcode_free);
}

// The string call, which lets the library split the content into modes, retried at lower
// levels while the content does not fit.
Symbol encodeString(const QByteArray &bytes)
{
    for (const QRecLevel level : StringLevels) {
        if (QRcode *code = QRcode_encodeString(bytes.constData(), 0, level, QR_MODE_8, 1))
            return Symbol(code, QRcode_free);
    }
    return noSymbol();
}

// All bytes as one 8-bit segment, after an ECI header when eci is not 0.
Symbol encodeEightBitSegment(const QByteArray &bytes, QRecLevel level, unsigned int eci)
{
    Input input(QRinput_new2(0, level), QRinput_free);
    if (!input)
        return noSymbol();
    if (eci != 0 && QRinput_appendECIheader(input.get(), eci) != 0)
        return noSymbol();
    const auto *raw = reinterpret_cast<const unsigned char *>(bytes.constData());
    // A segment that was not appended would give a symbol without the content.
    if (QRinput_append(input.get(), QR_MODE_8, bytes.size(), raw) != 0)
        return noSymbol();
    return Symbol(QRcode_encodeInput(input.get()), QRcode_free);
}

Symbol encodeUtf8(const QByteArray &bytes)
{
    for (const QRecLevel level : StringLevels) {
        if (Symbol code = encodeEightBitSegment(bytes, level, Utf8Eci))
            return code;
    }
    return noSymbol();
}

Symbol encode(const Request &request)
{
    switch (request.path) {
    case Request::String:
        return encodeString(request.bytes);
    case Request::EightBit:
        // Never retried: L is already the lowest level.
        return encodeEightBitSegment(request.bytes, QR_ECLEVEL_L, 0);
    case Request::Utf8EightBit:
        return encodeUtf8(request.bytes);
    }
    Q_UNREACHABLE();
}

// Why request cannot be encoded without asking the library, or an empty string.
QString refusalBefore(const Request &request)
{
    if (request.bytes.isEmpty())
        return QStringLiteral("The text holds nothing but white space.");
    if (request.path == Request::String && request.bytes.size() > MaxStringLength)
        return QStringLiteral("The content is longer than the %1 characters QR Code holds.")
            .arg(MaxStringLength);
    if (request.path != Request::String && request.bytes.size() > MaxSegmentLength)
        return QStringLiteral("The content is longer than the %1 bytes QR Code holds.")
            .arg(MaxSegmentLength);
    return QString();
}

} // namespace

QRCodeBarcode::QRCodeBarcode()
    : AbstractBarcode(DimensionsTwoD)
{
    setDefaultQuietZone(QMargins(QuietZone, QuietZone, QuietZone, QuietZone));
}

QRCodeBarcode::~QRCodeBarcode() = default;

QImage QRCodeBarcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const Request request = requestFor(Content(*this));
    const QString refusal = refusalBefore(request);
    if (!refusal.isEmpty()) {
        setErrorString(refusal);
        return QImage();
    }
    errno = 0;
    const Symbol code = encode(request);
    if (!code) {
        setErrorString(errno == ERANGE
                           ? QStringLiteral("The content does not fit in a QR Code symbol.")
                           : QStringLiteral("libqrencode could not encode the content."));
        return QImage();
    }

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
