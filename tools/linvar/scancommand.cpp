#include "scancommand.h"
#include "cli.h"

#include "framebuilder.h"
#include "symbologies.h"
#include "videoscan.h"
#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QImageReader>
#include <QMetaEnum>
#include <QVideoSurfaceFormat>

#include <memory>

using namespace Linvar;

const char ScanUsage[] =
    "  linvar scan [--formats QRCode,ean13,...] [--pixel-format NAME] [--flipped] IMAGE...\n"
    "      Passes each image as a video frame through the scanner and prints the format,\n"
    "      the content (text, or bytes as hex) and the rectangle of the symbol found.\n"
    "      --formats       the formats to search for, default all: Aztec, Codabar, Code39,\n"
    "                      Code93, Code128, DataBar, DataBarExpanded, DataMatrix, EAN8, EAN13,\n"
    "                      ITF, MaxiCode, PDF417, QRCode, UPCA, UPCE; any case, and encode's\n"
    "                      names (qr, ean13, ...) too\n"
    "      --pixel-format  the frame's pixel format: ARGB32 (default), RGB24, NV12, YUYV, Y8,\n"
    "                      RGB565, Jpeg, ... (the names of QVideoFrame::PixelFormat without\n"
    "                      \"Format_\")\n"
    "      --flipped       the frame stores its rows bottom to top\n"
    "      Exits with 0 when every image gave a result, 1 when one gave none.\n"
    "  linvar scan [--formats QRCode,EAN13,...] --video FILE\n"
    "      Plays FILE through the scanner and prints each new result with the time of its\n"
    "      frame in seconds. Exits with 0 when something was found, 1 when not, 2 when the\n"
    "      file cannot be played.\n";

namespace {

// The formats of a comma-separated list; the first name that means none goes to *unknown.
bool parseFormats(const QString &text, Format::BarcodeFormats *formats, QString *unknown)
{
    const QMetaEnum keys = QMetaEnum::fromType<Format::BarcodeFormat>();
    for (const QString &name : text.split(QLatin1Char(','))) {
        const Symbologies::Symbology *symbology = Symbologies::find(name);
        bool ok = false;
        const int value = symbology ? keys.keyToValue(symbology->format, &ok) : 0;
        if (!ok) {
            *unknown = name.trimmed();
            return false;
        }
        *formats |= Format::BarcodeFormat(value);
    }
    return true;
}

// Runs frame through the scanner as a video pipeline would and waits for its result.
ScanResult scan(VideoScanner &scanner, QVideoFilterRunnable &runnable, QVideoFrame frame, bool flipped)
{
    QVideoSurfaceFormat surface(frame.size(), frame.pixelFormat());
    surface.setScanLineDirection(flipped ? QVideoSurfaceFormat::BottomToTop : QVideoSurfaceFormat::TopToBottom);
    QEventLoop loop;
    // Queued after the scanner's own connection, so the result has been applied when it runs.
    QObject::connect(&VideoScannerPrivate::get(&scanner)->m_worker, &VideoScannerWorker::result, &loop,
                     &QEventLoop::quit, Qt::QueuedConnection);
    runnable.run(&frame, surface, {});
    loop.exec();
    return scanner.result();
}

void printResult(const QString &fileName, const ScanResult &result)
{
    Cli::print(fileName);
    if (!result.hasContent()) {
        Cli::print(QStringLiteral("  no barcode found"));
        return;
    }
    Cli::print(QStringLiteral("  format: %1")
                   .arg(QLatin1String(QMetaEnum::fromType<Format::BarcodeFormat>().valueToKey(result.format()))));
    if (result.hasText())
        Cli::print(QStringLiteral("  text: %1").arg(result.text()));
    else
        Cli::print(QStringLiteral("  bytes: %1").arg(QString::fromLatin1(result.binaryData().toHex(' '))));
    const QRect rect = result.boundingRect();
    Cli::print(QStringLiteral("  rectangle: %1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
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
    });
    if (!parser.parse(QStringList(QStringLiteral("linvar scan")) + arguments))
        return Cli::fail(parser.errorText());
    const QStringList fileNames = parser.positionalArguments();
    const bool video = parser.isSet(QStringLiteral("video"));
    if (video && !fileNames.isEmpty())
        return Cli::fail(QStringLiteral("scan takes either --video FILE or IMAGE files"));
    if (!video && fileNames.isEmpty())
        return Cli::fail(QStringLiteral("scan needs at least one IMAGE"));

    Format::BarcodeFormats formats;
    QString unknown;
    if (parser.isSet(QStringLiteral("formats")) && !parseFormats(parser.value(QStringLiteral("formats")), &formats, &unknown))
        return Cli::fail(QStringLiteral("unknown format '%1'; known: %2").arg(unknown, Symbologies::formatNames()));
    if (video)
        return scanVideo(parser.value(QStringLiteral("video")), formats);
    QVideoFrame::PixelFormat pixelFormat = QVideoFrame::Format_ARGB32;
    if (parser.isSet(QStringLiteral("pixel-format"))) {
        pixelFormat = FrameBuilder::pixelFormatFromName(parser.value(QStringLiteral("pixel-format")));
        if (pixelFormat == QVideoFrame::Format_Invalid)
            return Cli::fail(QStringLiteral("unknown pixel format '%1'").arg(parser.value(QStringLiteral("pixel-format"))));
    }
    const bool flipped = parser.isSet(QStringLiteral("flipped"));

    VideoScanner scanner;
    scanner.setFormats(formats);
    const std::unique_ptr<QVideoFilterRunnable> runnable(scanner.createFilterRunnable());
    int exitCode = ExitOk;
    for (const QString &fileName : fileNames) {
        QImageReader reader(fileName);
        const QImage image = reader.read();
        if (image.isNull()) {
            exitCode = Cli::fail(QStringLiteral("cannot read '%1': %2").arg(fileName, reader.errorString()));
            continue;
        }
        FrameBuilder::Options options;
        options.flipped = flipped;
        const ScanResult result =
            scan(scanner, *runnable, FrameBuilder::makeFrame(image, pixelFormat, options), flipped);
        printResult(fileName, result);
        if (!result.hasContent() && exitCode == ExitOk)
            exitCode = ExitNotFound;
    }
    return exitCode;
}
