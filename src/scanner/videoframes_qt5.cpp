// SPDX-License-Identifier: BSD-3-Clause
#include "pixellayout_p.h"
#include "videoframes.h"
#include "videoframes_p.h"

#include <QAbstractVideoBuffer>
#include <QBuffer>

#include <algorithm>
#include <vector>

// Qt 5 frames wrap a buffer of the library's own, laid out as the pixel format definitions say.

namespace Linvar {

namespace {

// Bytes a pixel takes in the first plane; 0 for JPEG, which has no rows. Raw and user frames
// have no layout of their own, and get one grey byte a pixel.
int bytesPerPixel(QVideoFrame::PixelFormat format)
{
    const Linvar::PixelLayout *layout = Linvar::PixelLayouts::find(format);
    if (layout && layout->bytesPerPixel)
        return layout->bytesPerPixel;
    return format == QVideoFrame::Format_Jpeg ? 0 : 1;
}

// Bytes of the planes after the first, for rows of bytesPerLine bytes.
qsizetype chromaBytes(QVideoFrame::PixelFormat format, int bytesPerLine, int height)
{
    const Linvar::PixelLayout *layout = Linvar::PixelLayouts::find(format);
    switch (layout ? layout->chroma : Linvar::ChromaPlanes::None) {
    case Linvar::ChromaPlanes::HalfRowsHalf:
        return 2 * qsizetype(bytesPerLine / 2) * ((height + 1) / 2);
    case Linvar::ChromaPlanes::FullRowsHalf:
        return qsizetype(bytesPerLine) * ((height + 1) / 2);
    case Linvar::ChromaPlanes::FullRowsFull:
        return qsizetype(bytesPerLine) * height;
    case Linvar::ChromaPlanes::None:
        break;
    }
    return 0;
}

// The colour bytes of one pixel in memory order, alpha taking the place of X.
void writeColour(uchar *out, Linvar::PixelComponents components, QRgb rgb)
{
    const uchar a = uchar(qAlpha(rgb)), r = uchar(qRed(rgb)), g = uchar(qGreen(rgb)), b = uchar(qBlue(rgb));
    auto put = [out](std::initializer_list<uchar> bytes) { std::copy(bytes.begin(), bytes.end(), out); };
    using C = Linvar::PixelComponents;
    switch (components) {
    case C::RGB:
        put({r, g, b});
        break;
    case C::BGR:
        put({b, g, r});
        break;
    case C::RGBX:
        put({r, g, b, a});
        break;
    case C::XRGB:
        put({a, r, g, b});
        break;
    case C::BGRX:
        put({b, g, r, a});
        break;
    case C::XBGR:
        put({a, b, g, r});
        break;
    case C::Lum:
        break;
    }
}

// The 16- and 24-bit formats that Qt converts, as Qt defines them: little-endian words, after
// the alpha byte for ARGB8565 and before it for BGRA5658.
bool writePacked(uchar *out, QVideoFrame::PixelFormat format, QRgb rgb)
{
    const uchar a = uchar(qAlpha(rgb)), r = uchar(qRed(rgb)), g = uchar(qGreen(rgb)), b = uchar(qBlue(rgb));
    const int at = format == QVideoFrame::Format_ARGB8565_Premultiplied ? 1 : 0;
    auto put16 = [out, at](quint16 value) {
        out[at] = uchar(value);
        out[at + 1] = uchar(value >> 8);
    };
    switch (format) {
    case QVideoFrame::Format_RGB565:
        put16(quint16((r >> 3) << 11 | (g >> 2) << 5 | b >> 3));
        return true;
    case QVideoFrame::Format_BGR565:
        put16(quint16((b >> 3) << 11 | (g >> 2) << 5 | r >> 3));
        return true;
    case QVideoFrame::Format_RGB555:
        put16(quint16((r >> 3) << 10 | (g >> 3) << 5 | b >> 3));
        return true;
    case QVideoFrame::Format_BGR555:
        put16(quint16((b >> 3) << 10 | (g >> 3) << 5 | r >> 3));
        return true;
    case QVideoFrame::Format_ARGB8565_Premultiplied:
        out[0] = a;
        put16(quint16((r >> 3) << 11 | (g >> 2) << 5 | b >> 3));
        return true;
    case QVideoFrame::Format_BGRA5658_Premultiplied:
        put16(quint16((b >> 3) << 11 | (g >> 2) << 5 | r >> 3));
        out[2] = a;
        return true;
    default:
        return false;
    }
}

// One pixel of colour rgb and luminance y: in colour where the scanner reads colour, as Qt
// packs it where Qt converts, else the luminance at the byte the scanner reads and neutral
// chroma around it.
void writePixel(uchar *out, QVideoFrame::PixelFormat format, QRgb rgb, uchar y)
{
    const Linvar::PixelLayout *layout = Linvar::PixelLayouts::find(format);
    if (layout && layout->components() != Linvar::PixelComponents::Lum) {
        writeColour(out, layout->components(), rgb);
    } else if (!writePacked(out, format, rgb)) {
        const int size = bytesPerPixel(format);
        std::fill(out, out + size, uchar(128));
        out[layout ? layout->sampleOffset : 0] = y;
    }
}

QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    image.save(&device, "JPG", 100);
    return bytes;
}

// A frame's pixels in plain memory, of exactly their size.
class ImageVideoBuffer : public QAbstractVideoBuffer
{
public:
    ImageVideoBuffer(const QByteArray &data, int bytesPerLine)
        : QAbstractVideoBuffer(NoHandle)
        , m_data(data)
        , m_bytesPerLine(bytesPerLine)
    {
    }

