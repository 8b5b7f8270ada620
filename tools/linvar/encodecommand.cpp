#include "encodecommand.h"
#include "cli.h"

#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "barcodefactory.h"
#include "datamatrixbarcode.h"
#include "pdf417barcode.h"
#include "qrcodebarcode.h"

#include <QColor>
#include <QCommandLineParser>
#include <QSaveFile>

#include <memory>

using namespace Linvar;

const char EncodeUsage[] =
    "  linvar encode --type TYPE [--bytes] [--fg COLOR] [--bg COLOR]\n"
    "                [--size WxH | --scale N] [symbol options] -o FILE.png CONTENT\n"
    "      Writes the symbol of CONTENT as a PNG image and prints its true minimum,\n"
    "      minimum and preferred sizes.\n"
    "      TYPE      qr, datamatrix, aztec, code39, code93, code128, pdf417, ean13,\n"
    "                ean8, upca, upce, itf or codabar\n"
    "      --bytes   CONTENT is hexadecimal (\"48 65 6c\"), encoded as bytes\n"
    "      COLOR     a name (\"navy\") or #RRGGBB / #AARRGGBB; default black on white\n"
    "      --size    the largest whole-factor enlargement that fits into WxH pixels\n"
    "      --scale   N pixels a module (linear symbols: N wide, at least 50 high)\n"
    "      Without --size or --scale the image has the preferred size.\n"
    "      Symbol options (defaults: each symbology's own choice):\n"
    "      --quiet-zone N   N modules of quiet zone on each side (0 to 1000)\n"
    "      --bar-height N   linear symbols: N pixels a module high before scaling (1 to 1000)\n"
    "      --gs1            CONTENT is GS1, \"(01)09501101530003(10)AB\"; code128, qr,\n"
    "                       datamatrix and aztec\n"
    "      --ecc LEVEL      qr: L, M, Q or H; pdf417: 0 to 8; aztec: 5 to 90 (percent)\n"
    "      --min-version N  qr: version 1 to 40 at least\n"
    "      --shape SHAPE    datamatrix: square, rectangular or auto\n"
    "      --layers N       aztec: 1 to 32 layers at least\n";

namespace {

struct TypeName {
    const char *name;
    BarcodeType type;
};

constexpr TypeName TypeNames[] = {
    {"qr", TypeQRCode},         {"datamatrix", TypeDataMatrix}, {"aztec", TypeAztec},
    {"code39", TypeCode39},     {"code93", TypeCode93},         {"code128", TypeCode128},
    {"pdf417", TypePdf417},     {"ean13", TypeEan13},
    {"ean8", TypeEan8},         {"upca", TypeUpcA},             {"upce", TypeUpcE},
    {"itf", TypeItf},           {"codabar", TypeCodabar},
};

std::unique_ptr<AbstractBarcode> barcodeFor(const QString &name)
{
    for (const TypeName &entry : TypeNames) {
        if (name == QLatin1String(entry.name))
            return std::unique_ptr<AbstractBarcode>(createBarcode(entry.type));
    }
    return nullptr;
}

bool parseColor(const QString &text, QColor *color)
{
    *color = QColor(text);
    return color->isValid();
}

// The size to ask toImage() for, from --size, --scale or the preferred size.
QSizeF requestedSize(AbstractBarcode &barcode, const QCommandLineParser &parser, QString *error)
{
    if (parser.isSet(QStringLiteral("size"))) {
        const QSize size = Cli::parseSize(parser.value(QStringLiteral("size")));
        if (!size.isValid())
            *error = QStringLiteral("bad size '%1', expected WxH").arg(parser.value(QStringLiteral("size")));
        return size;
    }
    if (parser.isSet(QStringLiteral("scale"))) {
        bool ok = false;
        const int scale = parser.value(QStringLiteral("scale")).toInt(&ok);
        if (!ok || scale < 1 || scale > 1000) {
            *error = QStringLiteral("bad scale '%1', expected 1 to 1000").arg(parser.value(QStringLiteral("scale")));
            return QSizeF();
        }
        const QSizeF module = barcode.trueMinimumSize();
        const bool linear = barcode.dimensions() == AbstractBarcode::DimensionsOneD;
        return QSizeF(module.width() * scale, linear ? qMax(50, scale) : module.height() * scale);
    }
    return barcode.preferredSize(1.0);
}

// The integer of option name in minimum to maximum, or an error naming the range.
int intOption(const QCommandLineParser &parser, const char *name, int minimum, int maximum, QString *error)
{
    const QString value = parser.value(QLatin1String(name));
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < minimum || n > maximum) {
        *error = QStringLiteral("bad value '%1' for --%2, expected %3 to %4").arg(value, QLatin1String(name)).arg(minimum).arg(maximum);
        return 0;
    }
    return n;
}

