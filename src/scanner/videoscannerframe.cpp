// SPDX-License-Identifier: BSD-3-Clause
#include "videoscannerframe.h"
#include "handover_p.h"
#include "pixellayout_p.h"
#include "videoscannerframe_p.h"

#include <cstring>

// What does not depend on the Qt version; mapping and the pixel-format specifics are in
// videoscannerframe_qt5.cpp and videoscannerframe_qt6.cpp.

namespace Linvar {

// Holds one frame's state and answers where its pixels are. bits(), bytesPerLine() and dataSize()
// test the sources in the same order, so pointer, stride and size agree; changing the order in one
// means changing it in all three. A texture frame is mapped, copied or converted, and unmapped on
// the delivering thread before it is sent on, and the receiver then reads the copy or the image.
VideoScannerFrame::VideoScannerFrame() = default;

VideoScannerFrame::VideoScannerFrame(const QVideoFrame &frame, bool verticallyFlipped, Format::BarcodeFormats formats)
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
    // The received mark comes before the first read of other and the sent mark after the last
    // write here, so a new member has to be copied between the two.
    LINVAR_HANDOVER_RECEIVED(&other);
    m_frame = other.m_frame;
    // Only the pointer is copied, so both frames read the same buffer; resizing it while either is
    // in use would leave them dangling.
    m_frameData = other.m_frameData;
    m_image = other.m_image;
    m_formats = other.m_formats;
    m_options = other.m_options;
    m_verticallyFlipped = other.m_verticallyFlipped;
    m_frameDataSize = other.m_frameDataSize;
    m_frameDataBytesPerLine = other.m_frameDataBytesPerLine;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    m_textureMapped = other.m_textureMapped;
#endif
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
    return FramePlane::bytesPerLine(m_frame);
}

int VideoScannerFrame::dataSize() const
{
    if (m_frameData)
        return m_frameDataSize;
    if (!m_image.isNull())
        return int(m_image.sizeInBytes());
    return FramePlane::mappedBytes(m_frame);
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
    return FramePlane::bits(m_frame);
}

void VideoScannerFrame::copyFrameData(QByteArray &buffer)
{
    const uchar *plane = FramePlane::bits(m_frame);
    // Without a plane the size is 0: the buffer is emptied and nothing is copied.
    const int size = plane ? frameDataSize() : 0;
    if (buffer.size() != size)
        buffer.resize(size);
    // Taken after the resize, which may move the buffer's bytes.
    uchar *data = reinterpret_cast<uchar *>(buffer.data());
    if (size > 0)
        std::memcpy(data, plane, size_t(size));
    m_frameData = data;
    m_frameDataSize = size;
    // Kept now because the video frame reports no stride once it is unmapped, while the copy is
    // read later.
    m_frameDataBytesPerLine = FramePlane::bytesPerLine(m_frame);
}

bool VideoScannerFrame::needsConversion() const
{
    // A pixel format without a known layout also gives false, so false alone does not mean that
    // the reader can take the frame.
    const PixelLayout *layout = PixelLayouts::find(m_frame.pixelFormat());
    return layout && layout->converted;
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

qint64 VideoScannerFrame::frameTime() const
{
    const qint64 time = m_frame.startTime();
    // Every negative start time becomes -1, while 0 stays a valid time.
    return time < 0 ? -1 : time;
}

} // namespace Linvar
