// SPDX-License-Identifier: BSD-3-Clause
#include "pixellayout_p.h"
#include "videoscannerframe.h"
#include "videoscannerframe_p.h"

namespace Linvar {

namespace {

// Qt derives the chroma planes of planar frames by dividing by their height (half of it for
// 4:2:0) when it maps them, and would crash on a frame with no chroma rows; nor is there
// anything to read in a frame without rows or columns. Such a frame stays unmapped.
bool canMap(const QVideoFrame &frame)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return false;
    const bool halfHeightChroma =
        frame.pixelFormat() == QVideoFrame::Format_YUV420P || frame.pixelFormat() == QVideoFrame::Format_YV12;
    return !halfHeightChroma || frame.height() >= 2;
}

} // namespace

const uchar *FramePlane::bits(const QVideoFrame &frame)
{
    return frame.bits();
}

int FramePlane::bytesPerLine(const QVideoFrame &frame)
{
    return frame.bytesPerLine();
}

int FramePlane::mappedBytes(const QVideoFrame &frame)
{
    return frame.isMapped() ? frame.mappedBytes() : 0;
}

VideoScannerFrame::PixelFormat VideoScannerFrame::pixelFormat() const
{
    return m_frame.pixelFormat();
}

void VideoScannerFrame::map()
{
    if (!m_frameData && m_image.isNull() && canMap(m_frame))
        m_frame.map(QAbstractVideoBuffer::ReadOnly);
}

bool VideoScannerFrame::copyRequired() const
{
    return m_frame.handleType() == QAbstractVideoBuffer::GLTextureHandle;
}

int VideoScannerFrame::frameDataSize() const
{
    const int mapped = m_frame.mappedBytes();
    const PixelLayout *layout = PixelLayouts::find(m_frame.pixelFormat());
    if (!layout || !layout->luminanceFirst())
        return mapped;
    // The whole luminance plane, which half the mapped bytes of a 4:2:0 frame are not.
    const qint64 plane = qint64(qMax(0, m_frame.bytesPerLine())) * qMax(0, m_frame.height());
    return int(qMin<qint64>(mapped, plane));
}

void VideoScannerFrame::convertToImage()
{
    if (!m_image.isNull())
        return;
    // Qt looks up its converter by pixel format and crashes on values past its table.
    if (m_frame.pixelFormat() >= QVideoFrame::NPixelFormats)
        return;
    const bool wasMapped = m_frame.isMapped();
    if (!wasMapped && (!canMap(m_frame) || !m_frame.map(QAbstractVideoBuffer::ReadOnly)))
        return;
    // QVideoFrame::image() reads height rows of bytesPerLine() bytes without checking that they
    // are all there, and takes a row stride of 0 or less for its own; a short buffer or a row
    // stride shorter than a row gives no image rather than a read past the end.
    // JPEG and raw frames are read from mappedBytes() instead, or not at all.
    const PixelLayout *layout = PixelLayouts::find(m_frame.pixelFormat());
    const int pixelBytes = layout ? layout->bytesPerPixel : 0;
    const qint64 stride = m_frame.bytesPerLine();
    const bool complete = pixelBytes == 0
        || (stride >= qint64(m_frame.width()) * pixelBytes && m_frame.mappedBytes() >= stride * m_frame.height());
    if (complete) {
        m_image = m_frame.image();
        m_image.convertTo(QImage::Format_Grayscale8);
    }
    if (!wasMapped)
        m_frame.unmap();
}

} // namespace Linvar
