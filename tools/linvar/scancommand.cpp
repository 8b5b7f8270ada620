#include "scancommand.h"
#include "cli.h"

#include "scanoutput.h"
#include "videoscan.h"
#include "videoscannerworker.h"

#include <QCommandLineParser>
#include <QImageReader>

#include <climits>

using namespace Linvar;

const char ScanUsage[] =
    "  linvar scan [--formats QRCode,EAN13,...] [--pixel-format NAME] [--flipped] [--json]\n"
    "              [--max-pixels N] IMAGE...\n"
    "      Passes each image as a still frame to the scanner, which reads it in every way it\n"
    "      knows (light on dark, mirrored, ...), and prints the format, the content (text with\n"
    "      control characters escaped, or bytes as hex) and the rectangle of the symbol found.\n"
    "      --formats       the formats to search for (names as in Linvar::Format, in any\n"
    "                      letter case); default all\n"
    "      --pixel-format  the frame's pixel format: ARGB32 (default), ARGB32_Premultiplied,\n"
    "                      RGB32, RGB24, RGB565, RGB555 or ARGB8565_Premultiplied\n"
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

// The frames the tool can make with Qt alone: the pixel formats that have a QImage format.
struct FrameFormat {
    const char *name;
    QImage::Format imageFormat;
};
constexpr FrameFormat FrameFormats[] = {
    {"ARGB32", QImage::Format_ARGB32},
    {"ARGB32_Premultiplied", QImage::Format_ARGB32_Premultiplied},
    {"RGB32", QImage::Format_RGB32},
    {"RGB24", QImage::Format_RGB888},
    {"RGB565", QImage::Format_RGB16},
    {"RGB555", QImage::Format_RGB555},
    {"ARGB8565_Premultiplied", QImage::Format_ARGB8565_Premultiplied},
};

bool parseFormats(const QString &text, Format::BarcodeFormats *formats)
{
    for (const QString &name : text.split(QLatin1Char(','))) {
        const Format::BarcodeFormat format = Format::fromName(name.trimmed());
        if (format == Format::NoFormat)
            return false;
        *formats |= format;
    }
    return true;
}

// Reads frame as a still image: the worker tries every way of looking at it at once, where a
// video scanner would try one more per frame.
ScanResult scan(VideoScannerWorker &worker, const QVideoFrame &frame, bool flipped, Format::BarcodeFormats formats)
{
    ScanResult result;
    const QMetaObject::Connection connection =
        QObject::connect(&worker, &VideoScannerWorker::result, [&](const ScanResult &scanned) { result = scanned; });
    VideoScannerFrame scannerFrame(frame, flipped, formats);
    ScanOptions options;
    options.stillImage = true;
    scannerFrame.setOptions(options);
    worker.slotScanFrame(scannerFrame);
    QObject::disconnect(connection);
    return result;
}

// The image of fileName, or a null image and why. The size comes from the file's header
// before anything is decoded; every size is reckoned in 64 bits.
QImage readImage(const QString &fileName, qint64 maxPixels, QImage::Format frameFormat, QString *error)
{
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
    Cli::print(ScanOutput::escaped(fileName));
    for (const QString &line : ScanOutput::lines(result))
        Cli::print(line);
}

} // namespace

int runScan(const QStringList &arguments)
{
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
    if (parser.isSet(QStringLiteral("formats")) && !parseFormats(parser.value(QStringLiteral("formats")), &formats))
        return Cli::fail(QStringLiteral("bad format list '%1'").arg(parser.value(QStringLiteral("formats"))));
    if (video)
        return scanVideo(parser.value(QStringLiteral("video")), formats, json);

    QImage::Format frameFormat = QImage::Format_ARGB32;
    if (parser.isSet(QStringLiteral("pixel-format"))) {
        const QString name = parser.value(QStringLiteral("pixel-format"));
        frameFormat = QImage::Format_Invalid;
        for (const FrameFormat &entry : FrameFormats) {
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

    VideoScannerWorker worker;
    int exitCode = ExitOk;
    for (const QString &fileName : fileNames) {
        QString error;
        const QImage image = readImage(fileName, maxPixels, frameFormat, &error);
        if (image.isNull()) {
            exitCode = Cli::fail(ScanOutput::escaped(error));
            continue;
        }
        // A frame whose rows are stored bottom to top holds the image mirrored.
        const QVideoFrame frame(flipped ? image.mirrored(false, true) : image);
        const ScanResult result = scan(worker, frame, flipped, formats);
        report(fileName, result, json);
        if (!result.hasContent() && exitCode == ExitOk)
            exitCode = ExitNotFound;
    }
    return exitCode;
}
