// SPDX-License-Identifier: BSD-3-Clause
#include "encodecommand.h"
#include "cli.h"
#include "outputfile.h"
#include "symbologies.h"
#include "zintoptions.h"

#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "barcodefactory.h"
#include "barcodeoptions.h"
#include "datamatrixbarcode.h"
#include "qrcodebarcode.h"

#include <QBuffer>
#include <QColor>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace Linvar;

QString encodeUsage()
{
    return QStringLiteral(
               "  linvar encode --type TYPE [--bytes] [--fg COLOR] [--bg COLOR] [--text]\n"
               "                [--size WxH | --scale N | --module WIDTH] [--dpi N]\n"
               "                [--format FORMAT] [symbol options] -o FILE CONTENT\n"
               "  linvar encode --type TYPE [options] --batch LIST -o FILE\n"
               "      Writes the symbol of CONTENT and prints its true minimum, minimum and\n"
               "      preferred sizes.\n"
               "      TYPE      qr, datamatrix, aztec, code39, code93, code128, pdf417, ean13, ean8,\n"
               "                upca, upce, itf, codabar, microqr, rmqr, maxicode, databar,\n"
               "                databarstacked, databarstackedomni, databarlimited, databarexpanded,\n"
               "                databarexpandedstacked, gs1composite, micropdf417, compactpdf417,\n"
               "                dotcode, hanxin, code16k, codablockf, code11, msiplessey, telepen,\n"
               "                telepennumeric, pharmacode, pharmacodetwotrack, hibccode128, hibccode39,\n"
               "                hibcdatamatrix, hibcqr, hibcpdf417, hibcmicropdf417, hibccodablockf,\n"
               "                hibcaztec, uspsimail, rm4scc, mailmark, auspost, kix, japanpost or\n"
               "                upus10; any case, with or without '-', '_' and spaces, and the\n"
               "                scanner's names (QRCode, EAN13, ...) and titles (EAN-13) too\n"
               "      --bytes   CONTENT is hexadecimal (\"48 65 6c\"), encoded as bytes\n"
               "      COLOR     a name (\"navy\") or #RRGGBB / #AARRGGBB; default black on white\n"
               "      --text    human-readable text under linear symbols, in a band of its own\n"
               "                (EAN/UPC: the digits in their groups); refused for matrix symbols\n"
               "      --font FAMILY[:SIZE]  the text's font, SIZE in points (EAN/UPC: the largest)\n"
               "      --marks   EAN/UPC: the quiet-zone marks < and > with the text\n"
               "      --size    the largest whole-factor enlargement that fits into WxH pixels,\n"
               "                the text band included\n"
               "      --scale   N pixels a module, %1 to %2 (linear symbols: N wide, at least 50\n"
               "                high; with --bar-height, N rows a bar-height row, the text below)\n"
               "      --module  the module width, 0.33mm or 13mil: SVG and PDF at that size\n"
               "                exactly, PNG and JPG in whole pixels at --dpi; the bar height is\n"
               "                the symbology's usual one unless --bar-height says otherwise\n"
               "      --dpi     the resolution of --module, and the one PNG files record and PDF\n"
               "                pages count pixels at; 96 by default\n"
               "      Without --size, --scale or --module the image has the preferred size.\n"
               "      FILE      .png, .jpg, .svg or .pdf (a page of the symbol's size at 96 pixels an\n"
               "                inch); - writes to standard output, PNG unless --format says svg\n"
               "      --format  png, jpg, svg or pdf, whatever FILE's extension\n"
               "      CONTENT   - reads it from standard input (one final line break dropped)\n"
               "      --batch   one CONTENT a line from the file LIST (- for standard input), empty\n"
               "                lines skipped; the n-th goes to FILE with n in place of %15 or %16,\n"
               "                or, without one, before the extension: out.png gives out-0001.png, ...\n"
               "      Symbol options (defaults: each symbology's own choice):\n"
               "      --quiet-zone N   N modules of quiet zone on each side (%3 to %4)\n"
               "      --bar-height N   linear symbols: N modules high (%5 to %6)\n"
               "      --standard-height  linear symbols: the bar height of the symbology's\n"
               "                       usual proportion (EAN/UPC 69 modules, ...)\n"
               "      --gs1            CONTENT is GS1, \"(01)09501101530003(10)AB\"; code128,\n"
               "                       datamatrix, aztec, and qr where libqrencode writes FNC1\n"
               "      --ecc LEVEL      qr: L, M, Q or H; pdf417: %7 to %8; aztec: %9 to %10 (percent)\n"
               "      --min-version N  qr: version %11 to %12 at least\n"
               "      --shape SHAPE    datamatrix: square, rectangular or auto\n"
               "      --layers N       aztec: %13 to %14 layers at least\n"
               "      --aztec-mode MODE  aztec: greedy (the default) or optimal, the shortest encoding\n")
        .arg(Limits::MinScale)
        .arg(Limits::MaxScale)
        .arg(Limits::MinQuietZone)
        .arg(Limits::MaxQuietZone)
        .arg(Limits::MinBarHeight)
        .arg(Limits::MaxBarHeight)
        .arg(Limits::MinPdf417Level)
        .arg(Limits::MaxPdf417Level)
        .arg(Limits::MinAztecCorrection)
        .arg(Limits::MaxAztecCorrection)
        .arg(Limits::MinQrVersion)
        .arg(Limits::MaxQrVersion)
        .arg(Limits::MinAztecLayers)
        .arg(Limits::MaxAztecLayers)
        // Last: the file name patterns look like placeholders themselves.
        .arg(QStringLiteral("%d"), QStringLiteral("%04d"));
}

