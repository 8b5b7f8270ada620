#ifndef LINVAR_SCANNER_PIXELLAYOUT_P_H
#define LINVAR_SCANNER_PIXELLAYOUT_P_H

#include "readerimage_p.h"

#include <QVideoFrame>
#include <QtGlobal>

namespace Linvar {

// How the planes after the first one are laid out, for rows of bytesPerLine bytes and height
// rows; only their size matters here, since only the first plane is ever read.
enum class ChromaPlanes {
    None,          // packed formats, Y8, Y16
    HalfRowsHalf,  // YUV420P, YV12: two planes of bytesPerLine / 2 bytes by (height + 1) / 2 rows
    FullRowsHalf,  // NV12, NV21, IMC2, IMC4: bytesPerLine bytes by (height + 1) / 2 rows in all
    FullRowsFull,  // IMC1, IMC3, YUV422P: bytesPerLine bytes by height rows in all
};

// Everything the scanner, its tool and its tests know about one video pixel format.
struct PixelLayout {
    QVideoFrame::PixelFormat pixelFormat;
    const char *name;          // the enumerator without "Format_"
    int bytesPerPixel;         // in the first plane, 1 to 4; 0 for formats without rows (JPEG, raw)
    int sampleOffset;          // bytes from the start of a pixel to the first byte read
    int pixelStride;           // bytes from one pixel read to the next
    // The reader's view of a pixel in memory. 32-bit RGB formats are native words, named from
    // their most significant byte, so their byte order is the machine's.
    PixelComponents littleEndian;
    PixelComponents bigEndian;
    bool converted;            // read from a grey image that Qt converts the frame to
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
using F = QVideoFrame;

// Packed RGB formats are read in colour, YUV formats by their Y bytes only, the others from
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

// The layout of pixelFormat, or null for a format that is not scanned.
inline const PixelLayout *find(QVideoFrame::PixelFormat pixelFormat)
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
