#include "videoscan.h"
#include "cli.h"

#include "scanoutput.h"
#include "videoscanner.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <atomic>

using namespace Linvar;

namespace {

// The times of the frames the scanner takes from the sink: the first connection to the sink
// sees whether the scanner was busy, the second, made after the scanner's, whether it took the
// frame. Both run where the sink delivers (a render thread with some backends).
class FrameTimes
{
public:
    FrameTimes(VideoScanner *scanner, QVideoSink *sink)
        : m_scanner(scanner)
    {
        QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [this] { m_wasBusy = m_scanner->isScanning(); },
                         Qt::DirectConnection);
        scanner->setVideoSink(sink);
        QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [this](const QVideoFrame &frame) {
            if (!m_wasBusy && m_scanner->isScanning())
                m_scannedFrameTime = frame.startTime();
        }, Qt::DirectConnection);
    }

    // In microseconds from the start of the stream; -1 when the frame carries no time.
    qint64 scannedFrameTime() const { return m_scannedFrameTime; }
    bool isScanning() const { return m_scanner->isScanning(); }

private:
    VideoScanner *const m_scanner;
    std::atomic<bool> m_wasBusy{false};
    std::atomic<qint64> m_scannedFrameTime{-1};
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
    QVideoSink sink;
    FrameTimes times(&scanner, &sink);
    // No audio output: a clip's sound is not needed, and without a sound device some backends
    // stall.
    QMediaPlayer player;
    player.setVideoSink(&sink);

    bool found = false;
    QObject::connect(&scanner, &VideoScanner::resultContentChanged, [&](const ScanResult &result) {
        found = found || result.hasContent();
        if (json) {
            QJsonObject object = ScanOutput::json(result);
            object.insert(QStringLiteral("time"), times.scannedFrameTime() < 0
                              ? QJsonValue() : QJsonValue(times.scannedFrameTime() / 1e6));
            ScanOutput::printJson(object);
            return;
        }
        Cli::print(QStringLiteral("%1 s: %2").arg(timeText(times.scannedFrameTime()), describe(result)));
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
        if (!times.isScanning())
            loop.quit();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, [&] { loop.exit(ExitUsage); });

    player.setSource(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
    player.play();
    const int exit = loop.exec();
    player.stop();
    scanner.setVideoSink(nullptr);
    if (exit == ExitUsage)
        return Cli::fail(QStringLiteral("cannot play '%1': %2").arg(fileName, player.errorString()));
    return found ? ExitOk : ExitNotFound;
}
