// SPDX-License-Identifier: BSD-3-Clause
#include "decoder.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

#include <ReadBarcode.h>
#include <Version.h>

namespace TestSupport {

namespace {

// The formats as the reader names them; None searches everything it reads except Code 39's
// full-ASCII reading, which would turn a plain symbol's "+A" into "a".
ZXing::ReaderOptions optionsFor(ZXing::BarcodeFormats formats)
{
    ZXing::ReaderOptions options;
#if ZXING_VERSION_MAJOR >= 3
    using ZX = ZXing::BarcodeFormat;
    std::vector<ZX> wanted;
    for (const ZX format : formats.empty() ? ZXing::BarcodeFormats::list(ZX::AllReadable) : formats) {
        if (format == ZX::Code39)
            wanted.push_back(ZX::Code39Std);
        else if (format != ZX::Code39Ext && format != ZX::Code32 && format != ZX::PZN)
            wanted.push_back(format);
    }
    formats = ZXing::BarcodeFormats(std::move(wanted));
#else
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    // Codabar's start and stop characters are part of what a generator was given; Code 39 is
    // read without its full-ASCII pairs, as generators write it.
    options.setReturnCodabarStartEnd(true);
    options.setTryCode39ExtendedMode(false);
    QT_WARNING_POP
#endif
    // The content as sent, GS1 separators included.
    options.setFormats(formats).setTextMode(ZXing::TextMode::Plain);
    return options;
}

#if ZXING_VERSION_MAJOR < 3
// Runs a reader program on grey, saved as a PNG file that is the last argument; its standard
// output, or a null array with error set when it could not run or crashed.
QByteArray runReader(const QString &program, QStringList arguments, const QImage &grey, int *exitCode, QString *error)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("symbol.png"));
    if (!dir.isValid() || !grey.save(file)) {
        *error = QStringLiteral("cannot write the image for ") + program;
        return QByteArray();
    }
    arguments.append(file);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        *error = program + QStringLiteral(" did not run: ") + process.errorString();
        return QByteArray();
    }
    *exitCode = process.exitCode();
    if (*exitCode != 0)
        *error = QString::fromLocal8Bit(process.readAllStandardError().trimmed());
    return process.readAllStandardOutput();
}

// zxing-cpp 2.x reads none of libzint's GS1 DataBar Omnidirectional symbols, which 3.x and
// zbar read: zbar's command-line reader, an independent one, reads them in its place. Its
// output is the element string, as 3.x gives it; it tells no symbology identifier or corners.
Decoded decodeDataBarWithZbar(const QImage &grey)
{
    Decoded decoded;
    int exitCode = -1;
    const QByteArray output = runReader(QStringLiteral("zbarimg"),
                                        {QStringLiteral("-q"), QStringLiteral("--raw"),
                                         QStringLiteral("-Sdisable"), QStringLiteral("-Sdatabar.enable")},
                                        grey, &exitCode, &decoded.error);
    if (output.isNull())
        return decoded;
    const QList<QByteArray> lines = output.split('\n');
    if (exitCode != 0 || lines.isEmpty() || lines.first().isEmpty()) {
        decoded.error = QStringLiteral("no symbol found (zbarimg)");
        return decoded;
    }
    decoded.valid = true;
    decoded.format = ZXing::BarcodeFormat::DataBar;
    decoded.bytes = lines.first();
    decoded.text = QString::fromLatin1(decoded.bytes);
    return decoded;
}

// Whether 2.x's Aztec symbology identifier tells of an FNC1 in first or second position (]z1,
// ]z2, with or without an ECI): what 2.x reports, too, where it took a 0x1D byte of the content
// for such an FNC1 and dropped it (first, second after a letter, third after two digits).
bool aztecFnc1Position(const std::string &identifier)
{
    return identifier == "]z1" || identifier == "]z2";
}

