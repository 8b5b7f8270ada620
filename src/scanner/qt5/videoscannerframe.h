#ifndef LINVAR_SCANNER_VIDEOSCANNERFRAME_H
#define LINVAR_SCANNER_VIDEOSCANNERFRAME_H

#include "linvarscanner_export.h"
#include "format.h"
#include "scanoptions.h"

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QVideoFrame>

namespace Linvar {

/// One frame on its way from the video pipeline to the scanner thread, with the scan settings in
/// force when it arrived and, for frames that cannot be read there, a readable copy of its pixels.
/// bits(), bytesPerLine() and dataSize() always describe the same pixels: the copy, else the grey
/// image, else the mapped video frame.
class LINVARSCANNER_EXPORT VideoScannerFrame
{
public:
    VideoScannerFrame();
    VideoScannerFrame(const QVideoFrame &frame, bool verticallyFlipped, Format::BarcodeFormats formats);
    VideoScannerFrame(const VideoScannerFrame &other);
    VideoScannerFrame &operator=(const VideoScannerFrame &other);
    ~VideoScannerFrame();

    int width() const;
    int height() const;
    /// The row stride of bits(): the copy's and the image's own, else the mapped frame's first
    /// plane (0 while the video frame is not mapped).
    int bytesPerLine() const;
    QVideoFrame::PixelFormat pixelFormat() const;
    /// Bytes readable from bits() on: 0 when there are no pixels to read.
    int dataSize() const;

    /// Maps the video frame read-only, unless there is a copy or an image to read instead.
    void map();
    void unmap();
    bool isMapped() const;
    const uchar *bits() const;

    /// OpenGL frames must be read on the pipeline thread.
    bool copyRequired() const;
    int frameDataSize() const;
    /// Copies the mapped pixels into buffer, which the caller owns and keeps alive while this
    /// frame (or a copy of it) is read; the buffer keeps its allocation when its size fits.
    void copyFrameData(QByteArray &buffer);

    /// Pixel formats the reader cannot take directly; they are read from a grey image.
    bool needsConversion() const;
    void convertToImage();
    bool hasImage() const;

    bool isVerticallyFlipped() const;
    Format::BarcodeFormats formats() const;
    /// How the frame is read; the defaults unless the scanner set others when it arrived.
    ScanOptions options() const;
    void setOptions(const ScanOptions &options);

private:
    QVideoFrame m_frame;
    const uchar *m_frameData = nullptr; ///< into the scanner's buffer, not owned
    QImage m_image;                      ///< Format_Grayscale8, or null
    Format::BarcodeFormats m_formats;
    ScanOptions m_options;
    bool m_verticallyFlipped = false;
    int m_frameDataSize = 0;             ///< bytes at m_frameData
    int m_frameDataBytesPerLine = 0;     ///< the row stride the frame had when it was copied
};

} // namespace Linvar

Q_DECLARE_METATYPE(Linvar::VideoScannerFrame)

#endif
