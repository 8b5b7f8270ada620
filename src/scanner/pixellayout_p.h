// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_PIXELLAYOUT_P_H
#define LINVAR_SCANNER_PIXELLAYOUT_P_H

#include "readerimage_p.h"

#include <QVideoFrame>
#include <QtGlobal>
#if QT_VERSION_MAJOR >= 6
#include <QVideoFrameFormat>
#endif

namespace Linvar {

// The pixel format enumeration of the Qt version built against: Qt 6 moved it to the frame format.
#if QT_VERSION_MAJOR >= 6
using VideoPixelFormat = QVideoFrameFormat::PixelFormat;
#else
using VideoPixelFormat = QVideoFrame::PixelFormat;
#endif

// How the planes after the first one are laid out, for rows of bytesPerLine bytes and height
// rows; only their size matters here, since only the first plane is ever read.
enum class ChromaPlanes {
    None,         // packed formats, Y8, Y16
    HalfRowsHalf, // YUV420P, YV12: two planes of bytesPerLine / 2 bytes by (height + 1) / 2 rows
    FullRowsHalf, // NV12, NV21, IMC2, IMC4: bytesPerLine bytes by (height + 1) / 2 rows in all
    FullRowsFull, // IMC1, IMC3, YUV422P: bytesPerLine bytes by height rows in all
};
// Qt 6's P010 and P016 interleave their 16-bit chroma as NV12 does its bytes (FullRowsHalf), and
// YUV420P10 halves its planes as YUV420P does (HalfRowsHalf).

// Everything the scanner, its tool and its tests know about one video pixel format.
struct PixelLayout {
    VideoPixelFormat pixelFormat;
    const char *name;  // the enumerator without "Format_"
    int bytesPerPixel; // in the first plane, 1 to 4; 0 for formats without rows (JPEG, raw)
    int sampleOffset;  // bytes from the start of a pixel to the first byte read
    int pixelStride;   // bytes from one pixel read to the next
    // The reader's view of a pixel in memory. 32-bit RGB formats are native words, named from
    // their most significant byte, so their byte order is the machine's.
    PixelComponents littleEndian;
    PixelComponents bigEndian;
    bool converted; // read from a grey image that Qt converts the frame to
    ChromaPlanes chroma;