namespace {

enum class Output { Png, Jpeg, Svg, Pdf, Unknown };

Output outputNamed(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("png"))
        return Output::Png;
    if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg"))
        return Output::Jpeg;
    if (lower == QLatin1String("svg"))
        return Output::Svg;
    if (lower == QLatin1String("pdf"))
        return Output::Pdf;
    return Output::Unknown;
}

std::unique_ptr<AbstractBarcode> barcodeFor(const QString &name)
{
    return std::unique_ptr<AbstractBarcode>(createBarcode(Symbologies::typeFromName(name)));
}

bool parseColor(const QString &text, QColor *color)
{
    *color = QColor(text);
    return color->isValid();
}

// A transparent colour as transparent white: a viewer that drops the alpha channel, or a reader
// that ignores it (the tool's own scan included), then still sees light modules.
QColor backgroundFor(const QColor &color)
{
    return color.alpha() == 0 ? QColor(255, 255, 255, 0) : color;
}

QByteArray readStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return QByteArray();
    return in.readAll();
}

// The n-th file name of a batch: n for the first %d or %0Nd of pattern, or before its extension.
QString numberedName(const QString &pattern, int n)
{
    static const QRegularExpression placeholder(QStringLiteral("%(0(\\d))?d"));
    const QRegularExpressionMatch match = placeholder.match(pattern);
    if (match.hasMatch()) {
        const int width = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
        QString name = pattern;
        return name.replace(match.capturedStart(), match.capturedLength(),
                            QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')));
    }
    const QFileInfo info(pattern);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? pattern : pattern.left(pattern.size() - suffix.size() - 1);
    const QString number = QStringLiteral("-%1").arg(n, 4, 10, QLatin1Char('0'));
    return suffix.isEmpty() ? QString(stem + number) : QString(stem + number + QLatin1Char('.') + suffix);
}

// How large the output is: the image toImage() is asked for, and for --module the exact size of
// the vector outputs.
struct Geometry {
    QSizeF request;          // pixels for toImage()
    qreal dpi = 96;          // pixels an inch of the image, and of PDF pages
    qreal moduleMm = 0;      // --module in millimetres; 0 without
    qreal rowsPerModule = 1; // cache rows of one module height, --module only
};

// The PDF writer's resolution for --module: fine enough that its integer units lose nothing.
constexpr int VectorResolution = 7200;

// The image in an image file format; empty, with the writer's reason in error, when it fails
// (PNG, for one, takes no row wider than a million pixels).
QByteArray encodedImage(const QImage &image, const char *format, int quality, QString *error)
{
    // libpng's own limit, checked here so that its message never reaches stderr.
    constexpr int MaxPngSide = 1000000;
    if (qstrcmp(format, "PNG") == 0 && (image.width() > MaxPngSide || image.height() > MaxPngSide)) {
        *error = QStringLiteral("cannot make a PNG of %1 pixels: PNG takes at most %2 pixels a side; "
                                "use a smaller --scale or --size, or SVG or PDF")
                     .arg(Cli::sizeText(image.size()))
                     .arg(MaxPngSide);
        return QByteArray();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image) || bytes.isEmpty()) {
        *error = QStringLiteral("cannot make the %1 of %2 pixels: %3")
                     .arg(QLatin1String(format), Cli::sizeText(image.size()), writer.errorString());
        return QByteArray();
    }
    return bytes;
}