// The symbol options set on the command line, each on the generators it applies to.
QString applyOptions(AbstractBarcode &barcode, const QCommandLineParser &parser, const QString &typeName)
{
    const auto isSet = [&](const char *name) { return parser.isSet(QLatin1String(name)); };
    const auto notFor = [&](const char *name) {
        return QStringLiteral("--%1 does not apply to %2").arg(QLatin1String(name), typeName);
    };
    QString error;
    if (isSet("quiet-zone"))
        barcode.setQuietZone(intOption(parser, "quiet-zone", 0, AbstractBarcode::MaxQuietZone, &error));
    if (error.isEmpty() && isSet("bar-height")) {
        if (barcode.dimensions() != AbstractBarcode::DimensionsOneD)
            return notFor("bar-height");
        barcode.setBarHeight(intOption(parser, "bar-height", 1, AbstractBarcode::MaxBarHeight, &error));
    }
    if (!error.isEmpty())
        return error;
    barcode.setGs1(isSet("gs1"));

    auto *qr = dynamic_cast<QRCodeBarcode *>(&barcode);
    auto *pdf417 = dynamic_cast<Pdf417Barcode *>(&barcode);
    auto *aztec = dynamic_cast<AztecBarcode *>(&barcode);
    auto *dataMatrix = dynamic_cast<DataMatrixBarcode *>(&barcode);
    if (isSet("ecc")) {
        const QString level = parser.value(QStringLiteral("ecc"));
        if (qr) {
            const int index = QStringLiteral("LMQH").indexOf(level.toUpper());
            if (level.size() != 1 || index < 0)
                return QStringLiteral("bad value '%1' for --ecc, expected L, M, Q or H").arg(level);
            qr->setErrorCorrection(QRCodeBarcode::ErrorCorrection(QRCodeBarcode::ErrorCorrectionL + index));
        } else if (pdf417) {
            pdf417->setErrorCorrectionLevel(intOption(parser, "ecc", 0, 8, &error));
        } else if (aztec) {
            aztec->setErrorCorrectionPercent(intOption(parser, "ecc", 5, 90, &error));
        } else {
            return notFor("ecc");
        }
    }
    if (error.isEmpty() && isSet("min-version")) {
        if (!qr)
            return notFor("min-version");
        qr->setMinimumVersion(intOption(parser, "min-version", 1, 40, &error));
    }
    if (error.isEmpty() && isSet("layers")) {
        if (!aztec)
            return notFor("layers");
        aztec->setMinimumLayers(intOption(parser, "layers", 1, 32, &error));
    }
    if (error.isEmpty() && isSet("shape")) {
        if (!dataMatrix)
            return notFor("shape");
        const QString shape = parser.value(QStringLiteral("shape"));
        if (shape == QLatin1String("square"))
            dataMatrix->setShape(DataMatrixBarcode::ShapeSquare);
        else if (shape == QLatin1String("rectangular"))
            dataMatrix->setShape(DataMatrixBarcode::ShapeRectangular);
        else if (shape == QLatin1String("auto"))
            dataMatrix->setShape(DataMatrixBarcode::ShapeAutomatic);
        else
            return QStringLiteral("bad value '%1' for --shape, expected square, rectangular or auto").arg(shape);
    }
    return error;
}

} // namespace

