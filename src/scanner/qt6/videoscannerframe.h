#ifndef LINVAR_SCANNER_VIDEOSCANNERFRAME_H
#define LINVAR_SCANNER_VIDEOSCANNERFRAME_H

#include "linvarscanner_export.h"
#include "format.h"
#include "scanoptions.h"

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QVideoFrame>
#include <QVideoFrameFormat>

namespace Linvar {

/// One Qt 6 frame on its way from the video sink to the scanner thread, with the scan settings in
/// force when it arrived and, for frames held in textures, a readable copy of its first plane or
/// a grey image of it. bits(), bytesPerLine(), dataSize() and pixelFormat() always describe the
/// same pixels: the copy, else the grey image, else the first plane of the mapped video frame.
class LINVARSCANNER_EXPORT VideoScannerFrame
{
public:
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
    /// The row stride of bits(); 0 while there is nothing to read.
    int bytesPerLine() const;
    /// The video frame's format, or Format_Y8 once the pixels are read from the grey image.
    QVideoFrameFormat::PixelFormat pixelFormat() const;
    /// Bytes readable from bits() on: 0 when there are no pixels to read.
    int dataSize() const;

    /// Maps the video frame read-only, unless there is a copy or an image to read instead; a frame
    /// held in a texture only the first time.
    void map();
    /// Unmaps the video frame if it is mapped.
    void unmap();
    /// Whether the video frame is mapped.
    bool isMapped() const;
    /// The first byte of the pixels to read; null when there are none.
    const uchar *bits() const;

    /// Frames held in textures are read on the thread that delivered them.
    bool copyRequired() const;
    /// The bytes copyFrameData() copies: the mapped first plane's; 0 while the frame is not
    /// mapped.
    int frameDataSize() const;
    /// Copies the mapped first plane into buffer, which the caller owns and keeps alive while this
    /// frame (or a copy of it) is read; the buffer keeps its allocation when its size fits.
    void copyFrameData(QByteArray &buffer);

    /// Pixel formats the reader cannot take directly; they are read from a grey image.
    bool needsConversion() const;
    /// The grey image: decoded (JPEG) or converted (10-bit luma) from a frame in memory, drawn by
    /// Qt from a texture that cannot be mapped; a null image when that fails.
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

private:
    QVideoFrame m_frame;
    const uchar *m_frameData = nullptr; ///< into the scanner's buffer, not owned
    QImage m_image;                      ///< Format_Grayscale8, or null
    Format::BarcodeFormats m_formats;
    ScanOptions m_options;
    bool m_verticallyFlipped = false;
    int m_frameDataSize = 0;             ///< bytes at m_frameData
    int m_frameDataBytesPerLine = 0;     ///< the row stride the first plane had when it was copied
    bool m_textureMapped = false;        ///< a texture frame's one mapping has been made
};

} // namespace Linvar

Q_DECLARE_METATYPE(Linvar::VideoScannerFrame)

#endif
