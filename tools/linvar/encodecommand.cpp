// SPDX-License-Identifier: BSD-3-Clause
#include "encodecommand.h"
#include "cli.h"
#include "symbologies.h"
#include "zintoptions.h"

#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "barcodefactory.h"
#include "datamatrixbarcode.h"
#include "pdf417barcode.h"
#include "qrcodebarcode.h"

#include <QBuffer>
#include <QColor>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <memory>

using namespace Linvar;

const char EncodeUsage[] =
    "  linvar encode --type TYPE [--bytes] [--fg COLOR] [--bg COLOR] [--text]\n"
    "                [--size WxH | --scale N] [--format FORMAT] [symbol options]\n"
    "                -o FILE CONTENT\n"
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
    "      --text    human-readable text under linear symbols (EAN-13: the digit groups)\n"
    "      --size    the largest whole-factor enlargement that fits into WxH pixels\n"
    "      --scale   N pixels a module (linear symbols: N wide, at least 50 high)\n"
    "      Without --size or --scale the image has the preferred size.\n"
    "      FILE      .png, .jpg, .svg or .pdf (a page of the symbol's size at 96 pixels an\n"
    "                inch); - writes to standard output, PNG unless --format says svg\n"
    "      --format  png, jpg, svg or pdf, whatever FILE's extension\n"
    "      CONTENT   - reads it from standard input (one final line break dropped)\n"
    "      --batch   one CONTENT a line from the file LIST (- for standard input), empty\n"
    "                lines skipped; the n-th goes to FILE with n in place of %d or %04d,\n"
    "                or, without one, before the extension: out.png gives out-0001.png, ...\n"
    "      Symbol options (defaults: each symbology's own choice):\n"
    "      --quiet-zone N   N modules of quiet zone on each side (0 to 1000)\n"
    "      --bar-height N   linear symbols: N pixels a module high before scaling (1 to 1000)\n"
    "      --gs1            CONTENT is GS1, \"(01)09501101530003(10)AB\"; code128,\n"
    "                       datamatrix, aztec, and qr where libqrencode writes FNC1\n"
    "      --ecc LEVEL      qr: L, M, Q or H; pdf417: 0 to 8; aztec: 5 to 90 (percent)\n"
    "      --min-version N  qr: version 1 to 40 at least\n"
    "      --shape SHAPE    datamatrix: square, rectangular or auto\n"
    "      --layers N       aztec: 1 to 32 layers at least\n";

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

// The symbol as a file of kind, at size pixels (the enlarged image's).
QByteArray render(AbstractBarcode &barcode, const QImage &image, Output kind)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (kind) {
    case Output::Png:
        image.save(&buffer, "PNG");
        break;
    case Output::Jpeg:
        image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 95);
        break;
    case Output::Svg:
        return barcode.toSvg(QSizeF(image.size()));
    case Output::Pdf: {
        // A page of the image's size, in the image's pixels at 96 an inch.
        QPdfWriter writer(&buffer);
        writer.setResolution(96);
        writer.setPageSize(
            QPageSize(QSizeF(image.size()) * 72 / 96, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        barcode.paint(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
        break;
    }
    case Output::Unknown:
        break;
    }
    return bytes;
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
            *error =
                QStringLiteral("bad scale '%1', expected 1 to 1000").arg(parser.value(QStringLiteral("scale")));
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
        *error = QStringLiteral("bad value '%1' for --%2, expected %3 to %4")
                     .arg(value, QLatin1String(name))
                     .arg(minimum)
                     .arg(maximum);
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
    barcode.setData(data);
    return QString();
}

// Writes bytes to fileName, or to stdout for "-"; QSaveFile leaves no file when that fails.
QString writeFile(const QString &fileName, const QByteArray &bytes)
{
    if (fileName == QLatin1String("-")) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
            return QStringLiteral("cannot write to standard output");
        return QString();
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot write '%1': %2").arg(fileName, file.errorString());
    return QString();
}

// The symbol of the content already set, as a file; an error message when there is none.
QString encodeOne(AbstractBarcode &barcode, const QString &typeName, const QCommandLineParser &parser,
                  const QString &fileName, Output kind, QSize *written)
{
    if (barcode.trueMinimumSize().isEmpty())
        return encodeRefusal(barcode, typeName);
    QString error;
    const QSizeF size = requestedSize(barcode, parser, &error);
    if (!error.isEmpty())
        return error;
    const QImage image = barcode.toImage(size);
    if (image.isNull()) {
        const QSizeF symbol = barcode.trueMinimumSize();
        if (size.width() < symbol.width() || size.height() < symbol.height()) {
            return QStringLiteral("size %1 is smaller than the symbol; the minimum is %2")
                .arg(Cli::sizeText(size), Cli::sizeText(symbol));
        }
        // toImage refuses what would not fit in memory.
        return QStringLiteral("size %1 gives an image too large to make").arg(Cli::sizeText(size));
    }
    *written = image.size();
    return writeFile(fileName, render(barcode, image, kind));
}

} // namespace

int runEncode(const QStringList &arguments)
{
    if (Cli::asksForHelp(arguments)) {
        Cli::printRaw(EncodeUsage);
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
    if (parser.isSet(QStringLiteral("size")) && parser.isSet(QStringLiteral("scale")))
        return Cli::fail(QStringLiteral("--size and --scale exclude each other"));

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
            barcode->setBackgroundColor(color);
    }
    barcode->setShowText(parser.isSet(QStringLiteral("text")));
    const bool bytes = parser.isSet(QStringLiteral("bytes"));

    QString optionError = applyOptions(*barcode, parser, typeName);
    if (optionError.isEmpty())
        optionError = ZintOptions::apply(*barcode, parser, typeName);
    if (!optionError.isEmpty())
        return Cli::fail(optionError);

    if (!batch) {
        QString content = positional.first();
        if (content == QLatin1String("-")) {
            QByteArray input = readStandardInput();
            if (input.endsWith('\n'))
                input.chop(input.endsWith("\r\n") ? 2 : 1);
            content = QString::fromUtf8(input);
        }
        QString error = setContent(*barcode, content, bytes);
        QSize written;
        if (error.isEmpty())
            error = encodeOne(*barcode, typeName, parser, fileName, kind, &written);
        if (!error.isEmpty())
            return Cli::fail(error);
        if (toStdout)
            return ExitOk;
        Cli::print(QStringLiteral("true minimum size: %1").arg(Cli::sizeText(barcode->trueMinimumSize())));
        Cli::print(QStringLiteral("minimum size: %1").arg(Cli::sizeText(barcode->minimumSize())));
        Cli::print(QStringLiteral("preferred size: %1").arg(Cli::sizeText(barcode->preferredSize(1.0))));
        Cli::print(QStringLiteral("wrote %1 (%2)").arg(fileName, Cli::sizeText(written)));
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
        QString error = setContent(*barcode, QString::fromUtf8(line), bytes);
        QSize written;
        if (error.isEmpty())
            error = encodeOne(*barcode, typeName, parser, name, kind, &written);
        if (!error.isEmpty()) {
            exitCode = Cli::fail(QStringLiteral("line %1: %2").arg(i + 1).arg(error));
            continue;
        }
        Cli::print(QStringLiteral("wrote %1 (%2)").arg(name, Cli::sizeText(written)));
    }
    return exitCode;
}