    constexpr PixelComponents components() const
    {
        return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? littleEndian : bigEndian;
    }
    // The first plane is luminance and is all that is read, of a frame with more planes.
    constexpr bool luminanceFirst() const { return chroma != ChromaPlanes::None; }
};

namespace PixelLayouts {

using C = PixelComponents;
using P = ChromaPlanes;

#if QT_VERSION_MAJOR >= 6
using F = QVideoFrameFormat;

// Qt 6 names its packed formats in the order of their bytes in memory, whatever the machine.
// 16-bit luma is read by its high byte; P010 keeps its ten bits at the top of the sample,
// YUV420P10 at the bottom, so only the first is read in place. Textures of the sampler formats
// are only read through the grey image Qt draws of them.
constexpr PixelLayout Table[] = {
    {F::Format_ARGB8888, "ARGB8888", 4, 0, 4, C::XRGB, C::XRGB, false, P::None},
    {F::Format_ARGB8888_Premultiplied, "ARGB8888_Premultiplied", 4, 0, 4, C::XRGB, C::XRGB, false, P::None},
    {F::Format_XRGB8888, "XRGB8888", 4, 0, 4, C::XRGB, C::XRGB, false, P::None},
    {F::Format_BGRA8888, "BGRA8888", 4, 0, 4, C::BGRX, C::BGRX, false, P::None},
    {F::Format_BGRA8888_Premultiplied, "BGRA8888_Premultiplied", 4, 0, 4, C::BGRX, C::BGRX, false, P::None},
    {F::Format_BGRX8888, "BGRX8888", 4, 0, 4, C::BGRX, C::BGRX, false, P::None},
    {F::Format_ABGR8888, "ABGR8888", 4, 0, 4, C::XBGR, C::XBGR, false, P::None},
    {F::Format_XBGR8888, "XBGR8888", 4, 0, 4, C::XBGR, C::XBGR, false, P::None},
    {F::Format_RGBA8888, "RGBA8888", 4, 0, 4, C::RGBX, C::RGBX, false, P::None},
    {F::Format_RGBX8888, "RGBX8888", 4, 0, 4, C::RGBX, C::RGBX, false, P::None},
    {F::Format_AYUV, "AYUV", 4, 1, 4, C::Lum, C::Lum, false, P::None},
    {F::Format_AYUV_Premultiplied, "AYUV_Premultiplied", 4, 1, 4, C::Lum, C::Lum, false, P::None},
    {F::Format_YUV420P, "YUV420P", 1, 0, 1, C::Lum, C::Lum, false, P::HalfRowsHalf},
    {F::Format_YUV422P, "YUV422P", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsFull},
    {F::Format_YV12, "YV12", 1, 0, 1, C::Lum, C::Lum, false, P::HalfRowsHalf},
    {F::Format_UYVY, "UYVY", 2, 1, 2, C::Lum, C::Lum, false, P::None},
    {F::Format_YUYV, "YUYV", 2, 0, 2, C::Lum, C::Lum, false, P::None},
    {F::Format_NV12, "NV12", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsHalf},
    {F::Format_NV21, "NV21", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsHalf},
    {F::Format_IMC1, "IMC1", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsFull},
    {F::Format_IMC2, "IMC2", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsHalf},
    {F::Format_IMC3, "IMC3", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsFull},
    {F::Format_IMC4, "IMC4", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsHalf},
    {F::Format_Y8, "Y8", 1, 0, 1, C::Lum, C::Lum, false, P::None},
    {F::Format_Y16, "Y16", 2, 1, 2, C::Lum, C::Lum, false, P::None},
    {F::Format_P010, "P010", 2, 1, 2, C::Lum, C::Lum, false, P::FullRowsHalf},
    {F::Format_P016, "P016", 2, 1, 2, C::Lum, C::Lum, false, P::FullRowsHalf},
    {F::Format_YUV420P10, "YUV420P10", 2, 0, 1, C::Lum, C::Lum, true, P::HalfRowsHalf},
    {F::Format_Jpeg, "Jpeg", 0, 0, 1, C::Lum, C::Lum, true, P::None},
    {F::Format_SamplerExternalOES, "SamplerExternalOES", 0, 0, 1, C::Lum, C::Lum, true, P::None},
    {F::Format_SamplerRect, "SamplerRect", 0, 0, 1, C::Lum, C::Lum, true, P::None},
};
static_assert(sizeof(Table) / sizeof(Table[0]) == F::NPixelFormats - 1,
              "every Qt 6 pixel format but Format_Invalid, once");
#else
using F = QVideoFrame;

// Qt 5: packed RGB formats are read in colour, YUV formats by their Y bytes only, the others from
// the grey image of QVideoFrame::image(). Bytes per pixel are those of the format definitions.
constexpr PixelLayout Table[] = {
    {F::Format_ARGB32, "ARGB32", 4, 0, 4, C::BGRX, C::XRGB, false, P::None},
    {F::Format_ARGB32_Premultiplied, "ARGB32_Premultiplied", 4, 0, 4, C::BGRX, C::XRGB, false, P::None},
    {F::Format_RGB32, "RGB32", 4, 0, 4, C::BGRX, C::XRGB, false, P::None},
    {F::Format_RGB24, "RGB24", 3, 0, 3, C::RGB, C::RGB, false, P::None},
    {F::Format_RGB565, "RGB565", 2, 0, 1, C::Lum, C::Lum, true, P::None},
    {F::Format_RGB555, "RGB555", 2, 0, 1, C::Lum, C::Lum, true, P::None},
    {F::Format_ARGB8565_Premultiplied, "ARGB8565_Premultiplied", 3, 0, 1, C::Lum, C::Lum, true, P::None},
    {F::Format_BGRA32, "BGRA32", 4, 0, 4, C::XRGB, C::BGRX, false, P::None},
    {F::Format_BGRA32_Premultiplied, "BGRA32_Premultiplied", 4, 0, 4, C::XRGB, C::BGRX, false, P::None},
    {F::Format_BGR32, "BGR32", 4, 0, 4, C::XRGB, C::BGRX, false, P::None},
    {F::Format_BGR24, "BGR24", 3, 0, 3, C::BGR, C::BGR, false, P::None},
    {F::Format_BGR565, "BGR565", 2, 0, 1, C::Lum, C::Lum, true, P::None},
    {F::Format_BGR555, "BGR555", 2, 0, 1, C::Lum, C::Lum, true, P::None},
    {F::Format_BGRA5658_Premultiplied, "BGRA5658_Premultiplied", 3, 0, 1, C::Lum, C::Lum, true, P::None},
    {F::Format_AYUV444, "AYUV444", 4, 1, 4, C::Lum, C::Lum, false, P::None},
    {F::Format_AYUV444_Premultiplied, "AYUV444_Premultiplied", 4, 1, 4, C::Lum, C::Lum, false, P::None},
    {F::Format_YUV444, "YUV444", 3, 0, 3, C::Lum, C::Lum, false, P::None},
    {F::Format_YUV420P, "YUV420P", 1, 0, 1, C::Lum, C::Lum, false, P::HalfRowsHalf},
    {F::Format_YV12, "YV12", 1, 0, 1, C::Lum, C::Lum, false, P::HalfRowsHalf},
    {F::Format_UYVY, "UYVY", 2, 1, 2, C::Lum, C::Lum, false, P::None},
    {F::Format_YUYV, "YUYV", 2, 0, 2, C::Lum, C::Lum, false, P::None},
    {F::Format_NV12, "NV12", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsHalf},
    {F::Format_NV21, "NV21", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsHalf},
    {F::Format_IMC1, "IMC1", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsFull},
    {F::Format_IMC2, "IMC2", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsHalf},
    {F::Format_IMC3, "IMC3", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsFull},
    {F::Format_IMC4, "IMC4", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsHalf},
    {F::Format_Y8, "Y8", 1, 0, 1, C::Lum, C::Lum, false, P::None},
    // The high byte of each little-endian sample.
    {F::Format_Y16, "Y16", 2, 1, 2, C::Lum, C::Lum, false, P::None},
    {F::Format_Jpeg, "Jpeg", 0, 0, 1, C::Lum, C::Lum, true, P::None},
    {F::Format_CameraRaw, "CameraRaw", 0, 0, 1, C::Lum, C::Lum, true, P::None},
    {F::Format_AdobeDng, "AdobeDng", 0, 0, 1, C::Lum, C::Lum, true, P::None},
    {F::Format_ABGR32, "ABGR32", 4, 0, 4, C::RGBX, C::XBGR, false, P::None},
    {F::Format_YUV422P, "YUV422P", 1, 0, 1, C::Lum, C::Lum, false, P::FullRowsFull},
    {F::Format_User, "User", 0, 0, 1, C::Lum, C::Lum, true, P::None},
};
static_assert(sizeof(Table) / sizeof(Table[0]) == 35, "every pixel format the scanner reads, once");
#endif

// The layout of pixelFormat, or null for a format that is not scanned.
inline const PixelLayout *find(VideoPixelFormat pixelFormat)
{
    for (const PixelLayout &layout : Table) {
        if (layout.pixelFormat == pixelFormat)
            return &layout;
    }
    return nullptr;
}

} // namespace PixelLayouts
} // namespace Linvar

#endif
