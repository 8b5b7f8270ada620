// SPDX-License-Identifier: BSD-3-Clause
#include "encodecommand.h"
#include "cli.h"
#include "encodecontent.h"
#include "encodeoptions.h"
#include "encodeoutput.h"
#include "outputfile.h"
#include "symbologies.h"
#include "zintoptions.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"
#include "barcodeoptions.h"

#include <QColor>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <memory>

using namespace Linvar;

namespace {

// The caller owns the result and must test it: runEncode takes null as an unknown type name.
std::unique_ptr<AbstractBarcode> barcodeFor(const QString &name)
{
    return std::unique_ptr<AbstractBarcode>(createBarcode(Symbologies::typeFromName(name)));
}

} // namespace

// The reason comes from the barcode's current errorString(), so this must be called before the
// object is given other content.
QString encodeRefusal(const AbstractBarcode &barcode, const QString &typeName)
{
    const QString message = QStringLiteral("cannot encode this content as %1").arg(typeName);
    const QString reason = barcode.errorString();
    return reason.isEmpty() ? message : QStringLiteral("%1: %2").arg(message, reason);
}

namespace {

// The symbol of the content already set, as a file; an error message when there is none.
QString encodeOne(AbstractBarcode &barcode, const QString &typeName, const QCommandLineParser &parser,
                  const QString &fileName, EncodeOutput::Kind kind, QSize *written)
{
    // The usual proportion for --standard-height, and for --module unless a height is given.
    const bool standard = parser.isSet(QStringLiteral("standard-height"))
        || (parser.isSet(QStringLiteral("module")) && !parser.isSet(QStringLiteral("bar-height")));
    // In a batch the barcode still carries the height computed for the previous line. Setting the
    // default first makes the width measured below independent of that line, and the default also
    // stays in force when the type is unknown or the width is zero. Symbols that are not
    // one-dimensional skip the block.
    if (standard && barcode.dimensions() == AbstractBarcode::DimensionsOneD) {
        barcode.setBarHeight(Limits::DefaultBarHeight);
        const BarcodeType type = Symbologies::typeFromName(typeName);
        const int columns = int(barcode.trueMinimumSize().width());
        if (type != TypeNone && columns > 0)
            barcode.setBarHeight(BarcodeOptions::standardBarHeight(type, barcode.isGs1(), columns));
    }
    // An empty symbol is how refused content shows up here. It must be caught before the geometry
    // is worked out, or the user would get a complaint about sizes instead of the encoder's
    // reason.
    if (barcode.trueMinimumSize().isEmpty())
        return encodeRefusal(barcode, typeName);
    QString error;
    const EncodeOutput::Geometry geometry = EncodeOptions::requestedGeometry(barcode, parser, &error);
    if (!error.isEmpty())
        return error;
    const QSizeF size = geometry.request;
    const bool raster = EncodeOutput::isRaster(kind);
    // Raster formats are drawn now and measured from the real image, so a failed drawing shows as
    // an empty size. Vector formats only ask for the size and are drawn in render().
    QImage image = raster ? barcode.toImage(size) : QImage();
    const QSize imageSize = raster ? image.size() : barcode.imageSize(size);
    if (imageSize.isEmpty()) {
        const QSizeF symbol = barcode.trueMinimumSize();
        // An empty result has two explanations, told apart by the request. With a symbol of 95x50,
        // a request of 80x60 fails on width and names 95x50 as the minimum; a request that covers
        // the symbol on both sides falls through to the other message.
        if (size.width() < symbol.width() || size.height() < symbol.height()) {
            return QStringLiteral("size %1 is smaller than the symbol; the minimum is %2")
                .arg(Cli::sizeText(size), Cli::sizeText(symbol));
        }
        // toImage refuses what would not fit in memory.
        return QStringLiteral("size %1 gives an image too large to make").arg(Cli::sizeText(size));
    }
    *written = imageSize;
    QString renderError;
    // The image is moved into render() and must not be used after this. The size in written is
    // already set even if rendering or writing fails, so callers read it only when the returned
    // error is empty.
    const QByteArray bytes =
        EncodeOutput::render(barcode, std::move(image), imageSize, kind, geometry, &renderError);
    if (!renderError.isEmpty())
        return renderError;
    return OutputFile::write(fileName, bytes);
}

} // namespace

