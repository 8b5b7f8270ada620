// SPDX-License-Identifier: BSD-3-Clause
#include "pixellayout_p.h"
#include "videoscannerframe.h"
#include "videoscannerframe_p.h"

namespace Linvar {

namespace {

// Nothing is read of a frame without rows or columns, nor of one Qt has no layout for.
bool canMap(const QVideoFrame &frame)
{
    return frame.width() > 0 && frame.height() > 0 && frame.pixelFormat() != QVideoFrameFormat::Format_Invalid;
}

// The luminance of a mapped frame whose 16-bit little-endian samples keep ten bits at the bottom,
// as 8-bit grey; a null image when the plane is shorter than the frame.
QImage lowBitsLuma(const QVideoFrame &frame)
{
    const int width = frame.width();
    const int height = frame.height();
    const qint64 stride = frame.bytesPerLine(0);
    if (!frame.bits(0) || stride < 2 * qint64(width) || frame.mappedBytes(0) < stride * height)
        return QImage();
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        const uchar *samples = frame.bits(0) + y * stride;
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int sample = (samples[2 * x] | samples[2 * x + 1] << 8) & 0x3ff;
            row[x] = uchar(sample >> 2);
        }
    }
    return image;
}

} // namespace

const uchar *FramePlane::bits(const QVideoFrame &frame)
{
    return frame.isMapped() ? frame.bits(0) : nullptr;
}

int FramePlane::bytesPerLine(const QVideoFrame &frame)
{
    return frame.isMapped() ? frame.bytesPerLine(0) : 0;
}

int FramePlane::mappedBytes(const QVideoFrame &frame)
{
    return frame.isMapped() ? frame.mappedBytes(0) : 0;
}

VideoScannerFrame::PixelFormat VideoScannerFrame::pixelFormat() const
{
    return !m_frameData && !m_image.isNull() ? QVideoFrameFormat::Format_Y8 : m_frame.pixelFormat();
}

void VideoScannerFrame::map()
{
    if (m_frameData || !m_image.isNull() || !canMap(m_frame) || m_textureMapped)
        return;
    // A texture is mapped once, on the thread that delivered it; if that gave nothing, the
    // scanner thread must not try again.
    m_textureMapped = copyRequired();
    m_frame.map(QVideoFrame::ReadOnly);
}

bool VideoScannerFrame::copyRequired() const
{
    return m_frame.handleType() == QVideoFrame::RhiTextureHandle;
}

int VideoScannerFrame::frameDataSize() const
{
    // The first plane is all the worker reads: the luminance of planar and semi-planar formats.
    return m_frame.isMapped() ? m_frame.mappedBytes(0) : 0;
}

void VideoScannerFrame::convertToImage()
{
    if (!m_image.isNull() || !canMap(m_frame))
        return;
    // Qt draws textures with the graphics context of the thread that delivered them; frames in
    // memory are converted here, without one, as Qt's conversion needs a GUI context on any
    // thread.
    if (copyRequired()) {
        m_image = m_frame.toImage();
    } else {
        const bool wasMapped = m_frame.isMapped();
        if (!wasMapped && !m_frame.map(QVideoFrame::ReadOnly))
            return;
        if (m_frame.pixelFormat() == QVideoFrameFormat::Format_Jpeg)
            m_image = QImage::fromData(m_frame.bits(0), m_frame.mappedBytes(0), "JPG");
        else if (m_frame.pixelFormat() == QVideoFrameFormat::Format_YUV420P10)
            m_image = lowBitsLuma(m_frame);
        if (!wasMapped)
            m_frame.unmap();
    }
    if (!m_image.isNull())
        m_image.convertTo(QImage::Format_Grayscale8);
}

} // namespace Linvar