// Hex digits, two a byte, to bytes; false on anything else.
bool parseHex(const QByteArray &hex, QByteArray *bytes)
{
    if (hex.size() % 2 != 0)
        return false;
    static const QByteArray digits("0123456789abcdefABCDEF");
    for (const char c : hex) {
        if (!digits.contains(c))
            return false;
    }
    *bytes = QByteArray::fromHex(hex);
    return true;
}

// The Aztec symbol in grey read again by the second reader: decoded, 2.x's reading, with its
// content, symbology identifier and ECI flag replaced by those of zxing-cpp 3.x; its corners
// and error-correction level stay 2.x's.
Decoded readAztecWithZxing3(const QImage &grey, Decoded decoded)
{
    const QString program = zxing3Decoder();
    if (program.isEmpty()) {
        decoded.missingReader = QStringLiteral(
            "zxing-cpp 2.x may have dropped a 0x1D byte of this Aztec symbol, and no zxing-cpp 3.x "
            "reads it again (configure with -DLINVAR_TEST_ZXING3_PREFIX=PREFIX)");
        return decoded;
    }
    int exitCode = -1;
    QString error;
    const QByteArray output = runReader(program, {QStringLiteral("Aztec")}, grey, &exitCode, &error);
    decoded.valid = false;
    if (output.isNull() || exitCode != 0) {
        decoded.error = QStringLiteral("zxing-cpp 3.x (%1, exit code %2): %3").arg(program).arg(exitCode).arg(error);
        return decoded;
    }
    QByteArray bytes;
    QByteArray text;
    QByteArray identifier;
    QByteArray eci;
    int fields = 0;
    for (const QByteArray &line : output.split('\n')) {
        const int space = line.indexOf(' ');
        const QByteArray key = line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
        if (key == "bytes" && parseHex(value, &bytes)) {
            fields |= 1;
        } else if (key == "text" && parseHex(value, &text)) {
            fields |= 2;
        } else if (key == "identifier") {
            identifier = value;
            fields |= 4;
        } else if (key == "eci" && (value == "0" || value == "1")) {
            eci = value;
            fields |= 8;
        }
    }
    if (fields != 15) {
        decoded.error = QStringLiteral("zxing-cpp 3.x (%1) gave no reading: %2")
                            .arg(program, QString::fromLatin1(TestSupport::describe(output)));
        return decoded;
    }
    decoded.valid = true;
    decoded.bytes = bytes;
    decoded.text = QString::fromUtf8(text);
    decoded.symbologyIdentifier = QString::fromLatin1(identifier);
    decoded.eci = eci == "1";
    return decoded;
}
#endif

} // namespace

