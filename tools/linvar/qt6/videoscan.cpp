// SPDX-License-Identifier: BSD-3-Clause
#include "videoscan.h"
#include "videoplayback.h"

#include "videoscanner.h"

#include <QMediaPlayer>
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
        QObject::connect(
            sink, &QVideoSink::videoFrameChanged, sink, [this] { m_wasBusy = m_scanner->isScanning(); },
            Qt::DirectConnection);
        scanner->setVideoSink(sink);
        QObject::connect(
            sink, &QVideoSink::videoFrameChanged, sink,
            [this](const QVideoFrame &frame) {
                if (!m_wasBusy && m_scanner->isScanning())
                    m_scannedFrameTime = frame.startTime();
            },
            Qt::DirectConnection);
    }

    // In microseconds from the start of the stream; -1 when the frame carries no time.
    qint64 scannedFrameTime() const { return m_scannedFrameTime; }

private:
    VideoScanner *const m_scanner;
    std::atomic<bool> m_wasBusy{false};
    std::atomic<qint64> m_scannedFrameTime{-1};
};

} // namespace

int scanVideo(const QString &fileName, Format::BarcodeFormats formats, bool json, bool realtime)
{
    VideoScanner scanner;
    scanner.setFormats(formats);
    QVideoSink sink;
    FrameTimes times(&scanner, &sink);
    // No audio output: a clip's sound is not needed, and without a sound device some backends
    // stall.
    QMediaPlayer player;
    player.setVideoSink(&sink);

    return VideoPlayback::run({scanner, player, [&] { return times.scannedFrameTime(); },
                               [&] {
                                   player.stop();
                                   scanner.setVideoSink(nullptr);
                               },
                               realtime},
                              fileName, json);
}