// Whether kind is an image file, made from toImage(); the vector ones only take its size.
bool isRaster(Output kind)
{
    return kind == Output::Png || kind == Output::Jpeg;
}

// The symbol as a file of kind: raster ones from image, vector ones at imageSize or, for
// --module, at the physical size exactly; empty, with the reason in error, when it cannot be
// made.
QByteArray render(AbstractBarcode &barcode, QImage image, const QSize &imageSize, Output kind,
                  const Geometry &geometry, QString *error)
{
    if (isRaster(kind)) {
        const qreal dotsPerMeter = geometry.dpi / 0.0254;
        image.setDotsPerMeterX(int(std::lround(dotsPerMeter)));
        image.setDotsPerMeterY(int(std::lround(dotsPerMeter)));
    }
    switch (kind) {
    case Output::Png:
        return encodedImage(image, "PNG", -1, error);
    case Output::Jpeg:
        return encodedImage(image.convertToFormat(QImage::Format_RGB32), "JPG", 95, error);
    case Output::Svg: {
        QSizeF size(imageSize);
        if (geometry.moduleMm > 0) {
            // SVG user units are CSS pixels, 96 an inch.
            const qreal module = geometry.moduleMm / 25.4 * 96;
            size = barcode.sizeForModule(module, module / geometry.rowsPerModule, 96);
        }
        const QByteArray svg = barcode.toSvg(size);
        if (svg.isEmpty())
            *error = QStringLiteral("cannot make the SVG: %1").arg(barcode.errorString());
        return svg;
    }
    case Output::Pdf: {
        const bool exact = geometry.moduleMm > 0;
        const qreal resolution = exact ? VectorResolution : geometry.dpi;
        const qreal module = geometry.moduleMm / 25.4 * resolution;
        const QSizeF size = exact ? barcode.sizeForModule(module, module / geometry.rowsPerModule, resolution)
                                  : QSizeF(imageSize);
        const QString failure =
            QStringLiteral("cannot make a PDF page of %1 pixels").arg(Cli::sizeText(size.toSize()));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(int(resolution));
            // Pages are whole points; for --module rounded up, so that the symbol keeps its size whole.
            const QSizeF points = size * 72 / resolution;
            const QSizeF page = exact ? QSizeF(std::ceil(points.width()), std::ceil(points.height())) : points;
            writer.setPageSize(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter;
            if (!painter.begin(&writer)) {
                *error = failure;
                return QByteArray();
            }
            barcode.paint(&painter, QRectF(QPointF(0, 0), size));
            if (!painter.end()) {
                *error = failure;
                return QByteArray();
            }
        }
        if (bytes.isEmpty())
            *error = failure;
        return bytes;
    }
    case Output::Unknown:
        break;
    }
    *error = QStringLiteral("unknown file type");
    return QByteArray();
}

// A module width, "0.33mm" or "13mil", in millimetres; 0 when it is none.
qreal parseModule(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*(mm|mil)$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed().toLower());
    if (!match.hasMatch())
        return 0;
    const qreal value = match.captured(1).toDouble();
    const qreal mm = match.captured(2) == QLatin1String("mm") ? value : value * 0.0254;
    // From a thousandth of a millimetre to a metre.
    return mm >= 0.001 && mm <= 1000 ? mm : 0;
}