Decoded decode(const QImage &image, ZXing::BarcodeFormats formats, int margin)
{
    Decoded decoded;
    if (image.isNull()) {
        decoded.error = QStringLiteral("null image");
        return decoded;
    }
    QImage grey(image.width() + 2 * margin, image.height() + 2 * margin, QImage::Format_Grayscale8);
    grey.fill(Qt::white);
    {
        QPainter painter(&grey);
        painter.drawImage(margin, margin, image);
    }

    const ZXing::Barcode found =
        ZXing::ReadBarcode(ZXing::ImageView(grey.constBits(), grey.width(), grey.height(),
                                            ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
                           optionsFor(formats));
#if ZXING_VERSION_MAJOR < 3
    if (!found.isValid() && formats == ZXing::BarcodeFormats(ZXing::BarcodeFormat::DataBar))
        return decodeDataBarWithZbar(grey);
#endif
    if (!found.isValid()) {
        decoded.error =
            found.error() ? QString::fromStdString(found.error().msg()) : QStringLiteral("no symbol found");
        return decoded;
    }
    decoded.valid = true;
    decoded.format = found.format();
    const auto &bytes = found.bytes();
    decoded.bytes = QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    decoded.text = QString::fromStdString(found.text());
    // A DataBar symbol holds the GTIN of application identifier 01: 3.x gives the element string,
    // 2.x the GTIN alone.
    static const QRegularExpression gtin(QStringLiteral("^\\d{14}$"));
#if ZXING_VERSION_MAJOR >= 3
    const bool dataBar = found.format() == ZXing::BarcodeFormat::DataBarOmni
        || found.format() == ZXing::BarcodeFormat::DataBarStk || found.format() == ZXing::BarcodeFormat::DataBarStkOmni
        || found.format() == ZXing::BarcodeFormat::DataBarLtd;
#else
    const bool dataBar = found.format() == ZXing::BarcodeFormat::DataBar
        || found.format() == ZXing::BarcodeFormat::DataBarLimited;
#endif
    if (dataBar && gtin.match(decoded.text).hasMatch())
        decoded.text.prepend(QLatin1String("01"));
#if ZXING_VERSION_MAJOR >= 3
    // 3.x gives UPC-A and UPC-E in their EAN-13 form, and UPC-A as EAN-13 when both are
    // searched; tests expect the symbol and the digits printed, as 2.x gives them.
    const bool everything = std::all_of(formats.begin(), formats.end(), [](ZXing::BarcodeFormat format) {
        return format == ZXing::BarcodeFormat::None;
    });
    const bool upcAsked = everything || ZXing::BarcodeFormat::UPCA <= formats;
    if (found.format() == ZXing::BarcodeFormat::EAN13 && upcAsked && decoded.text.startsWith(QLatin1Char('0')))
        decoded.format = ZXing::BarcodeFormat::UPCA;
    if (decoded.format == ZXing::BarcodeFormat::UPCA && decoded.text.size() == 13)
        decoded.text = decoded.text.mid(1);
    if (found.format() == ZXing::BarcodeFormat::UPCE)
        decoded.text = QString::fromStdString(found.extra(ZXing::BarcodeExtra::UPCE));
    if (decoded.format == ZXing::BarcodeFormat::UPCA || decoded.format == ZXing::BarcodeFormat::UPCE)
        decoded.bytes = decoded.text.toLatin1();
#endif
    decoded.ecLevel = QString::fromStdString(found.ecLevel());
    decoded.eci = found.hasECI();
    decoded.symbologyIdentifier = QString::fromStdString(found.symbologyIdentifier());
    for (const ZXing::PointI &corner : found.position())
        decoded.corners.append(QPoint(corner.x, corner.y) - QPoint(margin, margin));
#if ZXING_VERSION_MAJOR < 3
    if (found.format() == ZXing::BarcodeFormat::Aztec && aztecFnc1Position(found.symbologyIdentifier()))
        return readAztecWithZxing3(grey, decoded);
#endif
    return decoded;
}

QString zxing3Decoder()
{
#if ZXING_VERSION_MAJOR < 3
    return QStringLiteral(LINVAR_ZXING3_DECODE);
#else
    return QString();
#endif
}

QImage enlarged(Linvar::AbstractBarcode &barcode, int factor)
{
    const QSizeF minimum = barcode.trueMinimumSize();
    const qreal height = minimum.height() == 1 ? 50 : minimum.height() * factor;
    return barcode.toImage(QSizeF(minimum.width() * factor, height));
}

void setContent(Linvar::AbstractBarcode &barcode, const QVariant &content)
{
    if (content.userType() == QMetaType::QString)
        barcode.setData(content.toString());
    else
        barcode.setData(content.toByteArray());
}

QByteArray describe(const QByteArray &bytes)
{
    const QByteArray shown = bytes.left(60);
    QByteArray out;
    for (char c : shown) {
        if (c >= 0x20 && c < 0x7f)
            out += c;
        else
            out += "\\x" + QByteArray::number(quint8(c), 16).rightJustified(2, '0');
    }
    if (bytes.size() > shown.size())
        out += "... (" + QByteArray::number(bytes.size()) + " bytes)";
    return out;
}

} // namespace TestSupport
