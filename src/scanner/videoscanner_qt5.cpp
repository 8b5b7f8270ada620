// SPDX-License-Identifier: BSD-3-Clause
#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QVideoFrame>
#include <QVideoSurfaceFormat>

namespace Linvar {

// Runs the Qt 5 filter on the video pipeline thread; the scanner outlives every run() call.
class VideoScannerFilterRunnable : public QVideoFilterRunnable
{
public:
    explicit VideoScannerFilterRunnable(VideoScannerPrivate *d);
    ~VideoScannerFilterRunnable() override;

    // Video pipeline thread: offers the frame and passes it on unchanged.
    QVideoFrame run(QVideoFrame *input, const QVideoSurfaceFormat &surfaceFormat,
                    QVideoFilterRunnable::RunFlags flags) override;

private:
    VideoScannerPrivate *const m_d;
};

VideoScannerFilterRunnable::VideoScannerFilterRunnable(VideoScannerPrivate *d)
    : m_d(d)
{
}

VideoScannerFilterRunnable::~VideoScannerFilterRunnable() = default;

// Video pipeline thread.
QVideoFrame VideoScannerFilterRunnable::run(QVideoFrame *input, const QVideoSurfaceFormat &surfaceFormat,
                                            QVideoFilterRunnable::RunFlags flags)
{
    Q_UNUSED(flags)
    m_d->newFrame(*input, surfaceFormat.scanLineDirection() == QVideoSurfaceFormat::BottomToTop);
    return *input;
}

// Owner thread, as are the other members of VideoScanner.
VideoScanner::VideoScanner(QObject *parent)
    : QAbstractVideoFilter(parent)
    , d(new VideoScannerPrivate)
{
    d->start(this);
}

VideoScanner::~VideoScanner()
{
    d->stop();
    delete d;
}

QVideoFilterRunnable *VideoScanner::createFilterRunnable()
{
    return new VideoScannerFilterRunnable(d);
}

} // namespace Linvar