// Options are checked in full before any content or list is read, so a usage error neither
// consumes standard input nor writes a file. The barcode is configured once and then given one
// content, or each line of a batch in turn, through EncodeContent::set and encodeOne.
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
    parser.addOptions(EncodeOptions::options());
    parser.addOptions(ZintOptions::options());
    // parse() expects a program name as the first element, hence the prefix. Unlike process(), it
    // returns on an error, which lets fail() print it in the tool's form.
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
        // The options given are collected so the message can name them: --size with --module
        // yields "--size and --module exclude each other".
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
    // Standard output has no suffix to go by, so PNG is the default there. An explicit --format
    // wins over both, and an unknown one is refused even if the suffix would have done.
    EncodeOutput::Kind kind =
        toStdout ? EncodeOutput::Kind::Png : EncodeOutput::kindNamed(QFileInfo(fileName).suffix());
    if (parser.isSet(QStringLiteral("format"))) {
        kind = EncodeOutput::kindNamed(parser.value(QStringLiteral("format")));
        if (kind == EncodeOutput::Kind::Unknown)
            return Cli::fail(QStringLiteral("unknown format '%1'; known: png, jpg, svg, pdf")
                                 .arg(parser.value(QStringLiteral("format"))));
    }
    if (kind == EncodeOutput::Kind::Unknown)
        return Cli::fail(
            QStringLiteral("cannot write '%1': unknown file type; use .png, .jpg, .svg or .pdf").arg(fileName));

    // Without --fg or --bg the barcode keeps the colours it was created with.
    for (const char *option : {"fg", "bg"}) {
        const QString name = QLatin1String(option);
        if (!parser.isSet(name))
            continue;
        QColor color;
        if (!EncodeOptions::parseColor(parser.value(name), &color))
            return Cli::fail(QStringLiteral("bad colour '%1' for --%2").arg(parser.value(name), name));
        if (name == QLatin1String("fg"))
            barcode->setForegroundColor(color);
        else
            barcode->setBackgroundColor(EncodeOptions::backgroundFor(color));
    }
    const bool bytes = parser.isSet(QStringLiteral("bytes"));

    BarcodeOptions options;
    // Each step runs only if the ones before it found nothing wrong, so the first error is the one
    // reported. ZintOptions::apply works on the barcode directly, while the values in options
    // reach it only through applyTo() below.
    QString optionError = EncodeOptions::parse(parser, &options);
    if (optionError.isEmpty())
        optionError = EncodeOptions::checkErrorCorrection(Symbologies::typeFromName(typeName), parser, &options);
    if (optionError.isEmpty())
        optionError = ZintOptions::apply(*barcode, parser, typeName);
    if (!optionError.isEmpty())
        return Cli::fail(optionError);
    if (options.showText() && !barcode->supportsText())
        return Cli::fail(QStringLiteral("--text does not apply to %1: it has no human-readable text").arg(typeName));
    // An option the symbology has no use for is an error rather than silently ignored; flagOf()
    // turns it back into the flag the user typed.
    const BarcodeOptions::Option unused = options.applyTo(barcode.get());
    if (unused != BarcodeOptions::NoOption)
        return Cli::fail(QStringLiteral("--%1 does not apply to %2").arg(EncodeOptions::flagOf(unused), typeName));

    if (!batch) {
        QString content = positional.first();
        QString error;
        if (content == QLatin1String("-")) {
            QByteArray input = EncodeContent::readStandardInput();
            // Only one line ending is dropped, the one that echo or an editor adds: "ABC\r\n"
            // becomes "ABC", but "ABC\n\n" keeps its first newline as content.
            if (input.endsWith('\n'))
                input.chop(input.endsWith("\r\n") ? 2 : 1);
            content = EncodeContent::fromBytes(input, bytes, &error);
        } else {
            // The argument as the shell passed it: the locale's decoding may have replaced bytes.
            for (const QByteArray &raw : rawArguments) {
                // The raw argument is found by decoding each one and comparing it with the
                // parser's text. The loop must stop at the match, because content is overwritten
                // there and is also what the comparison uses. With no match the parser's text is
                // used as it stands.
                if (QString::fromLocal8Bit(raw) == content) {
                    content = EncodeContent::fromBytes(raw, bytes, &error);
                    break;
                }
            }
        }
        if (error.isEmpty())
            error = EncodeContent::set(*barcode, content, bytes);
        QSize written;
        if (error.isEmpty())
            error = encodeOne(*barcode, typeName, parser, fileName, kind, &written);
        if (!error.isEmpty())
            return Cli::fail(error);
        // The image itself has gone to standard output, so the report lines below would be mixed
        // into its bytes.
        if (toStdout || OutputFile::isStandardOutput(fileName))
            return ExitOk;
        // The sizes are asked for after encodeOne, which may have changed the bar height, so they
        // describe the symbol that was written.
        Cli::print(QStringLiteral("true minimum size: %1").arg(Cli::sizeText(barcode->trueMinimumSize())));
        Cli::print(QStringLiteral("minimum size: %1").arg(Cli::sizeText(barcode->minimumSize())));
        Cli::print(QStringLiteral("preferred size: %1").arg(Cli::sizeText(barcode->preferredSize(1.0))));
        Cli::print(QStringLiteral("wrote %1 (%2)").arg(Cli::escaped(fileName), Cli::sizeText(written)));
        return ExitOk;
    }

    const QString listName = parser.value(QStringLiteral("batch"));
    QByteArray list;
    if (listName == QLatin1String("-")) {
        list = EncodeContent::readStandardInput();
    } else {
        QFile file(listName);
        if (!file.open(QIODevice::ReadOnly))
            return Cli::fail(QStringLiteral("cannot read '%1': %2").arg(listName, file.errorString()));
        list = file.readAll();
    }
    // Every content is tried; a refused one is a line on stderr and makes the exit code 2.
    int exitCode = ExitOk;
    int n = 0;
    // The split is on raw bytes, before any decoding. A list that ends in a newline yields one
    // empty last element, which the test for empty lines skips.
    const QList<QByteArray> lines = list.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QString name = EncodeOutput::numberedName(fileName, ++n);
        QString error;
        const QString content = EncodeContent::fromBytes(line, bytes, &error);
        // The same barcode object takes each line in turn, so all the settings made above hold for
        // the whole batch.
        if (error.isEmpty())
            error = EncodeContent::set(*barcode, content, bytes);
        QSize written;
        if (error.isEmpty())
            error = encodeOne(*barcode, typeName, parser, name, kind, &written);
        // The exit code is never set back, so one refused line decides it even when later ones
        // succeed. The name goes to fail() unescaped because writeLine() escapes the message,
        // whereas print() below needs it escaped first.
        if (!error.isEmpty()) {
            // The line in the list, and the number and name its file would have had, which the
            // files written around it skip.
            exitCode = Cli::fail(QStringLiteral("line %1, file %2 (%3): %4").arg(i + 1).arg(n).arg(name, error));
            continue;
        }
        Cli::print(QStringLiteral("wrote %1 (%2)").arg(Cli::escaped(name), Cli::sizeText(written)));
    }
    return exitCode;
}
