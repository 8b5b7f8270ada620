// SPDX-License-Identifier: BSD-3-Clause
#include "qrcodebarcode.h"
#include "abstractbarcode_p.h"
#include "content_p.h"
#include "gs1_p.h"
#include "moduleimage_p.h"

#include <QVector>

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace Linvar {

namespace {

constexpr int QuietZone = 4; // modules on every side

// Tried in this order for string input: the most robust level that still holds the content.
constexpr QRecLevel StringLevels[] = {QR_ECLEVEL_Q, QR_ECLEVEL_M, QR_ECLEVEL_L};
constexpr int MaxVersion = Limits::MaxQrVersion;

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
        String,       // the string call, which splits into modes, at Q, M or L
        EightBit,     // one 8-bit segment at the library's default level, L
        Utf8EightBit, // ECI 26 and one 8-bit segment, at Q, M or L
    };
    QByteArray bytes;
    Path path;
    // The levels tried in turn; the automatic choice is StringLevels, or L alone for EightBit.
    QVector<QRecLevel> levels;
    int version = 0;  // the smallest version allowed, 0 for any
    bool gs1 = false; // FNC1 in first position; bytes are GS1 element strings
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

Request::Path pathFor(const Content &content, QByteArray *bytes)
{
    if (!content.isText()) {
        *bytes = content.bytes();
        return holdsControlCharacter(*bytes) ? Request::EightBit : Request::String;
    }
    *bytes = content.text().trimmed().toUtf8();
    // A reader assumes Latin-1 for 8-bit bytes unless told otherwise; ASCII reads the same in
    // both and keeps the symbol it always had.
    if (!Content::isAscii(*bytes))
        return Request::Utf8EightBit;
    // The string call would stop at the first NUL.
    return bytes->contains('\0') ? Request::EightBit : Request::String;
}

QRecLevel levelFor(QRCodeBarcode::ErrorCorrection level)
{
    switch (level) {
    case QRCodeBarcode::ErrorCorrectionL:
        return QR_ECLEVEL_L;
    case QRCodeBarcode::ErrorCorrectionM:
        return QR_ECLEVEL_M;
    case QRCodeBarcode::ErrorCorrectionQ:
        return QR_ECLEVEL_Q;
    case QRCodeBarcode::ErrorCorrectionH:
        return QR_ECLEVEL_H;
    case QRCodeBarcode::ErrorCorrectionAutomatic:
        break;
    }
    return QR_ECLEVEL_Q;
}

Request requestFor(const Content &content, QRCodeBarcode::ErrorCorrection level, int version)
{
    Request request;
    request.path = pathFor(content, &request.bytes);
    request.version = version;
    if (level != QRCodeBarcode::ErrorCorrectionAutomatic)
        request.levels = {levelFor(level)};
    else if (request.path == Request::EightBit)
        request.levels = {QR_ECLEVEL_L};
    else
        request.levels = QVector<QRecLevel>(std::begin(StringLevels), std::end(StringLevels));
    return request;
}

Symbol noSymbol()
{
    return Symbol(nullptr, QRcode_free);
}

// All bytes as one 8-bit segment, after an ECI header when eci is not 0, after FNC1 in first
// position for GS1.
Symbol encodeEightBitSegment(const Request &request, QRecLevel level, unsigned int eci)
{
    Input input(QRinput_new2(request.version, level), QRinput_free);
    if (!input)
        return noSymbol();
    if (eci != 0 && QRinput_appendECIheader(input.get(), eci) != 0)
        return noSymbol();
    if (request.gs1 && QRinput_setFNC1First(input.get()) != 0)
        return noSymbol();
    const auto *raw = reinterpret_cast<const unsigned char *>(request.bytes.constData());
    // A segment that was not appended would give a symbol without the content.
    if (QRinput_append(input.get(), QR_MODE_8, request.bytes.size(), raw) != 0)
        return noSymbol();
    return Symbol(QRcode_encodeInput(input.get()), QRcode_free);
}

// The request at each of its levels in turn, until one holds the content. The string call
// lets the library split the content into modes.
Symbol encode(const Request &request)
{
    for (const QRecLevel level : request.levels) {
        Symbol code = noSymbol();
        if (request.path == Request::String && !request.gs1)
            code.reset(QRcode_encodeString(request.bytes.constData(), request.version, level, QR_MODE_8, 1));
        else
            code = encodeEightBitSegment(request, level, request.path == Request::Utf8EightBit ? Utf8Eci : 0);
        if (code)
            return code;
    }
    // The library's split into modes can cost more than one 8-bit segment, so that text the
    // symbol holds is refused at every level: then the bytes go as one segment, which reads the
    // same. Tried last, so that whatever the split held keeps its symbol.
    if (request.path == Request::String && !request.gs1 && errno == ERANGE && request.bytes.size() <= MaxSegmentLength) {
        for (const QRecLevel level : request.levels) {
            errno = 0;
            Symbol code = encodeEightBitSegment(request, level, 0);
            if (code)
                return code;
        }
        errno = ERANGE;
    }
    return noSymbol();
}

// Why request cannot be encoded without asking the library, or an empty string.
QString refusalBefore(const Request &request)
{
    if (request.bytes.isEmpty())
        return QStringLiteral("The text holds nothing but white space.");
    if (request.path == Request::String && request.bytes.size() > MaxStringLength)
        return QStringLiteral("The content is longer than the %1 characters QR Code holds.").arg(MaxStringLength);
    if (request.path != Request::String && request.bytes.size() > MaxSegmentLength)
        return QStringLiteral("The content is longer than the %1 bytes QR Code holds.").arg(MaxSegmentLength);
    return QString();
}

} // namespace

