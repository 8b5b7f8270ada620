#include "videoscannerframe.h"
#include "handover_p.h"
#include "pixellayout_p.h"

#include <cstring>

namespace Linvar {

namespace {

// Qt derives the chroma planes of planar frames by dividing by their height (half of it for
// 4:2:0) when it maps them, and would crash on a frame with no chroma rows; nor is there
// anything to read in a frame without rows or columns. Such a frame stays unmapped.
bool canMap(const QVideoFrame &frame)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return false;
    const bool halfHeightChroma = frame.pixelFormat() == QVideoFrame::Format_YUV420P
        || frame.pixelFormat() == QVideoFrame::Format_YV12;
    return !halfHeightChroma || frame.height() >= 2;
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

// Copies carry a frame from the pipeline thread to the scanner thread.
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
    return m_frame.bytesPerLine();
}

QVideoFrame::PixelFormat VideoScannerFrame::pixelFormat() const
{
    return m_frame.pixelFormat();
}

int VideoScannerFrame::dataSize() const
{
    if (m_frameData)
        return m_frameDataSize;
    if (!m_image.isNull())
        return int(m_image.sizeInBytes());
    return m_frame.isMapped() ? m_frame.mappedBytes() : 0;
}

void VideoScannerFrame::map()
{
    if (!m_frameData && m_image.isNull() && canMap(m_frame))
        m_frame.map(QAbstractVideoBuffer::ReadOnly);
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
    return m_frame.bits();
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

void VideoScannerFrame::copyFrameData(QByteArray &buffer)
{
    const int size = m_frame.bits() ? frameDataSize() : 0;
    if (buffer.size() != size)
        buffer.resize(size);
    uchar *data = reinterpret_cast<uchar *>(buffer.data());
    if (size > 0)
        std::memcpy(data, m_frame.bits(), size_t(size));
    m_frameData = data;
    m_frameDataSize = size;
    m_frameDataBytesPerLine = m_frame.bytesPerLine();
}

bool VideoScannerFrame::needsConversion() const
{
    const PixelLayout *layout = PixelLayouts::find(m_frame.pixelFormat());
    return layout && layout->converted;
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
