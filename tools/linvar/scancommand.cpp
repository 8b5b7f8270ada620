// SPDX-License-Identifier: BSD-3-Clause
#include "scancommand.h"
#include "cli.h"

#include "framefeed.h"
#include "scanoutput.h"
#include "symbologies.h"
#include "videoscan.h"
#include "videoscanner.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaEnum>

#include <climits>
#include <memory>

using namespace Linvar;

const char ScanUsage[] =
    "  linvar scan [--formats QRCode,EAN13,...] [--pixel-format NAME] [--flipped] [--json]\n"
    "              [--max-pixels N] IMAGE...\n"
    "      Passes each image as a video frame through the scanner and prints the format,\n"
    "      the content (text with control characters escaped, or bytes as hex) and the\n"
    "      rectangle of the symbol found.\n"
    "      --formats       the formats to search for, default all: Aztec, Codabar, Code39,\n"
    "                      Code93, Code128, DataBar, DataBarExpanded, DataMatrix, EAN8, EAN13,\n"
    "                      ITF, MaxiCode, PDF417, QRCode, UPCA, UPCE; any case, and encode's\n"
    "                      names (qr, ean13, ...) too\n"
#if QT_VERSION_MAJOR >= 6
    "      --pixel-format  the frame's pixel format: BGRA8888 (default), BGRA8888_Premultiplied,\n"
    "                      BGRX8888, RGBA8888, RGBX8888 or Y8\n"
#else
    "      --pixel-format  the frame's pixel format: ARGB32 (default), ARGB32_Premultiplied,\n"
    "                      RGB32, RGB24, RGB565, RGB555 or ARGB8565_Premultiplied\n"
#endif
    "      --flipped       the frame stores its rows bottom to top\n"
    "      --json          one JSON object a line per image: file, found, format, text or\n"
    "                      bytes (hex), rect\n"
    "      --max-pixels N  refuse images of more than N pixels (default 67108864, 2^26)\n"
    "      Exits with 0 when every image gave a result, 1 when one gave none, 2 when one\n"
    "      could not be read.\n"
    "  linvar scan [--formats QRCode,EAN13,...] [--json] --video FILE\n"
    "      Plays FILE through the scanner and prints each new result with the time of its\n"
    "      frame in seconds. Exits with 0 when something was found, 1 when not, 2 when the\n"
    "      file cannot be played.\n";

namespace {

constexpr qint64 DefaultMaxPixels = qint64(1) << 26;

// The formats of a comma-separated list; the first name that means none goes to *unknown.
bool parseFormats(const QString &text, Format::BarcodeFormats *formats, QString *unknown)
{
    for (const QString &name : text.split(QLatin1Char(','))) {
        const Format::BarcodeFormat format = Symbologies::formatFromName(name);
        if (format == Format::NoFormat) {
            *unknown = name.trimmed();
            return false;
        }
        *formats |= format;
    }
    return true;
}

// The image of fileName, or a null image and why. The size comes from the file's header
// before anything is decoded; every size is reckoned in 64 bits.
QImage readImage(const QString &fileName, qint64 maxPixels, QImage::Format frameFormat, QString *error)
{
    if (QFileInfo(fileName).isDir()) {
        *error = QStringLiteral("'%1' is a directory, not an image").arg(fileName);
        return QImage();
    }
    QImageReader reader(fileName);
    const QSize size = reader.size();
    const auto tooLarge = [&](const QSize &claimed) {
        if (qint64(claimed.width()) * claimed.height() <= maxPixels)
            return false;
        *error = QStringLiteral("'%1' is %2x%3 pixels, more than %4 (see --max-pixels)")
                     .arg(fileName)
                     .arg(claimed.width())
                     .arg(claimed.height())
                     .arg(maxPixels);
        return true;
    };
    if (size.isValid() && tooLarge(size))
        return QImage();
    QImage image = reader.read();
    if (image.isNull()) {
        *error = QStringLiteral("cannot read '%1': %2").arg(fileName, reader.errorString());
        return QImage();
    }
    // A header may say nothing of the size, or something else than the pixels.
    if (tooLarge(image.size()))
        return QImage();
    image.convertTo(frameFormat);
    if (image.isNull())
        *error = QStringLiteral("cannot convert '%1' to a video frame").arg(fileName);
    return image;
}

void report(const QString &fileName, const ScanResult &result, bool json)
{
    if (json) {
        QJsonObject object = ScanOutput::json(result);
        object.insert(QStringLiteral("file"), fileName);
        ScanOutput::printJson(object);
        return;
    }
    Cli::print(Cli::escaped(fileName));
    for (const QString &line : ScanOutput::lines(result))
        Cli::print(line);
}

} // namespace

