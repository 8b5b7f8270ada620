// SPDX-License-Identifier: BSD-3-Clause
#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QPointer>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

namespace Linvar {

namespace {

// The shared part and what only a sink needs: the sink and the two connections to it.
class VideoSinkScannerPrivate : public VideoScannerPrivate
{
public:
    QPointer<QVideoSink> m_videoSink;
    QMetaObject::Connection m_frameConnection;
    QMetaObject::Connection m_sinkDestroyedConnection;

    void disconnectSink()
    {
        QObject::disconnect(m_frameConnection);
        QObject::disconnect(m_sinkDestroyedConnection);
    }
};

VideoSinkScannerPrivate *sinkData(VideoScannerPrivate *d)
{
    return static_cast<VideoSinkScannerPrivate *>(d);
}

} // namespace

// Owner thread, as are the other members of VideoScanner.
VideoScanner::VideoScanner(QObject *parent)
    : QObject(parent)
    , d(new VideoSinkScannerPrivate)
{
    d->start(this);
}

VideoScanner::~VideoScanner()
{
    // No frame may arrive once the worker is gone.
    sinkData(d)->disconnectSink();
    d->stop();
    delete d;
}

QVideoSink *VideoScanner::videoSink() const
{
    return sinkData(d)->m_videoSink;
}

void VideoScanner::setVideoSink(QVideoSink *sink)
{
    if (!VideoScannerPrivate::isOwnerThread(this, "setVideoSink"))
        return;
    VideoSinkScannerPrivate *const sd = sinkData(d);
    if (sink == sd->m_videoSink)
        return;
    sd->disconnectSink();
    sd->m_videoSink = sink;
    if (sink) {
        // Direct: frames are offered on the thread that delivers them (the owner thread with
        // GStreamer, a render thread with FFmpeg), as the Qt 5 filter is run on the pipeline's,
        // so that a frame dropped costs one flag test there.
        VideoScannerPrivate *const shared = d;
        sd->m_frameConnection = connect(
            sink, &QVideoSink::videoFrameChanged, this,
            [shared](const QVideoFrame &frame) {
                const bool bottomToTop = frame.surfaceFormat().scanLineDirection() == QVideoFrameFormat::BottomToTop;
                shared->newFrame(frame, bottomToTop);
            },
            Qt::DirectConnection);
        sd->m_sinkDestroyedConnection = connect(sink, &QObject::destroyed, this, &VideoScanner::videoSinkChanged);
    }
    emit videoSinkChanged();
}

} // namespace Linvar