QString encodeRefusal(const AbstractBarcode &barcode, const QString &typeName)
{
    const QString message = QStringLiteral("cannot encode this content as %1").arg(typeName);
    const QString reason = barcode.errorString();
    return reason.isEmpty() ? message : QStringLiteral("%1: %2").arg(message, reason);
}

int runEncode(const QStringList &arguments)
{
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
        {QStringLiteral("quiet-zone"), QString(), QStringLiteral("N")},
        {QStringLiteral("bar-height"), QString(), QStringLiteral("N")},
        {QStringLiteral("gs1"), QString()},
        {QStringLiteral("ecc"), QString(), QStringLiteral("LEVEL")},
        {QStringLiteral("min-version"), QString(), QStringLiteral("N")},
        {QStringLiteral("shape"), QString(), QStringLiteral("SHAPE")},
        {QStringLiteral("layers"), QString(), QStringLiteral("N")},
    });
    if (!parser.parse(QStringList(QStringLiteral("linvar encode")) + arguments))
        return Cli::fail(parser.errorText());
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        return Cli::fail(QStringLiteral("encode takes exactly one CONTENT argument"));
    if (!parser.isSet(QStringLiteral("type")))
        return Cli::fail(QStringLiteral("encode needs --type"));
    if (!parser.isSet(QStringLiteral("o")))
        return Cli::fail(QStringLiteral("encode needs -o FILE.png"));
    if (parser.isSet(QStringLiteral("size")) && parser.isSet(QStringLiteral("scale")))
        return Cli::fail(QStringLiteral("--size and --scale exclude each other"));

    const QString typeName = parser.value(QStringLiteral("type"));
    std::unique_ptr<AbstractBarcode> barcode = barcodeFor(typeName);
    if (!barcode)
        return Cli::fail(QStringLiteral("unknown type '%1'").arg(typeName));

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
            barcode->setBackgroundColor(color);
    }

    const QString optionError = applyOptions(*barcode, parser, typeName);
    if (!optionError.isEmpty())
        return Cli::fail(optionError);

    const QString content = positional.first();
    if (content.isEmpty())
        return Cli::fail(QStringLiteral("CONTENT is empty"));
    if (parser.isSet(QStringLiteral("bytes"))) {
        bool ok = false;
        const QByteArray bytes = Cli::parseHex(content, &ok);
        if (!ok)
            return Cli::fail(QStringLiteral("--bytes needs hexadecimal content"));
        barcode->setData(bytes);
    } else {
        barcode->setData(content);
    }

    if (barcode->trueMinimumSize().isEmpty())
        return Cli::fail(encodeRefusal(*barcode, typeName));

    QString error;
    const QSizeF size = requestedSize(*barcode, parser, &error);
    if (!error.isEmpty())
        return Cli::fail(error);
    const QImage image = barcode->toImage(size);
    if (image.isNull()) {
        const QSizeF symbol = barcode->trueMinimumSize();
        if (size.width() < symbol.width() || size.height() < symbol.height()) {
            return Cli::fail(QStringLiteral("size %1 is smaller than the symbol; the minimum is %2")
                                 .arg(Cli::sizeText(size), Cli::sizeText(symbol)));
        }
        // toImage refuses what would not fit in memory.
        return Cli::fail(QStringLiteral("size %1 gives an image too large to make").arg(Cli::sizeText(size)));
    }

    // QSaveFile leaves no file behind when writing fails.
    const QString fileName = parser.value(QStringLiteral("o"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return Cli::fail(QStringLiteral("cannot write '%1': %2").arg(fileName, file.errorString()));

    Cli::print(QStringLiteral("true minimum size: %1").arg(Cli::sizeText(barcode->trueMinimumSize())));
    Cli::print(QStringLiteral("minimum size: %1").arg(Cli::sizeText(barcode->minimumSize())));
    Cli::print(QStringLiteral("preferred size: %1").arg(Cli::sizeText(barcode->preferredSize(1.0))));
    Cli::print(QStringLiteral("wrote %1 (%2)").arg(fileName, Cli::sizeText(image.size())));
    return ExitOk;
}