class QRCodeBarcodePrivate
{
public:
    QRCodeBarcode::ErrorCorrection m_errorCorrection = QRCodeBarcode::ErrorCorrectionAutomatic;
    int m_minimumVersion = 0; // 0 for any
};

QRCodeBarcode::QRCodeBarcode()
    : AbstractBarcode(DimensionsTwoD)
    , d_ptr(new QRCodeBarcodePrivate)
{
    setDefaultQuietZone(QMargins(QuietZone, QuietZone, QuietZone, QuietZone));
    setGs1Supported();
}

QRCodeBarcode::~QRCodeBarcode()
{
    delete d_ptr;
}

QRCodeBarcode::ErrorCorrection QRCodeBarcode::errorCorrection() const
{
    return d_ptr->m_errorCorrection;
}

void QRCodeBarcode::setErrorCorrection(ErrorCorrection level)
{
    if (level > ErrorCorrectionH || level == d_ptr->m_errorCorrection)
        return;
    d_ptr->m_errorCorrection = level;
    invalidate();
}

int QRCodeBarcode::minimumVersion() const
{
    return d_ptr->m_minimumVersion;
}

void QRCodeBarcode::setMinimumVersion(int version)
{
    if (version < 0 || version > MaxVersion || version == d_ptr->m_minimumVersion)
        return;
    d_ptr->m_minimumVersion = version;
    invalidate();
}

QImage QRCodeBarcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const Content content(*this);
    Request request = requestFor(content, d_ptr->m_errorCorrection, d_ptr->m_minimumVersion);
    if (isGs1()) {
        const Gs1::Parsed parsed = Gs1::parse(content.text());
        if (!parsed.error.isEmpty()) {
            setErrorString(parsed.error);
            return QImage();
        }
        // Element strings are ASCII; GS stands for FNC1 in an 8-bit segment.
        request.bytes = parsed.elementString;
        request.gs1 = true;
    }
    const QString refusal = refusalBefore(request);
    if (!refusal.isEmpty()) {
        setErrorString(refusal);
        return QImage();
    }
    errno = 0;
    const Symbol code = encode(request);
    // libqrencode 4.1.1 accepts the FNC1 flag but then fails every encode with EINVAL: the
    // segment it adds for it fails its own check. Said so, rather than a symbol without FNC1.
    if (!code && request.gs1 && errno == EINVAL) {
        setErrorString(QStringLiteral("This libqrencode cannot write FNC1 in first position, so GS1 QR Code "
                                      "is not available."));
        return QImage();
    }
    if (!code) {
        setErrorString(errno == ERANGE ? (
                           d_ptr->m_errorCorrection == ErrorCorrectionAutomatic
                               ? QStringLiteral("The content does not fit in a QR Code symbol.")
                               : QStringLiteral("The content does not fit in a QR Code symbol at level %1.")
                                     .arg(QLatin1Char("LMQH"[d_ptr->m_errorCorrection - 1])))
                                       : QStringLiteral("libqrencode could not encode the content."));
        return QImage();
    }

    const int width = code->width;
    const unsigned char *modules = code->data;
    const QRgb dark = foregroundColor().rgba();
    const QRgb light = backgroundColor().rgba();
    // Bit 0 of a module byte is its colour; the other bits describe the module's role.
    return ModuleImage::paint(width, width, AbstractBarcodePrivate::frame(this).quietZone, light,
                              [=](int x, int y) { return modules[y * width + x] & 1 ? dark : light; });
}

} // namespace Linvar