// The geometry from --size, --scale, --module and --dpi, or the preferred size.
Geometry requestedGeometry(AbstractBarcode &barcode, const QCommandLineParser &parser, QString *error)
{
    Geometry geometry;
    if (parser.isSet(QStringLiteral("dpi"))) {
        bool ok = false;
        geometry.dpi = parser.value(QStringLiteral("dpi")).toDouble(&ok);
        if (!ok || !(geometry.dpi >= 1 && geometry.dpi <= 100000)) {
            *error =
                QStringLiteral("bad value '%1' for --dpi, expected 1 to 100000").arg(parser.value(QStringLiteral("dpi")));
            return geometry;
        }
    }
    const bool linear = barcode.dimensions() == AbstractBarcode::DimensionsOneD;
    const QSizeF modules = barcode.trueMinimumSize();
    if (parser.isSet(QStringLiteral("size"))) {
        const QSize size = Cli::parseSize(parser.value(QStringLiteral("size")));
        if (!size.isValid())
            *error = QStringLiteral("bad size '%1', expected WxH").arg(parser.value(QStringLiteral("size")));
        geometry.request = size;
        return geometry;
    }
    if (parser.isSet(QStringLiteral("scale"))) {
        bool ok = false;
        const int scale = parser.value(QStringLiteral("scale")).toInt(&ok);
        if (!ok || scale < Limits::MinScale || scale > Limits::MaxScale) {
            *error = QStringLiteral("bad scale '%1', expected %2 to %3")
                         .arg(parser.value(QStringLiteral("scale")))
                         .arg(Limits::MinScale)
                         .arg(Limits::MaxScale);
            return geometry;
        }
        if (!linear) {
            geometry.request = barcode.sizeForModule(scale, scale);
        } else if (modules.height() > 1) {
            // A bar height in modules scales with them; the text goes below.
            geometry.request = barcode.sizeForModule(scale, scale);
        } else {
            geometry.request = QSizeF(barcode.sizeForModule(scale, 1).width(), qMax(50, scale));
        }
        return geometry;
    }
    if (parser.isSet(QStringLiteral("module"))) {
        geometry.moduleMm = parseModule(parser.value(QStringLiteral("module")));
        if (geometry.moduleMm <= 0) {
            *error = QStringLiteral("bad value '%1' for --module, expected a width such as 0.33mm or 13mil")
                         .arg(parser.value(QStringLiteral("module")));
            return geometry;
        }
        // Raster outputs in whole pixels a module, the nearest at the resolution.
        const qreal pixels = qMax(1.0, std::round(geometry.moduleMm / 25.4 * geometry.dpi));
        geometry.rowsPerModule = 1;
        geometry.request = barcode.sizeForModule(pixels, pixels);
        return geometry;
    }
    geometry.request = barcode.preferredSize(1.0);
    return geometry;
}

// The integer of option name in minimum to maximum, or an error naming the range.
int intOption(const QCommandLineParser &parser, const char *name, int minimum, int maximum, QString *error)
{
    const QString value = parser.value(QLatin1String(name));
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < minimum || n > maximum) {
        *error = QStringLiteral("bad value '%1' for --%2, expected %3 to %4")
                     .arg(value, QLatin1String(name))
                     .arg(minimum)
                     .arg(maximum);
        return 0;
    }
    return n;
}

