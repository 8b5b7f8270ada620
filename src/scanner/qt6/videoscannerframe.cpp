#include "videoscannerframe.h"
#include "handover_p.h"
#include "pixellayout_p.h"

#include <cstring>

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

VideoScannerFrame::VideoScannerFrame() = default;

VideoScannerFrame::VideoScannerFrame(const QVideoFrame &frame, bool verticallyFlipped,
                                     Format::BarcodeFormats formats)
    : m_frame(frame)
    , m_formats(formats)
    , m_verticallyFlipped(verticallyFlipped)
{
}

// Copies carry a frame from the sink's thread to the scanner thread.
VideoScannerFrame::VideoScannerFrame(const VideoScannerFrame &other)
{
    *this = other;
}

VideoScannerFrame &VideoScannerFrame::operator=(const VideoScannerFrame &other)
{
    LINVAR_HANDOVER_RECEIVED(&other);
    m_frame = other.m_frame;
    m_frameData = other.m_frameData;
    m_image = other.m_image;
    m_formats = other.m_formats;
    m_options = other.m_options;
    m_verticallyFlipped = other.m_verticallyFlipped;
    m_frameDataSize = other.m_frameDataSize;
    m_frameDataBytesPerLine = other.m_frameDataBytesPerLine;
    m_textureMapped = other.m_textureMapped;
    LINVAR_HANDOVER_SENT(this);
    return *this;
}

VideoScannerFrame::~VideoScannerFrame() = default;

int VideoScannerFrame::width() const
{
    return m_frame.width();
}

int VideoScannerFrame::height() const
{
    return m_frame.height();
}

int VideoScannerFrame::bytesPerLine() const
{
    if (m_frameData)
        return m_frameDataBytesPerLine;
    if (!m_image.isNull())
        return int(m_image.bytesPerLine());
    return m_frame.isMapped() ? m_frame.bytesPerLine(0) : 0;
}

QVideoFrameFormat::PixelFormat VideoScannerFrame::pixelFormat() const
{
    return !m_frameData && !m_image.isNull() ? QVideoFrameFormat::Format_Y8 : m_frame.pixelFormat();
}

int VideoScannerFrame::dataSize() const
{
    if (m_frameData)
        return m_frameDataSize;
    if (!m_image.isNull())
        return int(m_image.sizeInBytes());
    return m_frame.isMapped() ? m_frame.mappedBytes(0) : 0;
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

void VideoScannerFrame::unmap()
{
    if (m_frame.isMapped())
        m_frame.unmap();
}

bool VideoScannerFrame::isMapped() const
{
    return m_frame.isMapped();
}

const uchar *VideoScannerFrame::bits() const
{
    if (m_frameData)
        return m_frameData;
    if (!m_image.isNull())
        return m_image.constBits();
    return m_frame.isMapped() ? m_frame.bits(0) : nullptr;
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

void VideoScannerFrame::copyFrameData(QByteArray &buffer)
{
    const int size = m_frame.isMapped() && m_frame.bits(0) ? frameDataSize() : 0;
    if (buffer.size() != size)
        buffer.resize(size);
    uchar *data = reinterpret_cast<uchar *>(buffer.data());
    if (size > 0)
        std::memcpy(data, m_frame.bits(0), size_t(size));
    m_frameData = data;
    m_frameDataSize = size;
    m_frameDataBytesPerLine = m_frame.isMapped() ? m_frame.bytesPerLine(0) : 0;
}

bool VideoScannerFrame::needsConversion() const
{
    const PixelLayout *layout = PixelLayouts::find(m_frame.pixelFormat());
    return layout && layout->converted;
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

bool VideoScannerFrame::hasImage() const
{
    return !m_image.isNull();
}

bool VideoScannerFrame::isVerticallyFlipped() const
{
    return m_verticallyFlipped;
}

Format::BarcodeFormats VideoScannerFrame::formats() const
{
    return m_formats;
}

ScanOptions VideoScannerFrame::options() const
{
    return m_options;
}

void VideoScannerFrame::setOptions(const ScanOptions &options)
{
    m_options = options;
}

} // namespace Linvar
