// SPDX-License-Identifier: BSD-3-Clause
#include "videoplayback.h"
#include "videoscan.h"
#ifdef LINVAR_TOOL_VIDEO_DECODER
#include "videodecoding.h"
#endif

#include "videoscanner.h"

#include <QAbstractVideoSurface>
#include <QMediaPlayer>
#include <QVideoSurfaceFormat>

#include <memory>

using namespace Linvar;

namespace {

// The player's video output: hands every frame to the scanner's runnable, as a VideoOutput
// hands it to its filters.
class ScanningSurface : public QAbstractVideoSurface
{
public:
    explicit ScanningSurface(VideoScanner *scanner)
        : m_runnable(scanner->createFilterRunnable())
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

    bool present(const QVideoFrame &frame) override
    {
        QVideoFrame input(frame);
        m_runnable->run(&input, surfaceFormat(), {});
        return true;
    }

private:
    const std::unique_ptr<QVideoFilterRunnable> m_runnable;
};

} // namespace

int scanVideo(const QString &fileName, Format::BarcodeFormats formats, bool json, bool realtime)
{
    VideoScanner scanner;
    scanner.setFormats(formats);
#ifdef LINVAR_TOOL_VIDEO_DECODER
    if (!realtime) {
        // The filter's own runnable, as a VideoOutput runs it on each frame.
        const std::unique_ptr<QVideoFilterRunnable> runnable(scanner.createFilterRunnable());
        return VideoDecoding::run(
            scanner,
            [&](QVideoFrame &frame) {
                runnable->run(&frame, QVideoSurfaceFormat(frame.size(), frame.pixelFormat()), {});
            },
            fileName, json);
    }
#endif
    ScanningSurface surface(&scanner);
    QMediaPlayer player;
    player.setMuted(true);
    player.setVideoOutput(&surface);

    return VideoPlayback::run({scanner, player, {}, realtime}, fileName, json);
}