// The options of the command line, each checked against its range.
QString parseOptions(const QCommandLineParser &parser, BarcodeOptions *options)
{
    const auto isSet = [&](const char *name) { return parser.isSet(QLatin1String(name)); };
    QString error;
    if (isSet("quiet-zone"))
        options->setQuietZone(intOption(parser, "quiet-zone", Limits::MinQuietZone, Limits::MaxQuietZone, &error));
    if (error.isEmpty() && isSet("bar-height"))
        options->setBarHeight(intOption(parser, "bar-height", Limits::MinBarHeight, Limits::MaxBarHeight, &error));
    if (isSet("gs1"))
        options->setGs1(true);
    if (isSet("text"))
        options->setShowText(true);
    if (isSet("marks"))
        options->setQuietZoneMarks(true);
    if (error.isEmpty() && isSet("font")) {
        const QString value = parser.value(QStringLiteral("font"));
        const int colon = value.lastIndexOf(QLatin1Char(':'));
        QFont font(colon < 0 ? value : value.left(colon));
        bool ok = !font.family().isEmpty();
        if (ok && colon >= 0) {
            const qreal points = value.mid(colon + 1).toDouble(&ok);
            ok = ok && points >= 1 && points <= 1000;
            if (ok)
                font.setPointSizeF(points);
        } else if (ok) {
            font.setPointSize(10);
        }
        if (!ok)
            return QStringLiteral(
                       "bad value '%1' for --font, expected FAMILY or FAMILY:SIZE (1 to 1000 points)")
                .arg(value);
        options->setTextFont(font);
    }
    if (error.isEmpty() && isSet("ecc")) {
        // The level's meaning depends on the type, checked when it is known.
        bool number = false;
        const QString level = parser.value(QStringLiteral("ecc"));
        const int value = level.toInt(&number);
        const int letter = QStringLiteral("LMQH").indexOf(level.toUpper());
        if (number)
            options->setErrorCorrection(value);
        else if (level.size() == 1 && letter >= 0)
            options->setErrorCorrection(-2 - letter);
        else
            options->setErrorCorrection(-100);
    }
    if (error.isEmpty() && isSet("min-version"))
        options->setMinimumVersion(
            intOption(parser, "min-version", Limits::MinQrVersion, Limits::MaxQrVersion, &error));
    if (error.isEmpty() && isSet("layers"))
        options->setMinimumLayers(intOption(parser, "layers", Limits::MinAztecLayers, Limits::MaxAztecLayers, &error));
    if (error.isEmpty() && isSet("aztec-mode")) {
        const QString mode = parser.value(QStringLiteral("aztec-mode"));
        if (mode == QLatin1String("greedy"))
            options->setAztecEncodingMode(AztecBarcode::EncodingGreedy);
        else if (mode == QLatin1String("optimal"))
            options->setAztecEncodingMode(AztecBarcode::EncodingOptimal);
        else
            return QStringLiteral("bad value '%1' for --aztec-mode, expected greedy or optimal").arg(mode);
    }
    if (error.isEmpty() && isSet("shape")) {
        const QString shape = parser.value(QStringLiteral("shape"));
        if (shape == QLatin1String("square"))
            options->setDataMatrixShape(DataMatrixBarcode::ShapeSquare);
        else if (shape == QLatin1String("rectangular"))
            options->setDataMatrixShape(DataMatrixBarcode::ShapeRectangular);
        else if (shape == QLatin1String("auto"))
            options->setDataMatrixShape(DataMatrixBarcode::ShapeAutomatic);
        else
            return QStringLiteral("bad value '%1' for --shape, expected square, rectangular or auto").arg(shape);
    }
    return error;
}

// --ecc as the type takes it: QR Code's letter as its level, the others' numbers in their range.
// Types without error correction are left to BarcodeOptions::applyTo(), which names the option.
QString checkErrorCorrection(BarcodeType type, const QCommandLineParser &parser, BarcodeOptions *options)
{
    if (!parser.isSet(QStringLiteral("ecc")))
        return QString();
    const QString level = parser.value(QStringLiteral("ecc"));
    const int value = options->errorCorrection();
    const auto range = [&](int minimum, int maximum) {
        return value >= minimum && value <= maximum
            ? QString()
            : QStringLiteral("bad value '%1' for --ecc, expected %2 to %3").arg(level).arg(minimum).arg(maximum);
    };
    switch (type) {
    case TypeQRCode:
        // Letters were stored as -2 (L) to -5 (H).
        if (value > -2 || value < -5)
            return QStringLiteral("bad value '%1' for --ecc, expected L, M, Q or H").arg(level);
        options->setErrorCorrection(QRCodeBarcode::ErrorCorrectionL - 2 - value);
        return QString();
    case TypePdf417:
        return range(Limits::MinPdf417Level, Limits::MaxPdf417Level);
    case TypeAztec:
        return range(Limits::MinAztecCorrection, Limits::MaxAztecCorrection);
    default:
        return QString();
    }
}

// The command-line flag of an option that BarcodeOptions::applyTo() found no use for.
QString flagOf(BarcodeOptions::Option option)
{
    switch (option) {
    case BarcodeOptions::BarHeight:
        return QStringLiteral("bar-height");
    case BarcodeOptions::ErrorCorrection:
        return QStringLiteral("ecc");
    case BarcodeOptions::MinimumVersion:
        return QStringLiteral("min-version");
    case BarcodeOptions::MinimumLayers:
        return QStringLiteral("layers");
    case BarcodeOptions::DataMatrixShape:
        return QStringLiteral("shape");
    case BarcodeOptions::AztecEncodingMode:
        return QStringLiteral("aztec-mode");
    default:
        break;
    }
    return QString();
}

} // namespace

