// SPDX-License-Identifier: BSD-3-Clause
#include "videoscan.h"
#include "videoplayback.h"

#include "videoscanner.h"

#include <QAbstractVideoSurface>
#include <QMediaPlayer>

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
        return {QVideoFrame::Format_YUV420P, QVideoFrame::Format_NV12,  QVideoFrame::Format_YUYV,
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

private:
    VideoScanner *const m_scanner;
    const std::unique_ptr<QVideoFilterRunnable> m_runnable;
    qint64 m_scannedFrameTime = -1;
};

} // namespace

int scanVideo(const QString &fileName, Format::BarcodeFormats formats, bool json, bool realtime)
{
    VideoScanner scanner;
    scanner.setFormats(formats);
    ScanningSurface surface(&scanner);
    QMediaPlayer player;
    player.setMuted(true);
    player.setVideoOutput(&surface);

    return VideoPlayback::run({scanner, player, [&] { return surface.scannedFrameTime(); }, {}, realtime},
                              fileName, json);
}
