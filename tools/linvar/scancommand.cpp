// SPDX-License-Identifier: BSD-3-Clause
#include "scancommand.h"
#include "cli.h"

#include "imagescanner.h"
#include "quietstderr.h"
#include "scanoptionsparser.h"
#include "scanoutput.h"
#include "scanreport.h"
#include "symbologyformats.h"
#include "videoframes.h"
#include "videoscan.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaEnum>

#include <algorithm>
#include <climits>
#include <memory>

using namespace Linvar;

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

// The image of fileName as decoded (grey files stay one byte a pixel), or a null image, why, and
// whether the file was refused for its size. The size comes from the file's header before
// anything is decoded; every size is reckoned in 64 bits.
QImage readImage(const QString &fileName, qint64 maxPixels, bool verbose, ScanReport::Status *status, QString *error)
{
    if (QFileInfo(fileName).isDir()) {
        *error = QStringLiteral("'%1' is a directory, not an image").arg(fileName);
        return QImage();
    }
    QImageReader reader(fileName);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 refuses images beyond 128 MB, reckoned at four bytes a pixel; the pixel budget is
    // the tool's own limit.
    reader.setAllocationLimit(int(qMin<qint64>(INT_MAX, maxPixels * 4 / (1024 * 1024) + 1)));
#endif
    const QSize size = reader.size();
    const auto tooLarge = [&](const QSize &claimed) {
        if (qint64(claimed.width()) * claimed.height() <= maxPixels)
            return false;
        *status = ScanReport::Status::Oversized;
        *error = QStringLiteral("'%1' is %2x%3 pixels, more than %4 (see --max-pixels)")
                     .arg(fileName)
                     .arg(claimed.width())
                     .arg(claimed.height())
                     .arg(maxPixels);
        return true;
    };
    if (size.isValid() && tooLarge(size))
        return QImage();
    QImage image;
    {
        // libpng writes its errors to stderr itself.
        std::unique_ptr<QuietStderr> quiet(verbose ? nullptr : new QuietStderr);
        image = reader.read();
    }
    if (image.isNull()) {
        *status = ScanReport::Status::Unreadable;
        *error = QStringLiteral("cannot read '%1': %2").arg(fileName, reader.errorString());
        return QImage();
    }
    // A header may say nothing of the size, or something else than the pixels.
    if (tooLarge(image.size()))
        return QImage();
    return image;
}

struct ImageScan {
    Format::BarcodeFormats formats;
    ScanOptions options = ImageScanner::stillImageOptions();
    bool asFrame = false; // through a video frame of pixelFormat
    VideoFrames::PixelFormat pixelFormat = VideoFrames::PixelFormat::Format_Invalid;
    bool flipped = false;
};

// The symbols of image, read as the options say; false when no frame of the pixel format can
// be made of it.
bool scanImage(const QImage &image, const ImageScan &scan, QList<ScanResult> *results)
{
    if (!scan.asFrame) {
        *results = ImageScanner::scan(image, scan.formats, scan.options);
        return true;
    }
    // A frame whose rows are stored bottom to top holds the image mirrored.
    const QVideoFrame frame =
        VideoFrames::fromImage(scan.flipped ? image.mirrored(false, true) : image, scan.pixelFormat);
    if (!frame.isValid())
        return false;
    *results = ImageScanner::scan(frame, scan.formats, scan.options, scan.flipped);
    return true;
}