QString encodeRefusal(const AbstractBarcode &barcode, const QString &typeName)
{
    const QString message = QStringLiteral("cannot encode this content as %1").arg(typeName);
    const QString reason = barcode.errorString();
    return reason.isEmpty() ? message : QStringLiteral("%1: %2").arg(message, reason);
}

namespace {

// Sets content (hexadecimal with --bytes) on barcode; an error message when it cannot.
QString setContent(AbstractBarcode &barcode, const QString &content, bool bytes)
{
    if (content.isEmpty())
        return QStringLiteral("CONTENT is empty");
    if (!bytes) {
        barcode.setData(content);
        return QString();
    }
    bool ok = false;
    const QByteArray data = Cli::parseHex(content, &ok);
    if (!ok)
        return QStringLiteral("--bytes needs hexadecimal content");
    if (data.isEmpty())
        return QStringLiteral(
            "--bytes content holds nothing but white space; give each byte as two hex digits");
    barcode.setData(data);
    return QString();
}

// Content as the bytes it was given in: text must be UTF-8, which is refused rather than
// mended (a replaced byte would encode something else than what was asked for).
QString contentFromBytes(const QByteArray &input, bool bytes, QString *error)
{
    QString reason;
    const QString content = Cli::decodeUtf8(input, &reason);
    if (!reason.isEmpty()) {
        *error = bytes ? QStringLiteral("--bytes needs hexadecimal content")
                       : QStringLiteral("CONTENT is not UTF-8 text: %1; use --bytes with hexadecimal "
                                        "for content that is not text")
                             .arg(reason);
    }
    return content;
}

// The symbol of the content already set, as a file; an error message when there is none.
QString encodeOne(AbstractBarcode &barcode, const QString &typeName, const QCommandLineParser &parser,
                  const QString &fileName, Output kind, QSize *written)
{
    // The usual proportion for --standard-height, and for --module unless a height is given.
    const bool standard = parser.isSet(QStringLiteral("standard-height"))
        || (parser.isSet(QStringLiteral("module")) && !parser.isSet(QStringLiteral("bar-height")));
    if (standard && barcode.dimensions() == AbstractBarcode::DimensionsOneD) {
        barcode.setBarHeight(Limits::DefaultBarHeight);
        const BarcodeType type = Symbologies::typeFromName(typeName);
        const int columns = int(barcode.trueMinimumSize().width());
        if (type != TypeNone && columns > 0)
            barcode.setBarHeight(BarcodeOptions::standardBarHeight(type, barcode.isGs1(), columns));
    }
    if (barcode.trueMinimumSize().isEmpty())
        return encodeRefusal(barcode, typeName);
    QString error;
    const Geometry geometry = requestedGeometry(barcode, parser, &error);
    if (!error.isEmpty())
        return error;
    const QSizeF size = geometry.request;
    const QImage image = isRaster(kind) ? barcode.toImage(size) : QImage();
    const QSize imageSize = isRaster(kind) ? image.size() : barcode.imageSize(size);
    if (imageSize.isEmpty()) {
        const QSizeF symbol = barcode.trueMinimumSize();
        if (size.width() < symbol.width() || size.height() < symbol.height()) {
            return QStringLiteral("size %1 is smaller than the symbol; the minimum is %2")
                .arg(Cli::sizeText(size), Cli::sizeText(symbol));
        }
        // toImage refuses what would not fit in memory.
        return QStringLiteral("size %1 gives an image too large to make").arg(Cli::sizeText(size));
    }
    *written = imageSize;
    QString renderError;
    const QByteArray bytes = render(barcode, image, imageSize, kind, geometry, &renderError);
    if (!renderError.isEmpty())
        return renderError;
    return OutputFile::write(fileName, bytes);
}

} // namespace

