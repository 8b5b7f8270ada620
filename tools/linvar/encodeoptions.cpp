// SPDX-License-Identifier: BSD-3-Clause
#include "encodeoptions.h"
#include "cli.h"

#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "datamatrixbarcode.h"
#include "qrcodebarcode.h"

#include <QColor>
#include <QCommandLineParser>
#include <QFont>
#include <QRegularExpression>

#include <cmath>

using namespace Linvar;

namespace EncodeOptions {

namespace {

// A module width, "0.33mm" or "13mil", in millimetres; 0 when it is none.
qreal parseModule(const QString &text)
{
    // The anchors make the unit compulsory and leave no room for a sign or an exponent: "13 MIL"
    // passes after the lowering to "13mil" or "13 mil", while "0.33", ".33mm" and "-1mm" give 0.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*(mm|mil)$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed().toLower());
    if (!match.hasMatch())
        return 0;
    const qreal value = match.captured(1).toDouble();
    // A mil is a thousandth of an inch, 0.0254 mm, so 13mil becomes 13 * 0.0254 = 0.3302 mm.
    const qreal mm = match.captured(2) == QLatin1String("mm") ? value : value * 0.0254;
    // From a thousandth of a millimetre to a metre.
    return mm >= 0.001 && mm <= 1000 ? mm : 0;
}

// The integer of option name in minimum to maximum, or an error naming the range.
int intOption(const QCommandLineParser &parser, const char *name, int minimum, int maximum, QString *error)
{
    // An empty value, trailing letters or a number too large for int all clear ok, and so share
    // the message of a number out of range. The 0 returned with an error is no usable value, so
    // callers go by error.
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

} // namespace

// An entry with a third string takes a value and one without is a plain flag. No entry has a
// default, so isSet() tells whether the user gave the option. The names are repeated as literals
// in parse(), checkErrorCorrection() and requestedGeometry(), and flagOf() returns some of them,
// so a renamed option has to change there as well.
QList<QCommandLineOption> options()
{
    return {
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
    };
}

// The first error wins: once error is set, the later steps that could fail are skipped, and the
// plain flags, which cannot fail, are still stored. An option that was not given leaves its field
// in options alone. After an error options is partly filled, possibly with the 0 of intOption(),
// and must not be used.
QString parse(const QCommandLineParser &parser, BarcodeOptions *options)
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
        // The last colon separates the size, so "DejaVu Sans:12" is the family "DejaVu Sans" at 12
        // points, and a name without a colon gets 10 points. ":12" fails for its empty family and
        // "Arial:" for its empty size.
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
        // The index in "LMQH" is 0 to 3 and is stored as -2 - index: L is -2, M -3, Q -4 and H -5.
        // The size test below is needed because indexOf() also finds an empty string, at 0, and a
        // run such as "MQ", at 1. Anything else is stored as -100, outside the letter codes, and
        // is reported by checkErrorCorrection(), which quotes the text as typed.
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
    // The names are compared as typed, so "Greedy" is refused. Returning at once loses no earlier
    // message, since error is empty here.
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

// Call this after parse() with the same options, as it judges the number parse() stored and reads
// the command line only to quote it. For QR Code it replaces the letter code with the library's
// level, so it is meant to run once for each parse().
QString checkErrorCorrection(BarcodeType type, const QCommandLineParser &parser, BarcodeOptions *options)
{
    if (!parser.isSet(QStringLiteral("ecc")))
        return QString();
    const QString level = parser.value(QStringLiteral("ecc"));
    const int value = options->errorCorrection();
    // Gives an empty string for a value within both bounds, inclusive, and the message otherwise.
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
        // Undoes the -2 - index of parse(): Q was stored as -4, which gives ErrorCorrectionL + 2.
        // This relies on the library's levels following one another in the order L, M, Q, H.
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

// The name comes without its dashes. Options that have no case here give an empty string, which
// the caller has to expect.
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

// When several are given, --size goes before --scale and --scale before --module; the ones passed
// over are not even checked. --dpi comes first because --module needs it, and it is kept with each
// of the others. On failure error is set and the geometry returned is incomplete, so error has to
// be tested before the geometry is used.
EncodeOutput::Geometry requestedGeometry(AbstractBarcode &barcode, const QCommandLineParser &parser, QString *error)
{
    EncodeOutput::Geometry geometry;
    if (parser.isSet(QStringLiteral("dpi"))) {
        bool ok = false;
        geometry.dpi = parser.value(QStringLiteral("dpi")).toDouble(&ok);
        // The negated range also catches NaN, for which both comparisons are false; dpi < 1 || dpi
        // > 100000 would let it through.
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
            // Matrix symbols have square modules, so one factor serves both directions.
            geometry.request = barcode.sizeForModule(scale, scale);
        } else if (modules.height() > 1) {
            // A bar height in modules scales with them; the text goes below.
            geometry.request = barcode.sizeForModule(scale, scale);
        } else {
            // A linear symbol one module high has no bar height of its own, so only the width is
            // taken from the scale and the height is at least 50 pixels: --scale 2 gives bars 50
            // high, --scale 60 gives 60.
            geometry.request = QSizeF(barcode.sizeForModule(scale, 1).width(), qMax(50, scale));
        }
        return geometry;
    }
    if (parser.isSet(QStringLiteral("module"))) {
        // Stored unrounded, since render() takes a moduleMm above 0 as the sign to size SVG and
        // PDF from it rather than from the image. parseModule() gives 0 for bad text, hence the
        // test below.
        geometry.moduleMm = parseModule(parser.value(QStringLiteral("module")));
        if (geometry.moduleMm <= 0) {
            *error = QStringLiteral("bad value '%1' for --module, expected a width such as 0.33mm or 13mil")
                         .arg(parser.value(QStringLiteral("module")));
            return geometry;
        }
        // Raster outputs in whole pixels a module, the nearest at the resolution.
        const qreal pixels = qMax(1.0, std::round(geometry.moduleMm / 25.4 * geometry.dpi));
        // render() divides the module by this to get the row height, so it must not be 0; with 1 a
        // row is as high as a module is wide.
        geometry.rowsPerModule = 1;
        geometry.request = barcode.sizeForModule(pixels, pixels);
        return geometry;
    }
    geometry.request = barcode.preferredSize(1.0);
    return geometry;
}

// Takes what QColor reads: names, #RRGGBB and #AARRGGBB among them. The target is overwritten even
// when the text is bad, and then holds an invalid colour.
bool parseColor(const QString &text, QColor *color)
{
    *color = QColor(text);
    return color->isValid();
}

QColor backgroundFor(const QColor &color)
{
    // Only a fully transparent colour is changed: "transparent", which Qt holds as black with
    // alpha 0, becomes white with alpha 0, while #80FF0000 stays as it is.
    return color.alpha() == 0 ? QColor(255, 255, 255, 0) : color;
}

} // namespace EncodeOptions
