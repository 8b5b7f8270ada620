// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_VIDEOSCANNERFRAME_H
#define LINVAR_SCANNER_VIDEOSCANNERFRAME_H

#include "format.h"
#include "linvarscanner_export.h"
#include "scanoptions.h"

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QVideoFrame>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QVideoFrameFormat>
#endif

namespace Linvar {

/// One frame on its way from the video pipeline to the scanner thread, with the scan settings in
/// force when it arrived and, for frames that cannot be read there, a readable copy of its pixels.
/// bits(), bytesPerLine() and dataSize() always describe the same pixels: the copy, else the grey
/// image, else the (first plane of the) mapped video frame.
class LINVARSCANNER_EXPORT VideoScannerFrame
{
public:
    /// The pixel format type of the Qt version built against.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    using PixelFormat = QVideoFrameFormat::PixelFormat;
#else
    using PixelFormat = QVideoFrame::PixelFormat;
#endif

    /// A frame without pixels.
    VideoScannerFrame();
    /// frame, to be searched for formats; verticallyFlipped when its rows run bottom up.
    VideoScannerFrame(const QVideoFrame &frame, bool verticallyFlipped, Format::BarcodeFormats formats);
    /// A copy that shares other's video frame, copy and image.
    VideoScannerFrame(const VideoScannerFrame &other);
    /// Makes this frame share other's video frame, copy and image.
    VideoScannerFrame &operator=(const VideoScannerFrame &other);
    ~VideoScannerFrame();

    int width() const;  ///< The video frame's width in pixels.
    int height() const; ///< The video frame's height in pixels.
    /// The row stride of bits(): the copy's and the image's own, else the mapped frame's first
    /// plane (0 while the video frame is not mapped).
    int bytesPerLine() const;
    /// The video frame's pixel format; with Qt 6, Format_Y8 once the pixels are read from the
    /// grey image.
    PixelFormat pixelFormat() const;
    /// Bytes readable from bits() on: 0 when there are no pixels to read.
    int dataSize() const;

    /// Maps the video frame read-only, unless there is a copy or an image to read instead.
    void map();
    /// Unmaps the video frame if it is mapped.
    void unmap();
    /// Whether the video frame is mapped.
    bool isMapped() const;
    /// The first byte of the pixels to read; null when there are none.
    const uchar *bits() const;

    /// Frames held in OpenGL or RHI textures must be read on the thread that delivered them.
    bool copyRequired() const;
    /// The bytes copyFrameData() copies: the luminance plane of planar formats (with Qt 6 always
    /// the mapped first plane), else all the mapped bytes.
    int frameDataSize() const;
    /// Copies the mapped pixels into buffer, which the caller owns and keeps alive while this
    /// frame (or a copy of it) is read; the buffer keeps its allocation when its size fits.
    void copyFrameData(QByteArray &buffer);

    /// Pixel formats the reader cannot take directly; they are read from a grey image.
    bool needsConversion() const;
    /// Makes the grey image from the video frame (mapping it if need be; with Qt 6 decoding JPEG,
    /// converting 10-bit luma, or drawing a texture); a null image when that fails.
    void convertToImage();
    /// Whether convertToImage() made a grey image.
    bool hasImage() const;

    /// Whether the frame's rows run bottom up.
    bool isVerticallyFlipped() const;
    /// The symbologies to search the frame for.
    Format::BarcodeFormats formats() const;
    /// How the frame is read; the defaults unless the scanner set others when it arrived.
    ScanOptions options() const;
    /// Sets options().
    void setOptions(const ScanOptions &options);
    /// The video frame's start time in microseconds from the start of the stream; -1 when it
    /// carries none.
    qint64 frameTime() const;

private:
    QVideoFrame m_frame;
    const uchar *m_frameData = nullptr; ///< into the scanner's buffer, not owned
    QImage m_image;                     ///< Format_Grayscale8, or null
    Format::BarcodeFormats m_formats;
    ScanOptions m_options;
    bool m_verticallyFlipped = false;
    int m_frameDataSize = 0;         ///< bytes at m_frameData
    int m_frameDataBytesPerLine = 0; ///< the row stride the frame had when it was copied
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    bool m_textureMapped = false; ///< a texture frame's one mapping has been made
#endif
};

} // namespace Linvar

Q_DECLARE_METATYPE(Linvar::VideoScannerFrame)

#endif