int runEncode(const QStringList &arguments, const QList<QByteArray> &rawArguments)
{
    if (Cli::asksForHelp(arguments)) {
        Cli::printRaw(encodeUsage().toUtf8().constData());
        Cli::printRaw(ZintOptions::Usage);
        return ExitOk;
    }
    // The generators' own diagnostics would be a second line beside the tool's refusal.
    Cli::keepLibraryMessagesOff();

    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("type"), QString(), QStringLiteral("TYPE")},
        {QStringLiteral("bytes"), QString()},
        {QStringLiteral("fg"), QString(), QStringLiteral("COLOR")},
        {QStringLiteral("bg"), QString(), QStringLiteral("COLOR")},
        {QStringLiteral("size"), QString(), QStringLiteral("WxH")},
        {QStringLiteral("scale"), QString(), QStringLiteral("N")},
        {QStringLiteral("o"), QString(), QStringLiteral("FILE")},
        {QStringLiteral("format"), QString(), QStringLiteral("FORMAT")},
        {QStringLiteral("text"), QString()},
        {QStringLiteral("batch"), QString(), QStringLiteral("LIST")},
        {QStringLiteral("quiet-zone"), QString(), QStringLiteral("N")},
        {QStringLiteral("bar-height"), QString(), QStringLiteral("N")},
        {QStringLiteral("gs1"), QString()},
        {QStringLiteral("ecc"), QString(), QStringLiteral("LEVEL")},
        {QStringLiteral("min-version"), QString(), QStringLiteral("N")},
        {QStringLiteral("shape"), QString(), QStringLiteral("SHAPE")},
        {QStringLiteral("layers"), QString(), QStringLiteral("N")},
        {QStringLiteral("module"), QString(), QStringLiteral("WIDTH")},
        {QStringLiteral("dpi"), QString(), QStringLiteral("N")},
        {QStringLiteral("font"), QString(), QStringLiteral("FAMILY[:SIZE]")},
        {QStringLiteral("marks"), QString()},
        {QStringLiteral("standard-height"), QString()},
        {QStringLiteral("aztec-mode"), QString(), QStringLiteral("MODE")},
    });
    parser.addOptions(ZintOptions::options());
    if (!parser.parse(QStringList(QStringLiteral("linvar encode")) + arguments))
        return Cli::fail(parser.errorText());
    const QStringList positional = parser.positionalArguments();
    const bool batch = parser.isSet(QStringLiteral("batch"));
    if (batch && !positional.isEmpty())
        return Cli::fail(QStringLiteral("encode takes either --batch LIST or one CONTENT argument"));
    if (!batch && positional.size() != 1)
        return Cli::fail(QStringLiteral("encode takes exactly one CONTENT argument"));
    if (!parser.isSet(QStringLiteral("type")))
        return Cli::fail(QStringLiteral("encode needs --type"));
    if (!parser.isSet(QStringLiteral("o")))
        return Cli::fail(QStringLiteral("encode needs -o FILE"));
    {
        QStringList sizes;
        for (const char *option : {"size", "scale", "module"}) {
            if (parser.isSet(QLatin1String(option)))
                sizes << QStringLiteral("--") + QLatin1String(option);
        }
        if (sizes.size() > 1)
            return Cli::fail(QStringLiteral("%1 exclude each other").arg(sizes.join(QStringLiteral(" and "))));
    }

    const QString typeName = parser.value(QStringLiteral("type"));
    std::unique_ptr<AbstractBarcode> barcode = barcodeFor(typeName);
    if (!barcode)
        return Cli::fail(QStringLiteral("unknown type '%1'; known: %2").arg(typeName, Symbologies::typeNames()));

    const QString fileName = parser.value(QStringLiteral("o"));
    const bool toStdout = fileName == QLatin1String("-");
    if (batch && toStdout)
        return Cli::fail(QStringLiteral("--batch writes files; -o - takes one CONTENT"));
    Output kind = toStdout ? Output::Png : outputNamed(QFileInfo(fileName).suffix());
    if (parser.isSet(QStringLiteral("format"))) {
        kind = outputNamed(parser.value(QStringLiteral("format")));
        if (kind == Output::Unknown)
            return Cli::fail(QStringLiteral("unknown format '%1'; known: png, jpg, svg, pdf")
                                 .arg(parser.value(QStringLiteral("format"))));
    }
    if (kind == Output::Unknown)
        return Cli::fail(
            QStringLiteral("cannot write '%1': unknown file type; use .png, .jpg, .svg or .pdf").arg(fileName));

    for (const char *option : {"fg", "bg"}) {
        const QString name = QLatin1String(option);
        if (!parser.isSet(name))
            continue;
        QColor color;
        if (!parseColor(parser.value(name), &color))
            return Cli::fail(QStringLiteral("bad colour '%1' for --%2").arg(parser.value(name), name));
        if (name == QLatin1String("fg"))
            barcode->setForegroundColor(color);
        else
            barcode->setBackgroundColor(backgroundFor(color));
    }
    const bool bytes = parser.isSet(QStringLiteral("bytes"));

    BarcodeOptions options;
    QString optionError = parseOptions(parser, &options);
    if (optionError.isEmpty())
        optionError = checkErrorCorrection(Symbologies::typeFromName(typeName), parser, &options);
    if (optionError.isEmpty())
        optionError = ZintOptions::apply(*barcode, parser, typeName);
    if (!optionError.isEmpty())
        return Cli::fail(optionError);
    if (options.showText() && !barcode->supportsText())
        return Cli::fail(QStringLiteral("--text does not apply to %1: it has no human-readable text").arg(typeName));
    const BarcodeOptions::Option unused = options.applyTo(barcode.get());
    if (unused != BarcodeOptions::NoOption)
        return Cli::fail(QStringLiteral("--%1 does not apply to %2").arg(flagOf(unused), typeName));

    if (!batch) {
        QString content = positional.first();
        QString error;
        if (content == QLatin1String("-")) {
            QByteArray input = readStandardInput();
            if (input.endsWith('\n'))
                input.chop(input.endsWith("\r\n") ? 2 : 1);
            content = contentFromBytes(input, bytes, &error);
        } else {
            // The argument as the shell passed it: the locale's decoding may have replaced bytes.
            for (const QByteArray &raw : rawArguments) {
                if (QString::fromLocal8Bit(raw) == content) {
                    content = contentFromBytes(raw, bytes, &error);
                    break;
                }
            }
        }
        if (error.isEmpty())
            error = setContent(*barcode, content, bytes);
        QSize written;
        if (error.isEmpty())
            error = encodeOne(*barcode, typeName, parser, fileName, kind, &written);
        if (!error.isEmpty())
            return Cli::fail(error);
        if (toStdout || OutputFile::isStandardOutput(fileName))
            return ExitOk;
        Cli::print(QStringLiteral("true minimum size: %1").arg(Cli::sizeText(barcode->trueMinimumSize())));
        Cli::print(QStringLiteral("minimum size: %1").arg(Cli::sizeText(barcode->minimumSize())));
        Cli::print(QStringLiteral("preferred size: %1").arg(Cli::sizeText(barcode->preferredSize(1.0))));
        Cli::print(QStringLiteral("wrote %1 (%2)").arg(Cli::escaped(fileName), Cli::sizeText(written)));
        return ExitOk;
    }

    const QString listName = parser.value(QStringLiteral("batch"));
    QByteArray list;
    if (listName == QLatin1String("-")) {
        list = readStandardInput();
    } else {
        QFile file(listName);
        if (!file.open(QIODevice::ReadOnly))
            return Cli::fail(QStringLiteral("cannot read '%1': %2").arg(listName, file.errorString()));
        list = file.readAll();
    }
    // Every content is tried; a refused one is a line on stderr and makes the exit code 2.
    int exitCode = ExitOk;
    int n = 0;
    const QList<QByteArray> lines = list.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QString name = numberedName(fileName, ++n);
        QString error;
        const QString content = contentFromBytes(line, bytes, &error);
        if (error.isEmpty())
            error = setContent(*barcode, content, bytes);
        QSize written;
        if (error.isEmpty())
            error = encodeOne(*barcode, typeName, parser, name, kind, &written);
        if (!error.isEmpty()) {
            exitCode = Cli::fail(QStringLiteral("line %1: %2").arg(i + 1).arg(error));
            continue;
        }
        Cli::print(QStringLiteral("wrote %1 (%2)").arg(Cli::escaped(name), Cli::sizeText(written)));
    }
    return exitCode;
}
