// SPDX-License-Identifier: BSD-3-Clause
#include "framesource.h"

#include <QImage>
#include <QVideoFrame>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QVideoSurfaceFormat>
#else
#include <QVideoFrameFormat>
#endif

#include <cstring>

// Turns a plain grey picture or an image file into a video frame and pushes it to the target QML
// has set. showFrame and showImage both end in show, which has one body for Qt 5 and one for Qt 6
// and returns false without a target or for a null image, as an unreadable file gives. Under Qt 5
// a surface has to be started before it is given frames, so replacing the surface, or destroying
// this object, stops one that is still active.
FrameSource::~FrameSource()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    setVideoSurface(nullptr);
#endif
}

bool FrameSource::showFrame(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return show(image);
}

bool FrameSource::showImage(const QString &path)
{
    return show(QImage(path));
}

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)

void FrameSource::setVideoSurface(QAbstractVideoSurface *surface)
{
    if (m_surface && m_surface->isActive())
        m_surface->stop();
    m_surface = surface;
}

bool FrameSource::show(const QImage &image)
{
    if (!m_surface || image.isNull())
        return false;
    const QImage frame = image.convertToFormat(QImage::Format_RGB32);
    // A new size is a new stream for the surface.
    if (m_surface->isActive() && m_surface->surfaceFormat().frameSize() != frame.size())
        m_surface->stop();
    if (!m_surface->isActive() && !m_surface->start(QVideoSurfaceFormat(frame.size(), QVideoFrame::Format_RGB32)))
        return false;
    return m_surface->present(QVideoFrame(frame));
}

#else

bool FrameSource::show(const QImage &image)
{
    if (!m_sink || image.isNull())
        return false;
    // QImage's RGB32 is BGRX in memory on little-endian machines.
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QVideoFrame frame(QVideoFrameFormat(source.size(), QVideoFrameFormat::Format_BGRX8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return false;
    // Copied line by line because the mapped frame may pad its lines: bytesPerLine can be more
    // than the width times 4.
    const int rowBytes = source.width() * 4;
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), source.constScanLine(y), size_t(rowBytes));
    frame.unmap();
    m_sink->setVideoFrame(frame);
    return true;
}

#endif
