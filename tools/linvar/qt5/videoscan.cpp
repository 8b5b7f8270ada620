#include "videoscan.h"
#include "cli.h"

#include "scanoutput.h"
#include "videoscanner.h"

#include <QAbstractVideoSurface>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QUrl>

#include <memory>

using namespace Linvar;

namespace {

// The player's video output: hands every frame to the scanner's runnable, as a VideoOutput
// hands it to its filters, and remembers the time of the frame the scanner took.
class ScanningSurface : public QAbstractVideoSurface
{
public:
    explicit ScanningSurface(VideoScanner *scanner)
        : m_scanner(scanner)
        , m_runnable(scanner->createFilterRunnable())
    {
    }

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const override
    {
        // Frames in memory only, in the layouts the scanner reads without converting.
        if (type != QAbstractVideoBuffer::NoHandle)
            return {};
        return {QVideoFrame::Format_YUV420P, QVideoFrame::Format_NV12, QVideoFrame::Format_YUYV,
                QVideoFrame::Format_UYVY,    QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32,
                QVideoFrame::Format_BGR32,   QVideoFrame::Format_Y8};
    }

    // Owner thread, like the scanner's results, so the in-flight flag cannot change meanwhile.
    bool present(const QVideoFrame &frame) override
    {
        QVideoFrame input(frame);
        const bool wasBusy = m_scanner->isScanning();
        m_runnable->run(&input, surfaceFormat(), {});
        if (!wasBusy && m_scanner->isScanning())
            m_scannedFrameTime = frame.startTime();
        return true;
    }

    // In microseconds from the start of the stream; -1 when the frame carries no time.
    qint64 scannedFrameTime() const { return m_scannedFrameTime; }
    bool isScanning() const { return m_scanner->isScanning(); }

private:
    VideoScanner *const m_scanner;
    const std::unique_ptr<QVideoFilterRunnable> m_runnable;
    qint64 m_scannedFrameTime = -1;
};

QString timeText(qint64 microseconds)
{
    if (microseconds < 0)
        return QStringLiteral("?");
    return QString::number(microseconds / 1e6, 'f', 3);
}

QString describe(const ScanResult &result)
{
    if (!result.hasContent())
        return QStringLiteral("no barcode");
    const QString format = ScanOutput::formatName(result.format());
    if (result.hasText())
        return QStringLiteral("%1 text: %2").arg(format, ScanOutput::escaped(result.text()));
    return QStringLiteral("%1 bytes: %2").arg(format, QString::fromLatin1(result.binaryData().toHex(' ')));
}

} // namespace

int scanVideo(const QString &fileName, Format::BarcodeFormats formats, bool json)
{
    VideoScanner scanner;
    scanner.setFormats(formats);
    ScanningSurface surface(&scanner);
    QMediaPlayer player;
    player.setMuted(true);
    player.setVideoOutput(&surface);

    bool found = false;
    QObject::connect(&scanner, &VideoScanner::resultContentChanged, [&](const ScanResult &result) {
        found = found || result.hasContent();
        if (json) {
            QJsonObject object = ScanOutput::json(result);
            object.insert(QStringLiteral("time"), surface.scannedFrameTime() < 0
                              ? QJsonValue() : QJsonValue(surface.scannedFrameTime() / 1e6));
            ScanOutput::printJson(object);
            return;
        }
        Cli::print(QStringLiteral("%1 s: %2").arg(timeText(surface.scannedFrameTime()), describe(result)));
    });

    QEventLoop loop;
    bool ended = false;
    // Every applied result, an unchanged one too, so the last frame's is seen.
    QObject::connect(&scanner, &VideoScanner::frameScanned, &loop,
                     [&] {
                         if (ended)
                             loop.quit();
                     },
                     Qt::QueuedConnection);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::EndOfMedia)
            return;
        // The last frame taken may still be in the scanner; its result comes first.
        ended = true;
        if (!surface.isScanning())
            loop.quit();
    });
    QObject::connect(&player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), &loop, [&] { loop.exit(ExitUsage); });

    player.setMedia(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
    player.play();
    if (loop.exec() == ExitUsage)
        return Cli::fail(QStringLiteral("cannot play '%1': %2").arg(fileName, player.errorString()));
    return found ? ExitOk : ExitNotFound;
}