int runScan(const QStringList &arguments)
{
    if (Cli::asksForHelp(arguments)) {
        Cli::printRaw(ScanUsage);
        return ExitOk;
    }
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("formats"), QString(), QStringLiteral("LIST")},
        {QStringLiteral("pixel-format"), QString(), QStringLiteral("NAME")},
        {QStringLiteral("flipped"), QString()},
        {QStringLiteral("video"), QString(), QStringLiteral("FILE")},
        {QStringLiteral("json"), QString()},
        {QStringLiteral("max-pixels"), QString(), QStringLiteral("N")},
    });
    if (!parser.parse(QStringList(QStringLiteral("linvar scan")) + arguments))
        return Cli::fail(parser.errorText());
    const QStringList fileNames = parser.positionalArguments();
    const bool video = parser.isSet(QStringLiteral("video"));
    if (video && !fileNames.isEmpty())
        return Cli::fail(QStringLiteral("scan takes either --video FILE or IMAGE files"));
    if (!video && fileNames.isEmpty())
        return Cli::fail(QStringLiteral("scan needs at least one IMAGE"));
    const bool json = parser.isSet(QStringLiteral("json"));

    Format::BarcodeFormats formats;
    QString unknown;
    if (parser.isSet(QStringLiteral("formats"))
        && !parseFormats(parser.value(QStringLiteral("formats")), &formats, &unknown))
        return Cli::fail(QStringLiteral("unknown format '%1'; known: %2").arg(unknown, Symbologies::formatNames()));
    if (video)
        return scanVideo(parser.value(QStringLiteral("video")), formats, json);

    const QList<FrameFeed::FrameFormat> frameFormats = FrameFeed::frameFormats();
    QImage::Format frameFormat = frameFormats.first().imageFormat;
    if (parser.isSet(QStringLiteral("pixel-format"))) {
        const QString name = parser.value(QStringLiteral("pixel-format"));
        frameFormat = QImage::Format_Invalid;
        for (const FrameFeed::FrameFormat &entry : frameFormats) {
            if (name == QLatin1String(entry.name))
                frameFormat = entry.imageFormat;
        }
        if (frameFormat == QImage::Format_Invalid)
            return Cli::fail(QStringLiteral("unknown pixel format '%1'").arg(name));
    }
    qint64 maxPixels = DefaultMaxPixels;
    if (parser.isSet(QStringLiteral("max-pixels"))) {
        bool ok = false;
        maxPixels = parser.value(QStringLiteral("max-pixels")).toLongLong(&ok);
        // Qt's frames of images count their bytes in an int.
        if (!ok || maxPixels <= 0 || maxPixels > INT_MAX / 4)
            return Cli::fail(QStringLiteral("--max-pixels takes a whole number from 1 to %1").arg(INT_MAX / 4));
    }
    const bool flipped = parser.isSet(QStringLiteral("flipped"));

    VideoScanner scanner;
    scanner.setFormats(formats);
    // Each image is one frame: every reading strategy on it, none spread over later frames.
    ScanOptions options = scanner.scanOptions();
    options.stillImage = true;
    scanner.setScanOptions(options);
    FrameFeed::Feeder feeder(scanner);
    int exitCode = ExitOk;
    for (const QString &fileName : fileNames) {
        QString error;
        const QImage image = readImage(fileName, maxPixels, frameFormat, &error);
        if (image.isNull()) {
            exitCode = Cli::fail(error);
            continue;
        }
        const ScanResult result = feeder.scan(image, flipped);
        report(fileName, result, json);
        if (!result.hasContent() && exitCode == ExitOk)
            exitCode = ExitNotFound;
    }
    return exitCode;
}