void report(const QString &fileName, ScanReport::Status status, const QList<ScanResult> &results, bool json,
            const QString &error)
{
    if (json) {
        ScanOutput::printJson(ScanReport::fileJson(fileName, status, results, error));
        return;
    }
    if (status != ScanReport::Status::Read && status != ScanReport::Status::NotRead)
        return;
    Cli::print(Cli::escaped(fileName));
    if (results.isEmpty()) {
        for (const QString &line : ScanOutput::lines(ScanResult()))
            Cli::print(line);
    }
    for (const ScanResult &result : results) {
        for (const QString &line : ScanReport::symbolLines(result))
            Cli::print(line);
    }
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
        {QStringLiteral("max-results"), QString(), QStringLiteral("N")},
        {QStringLiteral("codabar-start-stop"), QString()},
        {QStringLiteral("text-mode"), QString(), QStringLiteral("MODE")},
        {QStringLiteral("character-set"), QString(), QStringLiteral("NAME")},
        {QStringLiteral("verbose"), QString()},
        {QStringLiteral("realtime"), QString()},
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
    const bool verbose = parser.isSet(QStringLiteral("verbose"));
    // Only the tool's own lines on stderr: the libraries' go through Qt's logging (libpng's
    // errors and Qt Multimedia's among them) or straight to the descriptor (GStreamer's and the
    // sound server's), held back around playing.
    if (!verbose)
        Cli::keepLibraryMessagesOff();

    Format::BarcodeFormats formats;
    QString unknown;
    if (parser.isSet(QStringLiteral("formats"))
        && !parseFormats(parser.value(QStringLiteral("formats")), &formats, &unknown))
        return Cli::fail(QStringLiteral("unknown format '%1'; known: %2").arg(unknown, Symbologies::formatNames()));
    if (video) {
        const bool realtime = parser.isSet(QStringLiteral("realtime"));
        if (verbose)
            return scanVideo(parser.value(QStringLiteral("video")), formats, json, realtime);
        // Before GStreamer loads: it reads its debug level once.
        qputenv("GST_DEBUG", "0");
        const QuietStderr quiet;
        return scanVideo(parser.value(QStringLiteral("video")), formats, json, realtime);
    }

    ImageScan scan;
    scan.formats = formats;
    scan.flipped = parser.isSet(QStringLiteral("flipped"));
    scan.asFrame = scan.flipped || parser.isSet(QStringLiteral("pixel-format"));
    QString error;
    if (scan.asFrame
        && !ScanOptionsParser::parsePixelFormat(parser.isSet(QStringLiteral("pixel-format"))
                                                    ? parser.value(QStringLiteral("pixel-format"))
                                                    : QStringLiteral("ARGB32"),
                                                &scan.pixelFormat, &error))
        return Cli::fail(Cli::escaped(error));
    if (parser.isSet(QStringLiteral("max-results"))
        && !ScanOptionsParser::parseMaxResults(parser.value(QStringLiteral("max-results")),
                                               &scan.options.maxSymbols, &error))
        return Cli::fail(error);
    scan.options.codabarStartStop = parser.isSet(QStringLiteral("codabar-start-stop"));
    if (parser.isSet(QStringLiteral("text-mode"))
        && !ScanOptionsParser::parseTextMode(parser.value(QStringLiteral("text-mode")), &scan.options.textMode, &error))
        return Cli::fail(Cli::escaped(error));
    scan.options.characterSet = parser.value(QStringLiteral("character-set")).trimmed();
    qint64 maxPixels = DefaultMaxPixels;
    if (parser.isSet(QStringLiteral("max-pixels"))) {
        bool ok = false;
        maxPixels = parser.value(QStringLiteral("max-pixels")).toLongLong(&ok);
        // Qt's frames of images count their bytes in an int.
        if (!ok || maxPixels <= 0 || maxPixels > INT_MAX / 4)
            return Cli::fail(QStringLiteral("--max-pixels takes a whole number from 1 to %1").arg(INT_MAX / 4));
    }
    // Frames of some pixel formats (Jpeg) are made by an image format plugin.
    if (!scan.asFrame && std::all_of(fileNames.cbegin(), fileNames.cend(), Cli::isPngFile))
        Cli::loadNoPlugins();
    int exitCode = ExitOk;
    for (const QString &fileName : fileNames) {
        ScanReport::Status status = ScanReport::Status::Unreadable;
        error.clear();
        const QImage image = readImage(fileName, maxPixels, verbose, &status, &error);
        QList<ScanResult> results;
        if (!image.isNull() && !scanImage(image, scan, &results))
            error =
                QStringLiteral("cannot make a %1 frame of '%2'").arg(VideoFrames::pixelFormatName(scan.pixelFormat), fileName);
        else if (!image.isNull())
            status = results.isEmpty() ? ScanReport::Status::NotRead : ScanReport::Status::Read;
        report(fileName, status, results, json, error);
        if (status == ScanReport::Status::NotRead && exitCode == ExitOk)
            exitCode = ExitNotFound;
        else if (status != ScanReport::Status::Read && status != ScanReport::Status::NotRead)
            exitCode = Cli::fail(Cli::escaped(error));
    }
    return exitCode;
}