    MapMode mapMode() const override { return m_mapMode; }
    uchar *map(MapMode mode, int *numBytes, int *bytesPerLine) override
    {
        if (m_mapMode != NotMapped || mode == NotMapped)
            return nullptr;
        m_mapMode = mode;
        *numBytes = int(m_data.size());
        *bytesPerLine = m_bytesPerLine;
        // Written to only when mapped for writing, which detaches the bytes.
        return mode & WriteOnly ? reinterpret_cast<uchar *>(m_data.data())
                                : reinterpret_cast<uchar *>(const_cast<char *>(m_data.constData()));
    }
    void unmap() override { m_mapMode = NotMapped; }

private:
    QByteArray m_data;
    const int m_bytesPerLine;
    MapMode m_mapMode = NotMapped;
};

} // namespace

int VideoFramesPrivate::minimumBytesPerLine(VideoFrames::PixelFormat pixelFormat, int width)
{
    return bytesPerPixel(pixelFormat) * width;
}

QByteArray VideoFramesPrivate::pixelBytes(const QImage &image, VideoFrames::PixelFormat pixelFormat, int bytesPerLine)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (pixelFormat == QVideoFrame::Format_Jpeg)
        return jpegBytes(argb);
    const int pixelSize = bytesPerPixel(pixelFormat);
    bytesPerLine = qMax(bytesPerLine, minimumBytesPerLine(pixelFormat, argb.width()));
    const qsizetype planeBytes = qsizetype(bytesPerLine) * argb.height();
    // Padding stays black, so rows read with the wrong stride shear the symbol.
    QByteArray bytes(planeBytes, '\0');
    bytes.append(chromaBytes(pixelFormat, bytesPerLine, argb.height()), char(128));
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *row = reinterpret_cast<uchar *>(bytes.data()) + qsizetype(y) * bytesPerLine;
        for (int x = 0; x < argb.width(); ++x)
            writePixel(row + x * pixelSize, pixelFormat, line[x], uchar(qGray(line[x])));
    }
    return bytes;
}

QVideoFrame VideoFrames::fromImage(const QImage &image, PixelFormat pixelFormat)
{
    if (image.isNull() || !PixelLayouts::find(pixelFormat))
        return QVideoFrame();
    const QByteArray bytes = VideoFramesPrivate::pixelBytes(image, pixelFormat);
    if (bytes.isEmpty())
        return QVideoFrame();
    return QVideoFrame(new ImageVideoBuffer(bytes,
                                            VideoFramesPrivate::minimumBytesPerLine(pixelFormat, image.width())),
                       image.size(), pixelFormat);
}

} // namespace Linvar
