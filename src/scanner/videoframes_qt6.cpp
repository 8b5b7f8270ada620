// SPDX-License-Identifier: BSD-3-Clause
#include "pixellayout_p.h"
#include "videoframes.h"
#include "videoframes_p.h"

#include <QBuffer>

#include <cstring>

// Qt 6 frames are Qt's own memory, written plane by plane in the byte order the format's name
// spells (32-bit RGB formats included).

namespace Linvar {

namespace {

using Pixel = QVideoFrameFormat::PixelFormat;

// Bytes of one 32-bit RGB pixel in memory order, for the formats named that way.
bool rgbOrder(Pixel format, const char **order)
{
    switch (format) {
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
        *order = "ARGB";
        return true;
    case QVideoFrameFormat::Format_XRGB8888:
        *order = "XRGB";
        return true;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
        *order = "BGRA";
        return true;
    case QVideoFrameFormat::Format_BGRX8888:
        *order = "BGRX";
        return true;
    case QVideoFrameFormat::Format_ABGR8888:
        *order = "ABGR";
        return true;
    case QVideoFrameFormat::Format_XBGR8888:
        *order = "XBGR";
        return true;
    case QVideoFrameFormat::Format_RGBA8888:
        *order = "RGBA";
        return true;
    case QVideoFrameFormat::Format_RGBX8888:
        *order = "RGBX";
        return true;
    default:
        return false;
    }
}

// How the first plane of a YUV format holds its luma: bytes per sample group, where Y lies in it,
// and what the other bytes of the group hold.
struct PackedLuma {
    int groupBytes;         // bytes of one pixel's share of the plane
    int lumaOffset;         // Y byte (8-bit) or first byte of the Y sample (16-bit)
    int lumaBytes;          // 1, or 2 for 16-bit samples
    int shift;              // 16-bit samples: the left shift of the 8-bit value
    const char *otherBytes; // fill of the other bytes of the group: 'a' opaque, 'c' neutral chroma
};

bool packedLuma(Pixel format, PackedLuma *luma)
{
    switch (format) {
    case QVideoFrameFormat::Format_AYUV:
    case QVideoFrameFormat::Format_AYUV_Premultiplied:
        *luma = {4, 1, 1, 0, "a.cc"};
        return true;
    case QVideoFrameFormat::Format_UYVY:
        *luma = {2, 1, 1, 0, "c."};
        return true;
    case QVideoFrameFormat::Format_YUYV:
        *luma = {2, 0, 1, 0, ".c"};
        return true;
    case QVideoFrameFormat::Format_Y16:
    case QVideoFrameFormat::Format_P010:
    case QVideoFrameFormat::Format_P016:
        *luma = {2, 0, 2, 8, ".."};
        return true;
    case QVideoFrameFormat::Format_YUV420P10:
        *luma = {2, 0, 2, 2, ".."};
        return true;
    default:
        // One Y byte a pixel in the first plane: the planar and semi-planar formats and Y8.
        *luma = {1, 0, 1, 0, "."};
        return format != QVideoFrameFormat::Format_Jpeg && format != QVideoFrameFormat::Format_SamplerExternalOES
            && format != QVideoFrameFormat::Format_SamplerRect && format != QVideoFrameFormat::Format_Invalid;
    }
}

// The fill of chroma planes: neutral, and for 16-bit formats neutral in the sample's own scale.
void fillChroma(uchar *plane, int size, Pixel format)
{
    if (format == QVideoFrameFormat::Format_P010 || format == QVideoFrameFormat::Format_P016) {
        for (int i = 0; i + 1 < size; i += 2) {
            plane[i] = 0x00;
            plane[i + 1] = 0x80;
        }
    } else if (format == QVideoFrameFormat::Format_YUV420P10) {
        for (int i = 0; i + 1 < size; i += 2) {
            plane[i] = 0x00; // 512 of 1023
            plane[i + 1] = 0x02;
        }
    } else {
        std::memset(plane, 0x80, size_t(size));
    }
}

void writeRow(uchar *row, const QImage &grey, const QImage &rgb, int y, Pixel format)
{
    const char *order = nullptr;
    if (rgbOrder(format, &order)) {
        const QRgb *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            for (int i = 0; i < 4; ++i) {
                const char c = order[i];
                row[4 * x + i] = uchar(c == 'R'       ? qRed(pixels[x])
                                           : c == 'G' ? qGreen(pixels[x])
                                           : c == 'B' ? qBlue(pixels[x])
                                                      : 0xff);
            }
        }
        return;
    }
    PackedLuma luma;
    packedLuma(format, &luma);
    const uchar *values = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) {
        uchar *group = row + x * luma.groupBytes;
        for (int i = 0; i < luma.groupBytes; ++i) {
            const char c = luma.otherBytes[i];
            if (c == 'a')
                group[i] = 0xff;
            else if (c == 'c')
                group[i] = 0x80;
        }
        if (luma.lumaBytes == 1) {
            group[luma.lumaOffset] = values[x];
        } else {
            const quint16 sample = quint16(values[x] << luma.shift);
            group[luma.lumaOffset] = uchar(sample & 0xff); // little-endian
            group[luma.lumaOffset + 1] = uchar(sample >> 8);
        }
    }
}

} // namespace

QVideoFrame VideoFramesPrivate::fromImage(const QImage &image, VideoFrames::PixelFormat pixelFormat, bool bottomToTop)
{
    if (image.isNull() || !PixelLayouts::find(pixelFormat))
        return QVideoFrame();
    QVideoFrameFormat format(image.size(), pixelFormat);
    format.setScanLineDirection(bottomToTop ? QVideoFrameFormat::BottomToTop : QVideoFrameFormat::TopToBottom);
    QVideoFrame frame(format);
    if (!frame.map(QVideoFrame::WriteOnly))
        return QVideoFrame();

    if (pixelFormat == QVideoFrameFormat::Format_Jpeg) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        const QImage stored = bottomToTop ? image.mirrored(false, true) : image;
        stored.save(&buffer, "JPG", 95);
        if (jpeg.size() > frame.mappedBytes(0)) {
            frame.unmap();
            return QVideoFrame();
        }
        std::memset(frame.bits(0), 0, size_t(frame.mappedBytes(0)));
        std::memcpy(frame.bits(0), jpeg.constData(), size_t(jpeg.size()));
        frame.unmap();
        return frame;
    }

    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int height = image.height();
    const char *order = nullptr;
    PackedLuma luma;
    const int rowBytes = rgbOrder(pixelFormat, &order) ? 4 * image.width()
        : packedLuma(pixelFormat, &luma)               ? luma.groupBytes * image.width()
                                                       : -1;
    if (rowBytes < 0 || frame.bytesPerLine(0) < rowBytes || frame.mappedBytes(0) < frame.bytesPerLine(0) * height) {
        frame.unmap();
        return QVideoFrame();
    }
    for (int y = 0; y < height; ++y) {
        const int storedRow = bottomToTop ? height - 1 - y : y;
        writeRow(frame.bits(0) + qint64(storedRow) * frame.bytesPerLine(0), grey, rgb, y, pixelFormat);
    }
    for (int plane = 1; plane < frame.planeCount(); ++plane)
        fillChroma(frame.bits(plane), frame.mappedBytes(plane), pixelFormat);
    frame.unmap();
    return frame;
}

QVideoFrame VideoFrames::fromImage(const QImage &image, PixelFormat pixelFormat)
{
    return VideoFramesPrivate::fromImage(image, pixelFormat, false);
}

} // namespace Linvar
