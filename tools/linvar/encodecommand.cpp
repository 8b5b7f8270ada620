#include "encodecommand.h"
#include "cli.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QColor>
#include <QCommandLineParser>
#include <QSaveFile>

#include <memory>

using namespace Linvar;

const char EncodeUsage[] =
    "  linvar encode --type TYPE [--bytes] [--fg COLOR] [--bg COLOR]\n"
    "                [--size WxH | --scale N] -o FILE.png CONTENT\n"
    "      Writes the symbol of CONTENT as a PNG image and prints its true minimum,\n"
    "      minimum and preferred sizes.\n"
    "      TYPE      qr, datamatrix, aztec, code39, code93, code128, pdf417, ean13,\n"
    "                ean8, upca, upce, itf or codabar\n"
    "      --bytes   CONTENT is hexadecimal (\"48 65 6c\"), encoded as bytes\n"
    "      COLOR     a name (\"navy\") or #RRGGBB / #AARRGGBB; default black on white\n"
    "      --size    the largest whole-factor enlargement that fits into WxH pixels\n"
    "      --scale   N pixels a module (linear symbols: N wide, at least 50 high)\n"
    "      Without --size or --scale the image has the preferred size.\n";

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
