/*
 * Turns a QImage into a Qt 5 video frame held in ordinary memory, for any pixel format in a fixed
 * table. The image is flipped if asked, its stride worked out, its pixels encoded row by row, the
 * result optionally cut short, and the bytes wrapped in a buffer that the frame then owns. That
 * buffer also records how it is used: it counts map and unmap calls and can refuse to be mapped.
 * One bytes-per-pixel table serves both the stride and the encoder, so a format added to one
 * switch has to match the others.
 */
#include "framebuilder.h"

#include <QBuffer>
#include <QPainter>

#include <cstring>

namespace FrameBuilder {

MemoryVideoBuffer::MemoryVideoBuffer(const QByteArray &data, int bytesPerLine, HandleType handleType, bool mappable)
    : QAbstractVideoBuffer(handleType)
    , m_data(data.cbegin(), data.cend())
    , m_bytesPerLine(bytesPerLine)
    , m_mappable(mappable)
{
}

QAbstractVideoBuffer::MapMode MemoryVideoBuffer::mapMode() const
{
    return m_mapMode;
}

// Each call is counted and m_mapped, when set, is released before the checks below, so a refused
// attempt is seen too.
uchar *MemoryVideoBuffer::map(MapMode mode, int *numBytes, int *bytesPerLine)
{
    ++m_mapCount;
    if (m_mapped)
        m_mapped->release();
    // A second map without an unmap in between is refused like an unmappable buffer; on refusal
    // numBytes and bytesPerLine are left untouched.
    if (!m_mappable || m_mapMode != NotMapped || mode == NotMapped)
        return nullptr;
    m_mapMode = mode;
    *numBytes = int(m_data.size());
    *bytesPerLine = m_bytesPerLine;
    // A non-null pointer even for an empty buffer, as a driver would hand out.
    static uchar empty = 0;
    return m_data.empty() ? &empty : m_data.data();
}

// Calls are counted whether or not the buffer was mapped. Since refused maps count as well, the
// two counters match only if each map call, refused or not, was followed by an unmap.
void MemoryVideoBuffer::unmap()
{
    ++m_unmapCount;
    m_mapMode = NotMapped;
}

QVariant MemoryVideoBuffer::handle() const
{
    // Texture frames get a valid variant holding 0, all others an invalid one, so the two cases
    // can be told apart by the variant alone.
    return handleType() == GLTextureHandle ? QVariant(0u) : QVariant();
}

// Built on the first call and kept for the whole run, so references to it and to its entries stay
// valid. Format_Invalid has no entry because pixelFormatFromName returns it for "not found".
const QList<PixelFormatName> &pixelFormats()
{
    static const QList<PixelFormatName> formats = {
        {QVideoFrame::Format_ARGB32, "ARGB32"},
        {QVideoFrame::Format_ARGB32_Premultiplied, "ARGB32_Premultiplied"},
        {QVideoFrame::Format_RGB32, "RGB32"},
        {QVideoFrame::Format_RGB24, "RGB24"},
        {QVideoFrame::Format_RGB565, "RGB565"},
        {QVideoFrame::Format_RGB555, "RGB555"},
        {QVideoFrame::Format_ARGB8565_Premultiplied, "ARGB8565_Premultiplied"},
        {QVideoFrame::Format_BGRA32, "BGRA32"},
        {QVideoFrame::Format_BGRA32_Premultiplied, "BGRA32_Premultiplied"},
        {QVideoFrame::Format_BGR32, "BGR32"},
        {QVideoFrame::Format_BGR24, "BGR24"},
        {QVideoFrame::Format_BGR565, "BGR565"},
        {QVideoFrame::Format_BGR555, "BGR555"},
        {QVideoFrame::Format_BGRA5658_Premultiplied, "BGRA5658_Premultiplied"},
        {QVideoFrame::Format_AYUV444, "AYUV444"},
        {QVideoFrame::Format_AYUV444_Premultiplied, "AYUV444_Premultiplied"},
        {QVideoFrame::Format_YUV444, "YUV444"},
        {QVideoFrame::Format_YUV420P, "YUV420P"},
        {QVideoFrame::Format_YV12, "YV12"},
        {QVideoFrame::Format_UYVY, "UYVY"},
        {QVideoFrame::Format_YUYV, "YUYV"},
        {QVideoFrame::Format_NV12, "NV12"},
        {QVideoFrame::Format_NV21, "NV21"},
        {QVideoFrame::Format_IMC1, "IMC1"},
        {QVideoFrame::Format_IMC2, "IMC2"},
        {QVideoFrame::Format_IMC3, "IMC3"},
        {QVideoFrame::Format_IMC4, "IMC4"},
        {QVideoFrame::Format_Y8, "Y8"},
        {QVideoFrame::Format_Y16, "Y16"},
        {QVideoFrame::Format_Jpeg, "Jpeg"},
        {QVideoFrame::Format_CameraRaw, "CameraRaw"},
        {QVideoFrame::Format_AdobeDng, "AdobeDng"},
        {QVideoFrame::Format_ABGR32, "ABGR32"},
        {QVideoFrame::Format_YUV422P, "YUV422P"},
        {QVideoFrame::Format_User, "User"},
    };
    return formats;
}

QVideoFrame::PixelFormat pixelFormatFromName(const QString &name)
{
    for (const PixelFormatName &entry : pixelFormats()) {
        // The match is exact and case-sensitive: "NV12" is found, "nv12" gives Format_Invalid.
        if (name == QLatin1String(entry.name))
            return entry.format;
    }
    return QVideoFrame::Format_Invalid;
}

QString pixelFormatName(QVideoFrame::PixelFormat format)
{
    for (const PixelFormatName &entry : pixelFormats()) {
        if (entry.format == format)
            return QLatin1String(entry.name);
    }
    // Formats without an entry come out as their number, which pixelFormatFromName does not read
    // back.
    return QString::number(int(format));
}

namespace {

// Bytes a pixel takes in the first plane; 0 for formats without rows (JPEG).
int bytesPerPixel(QVideoFrame::PixelFormat format)
{
    switch (format) {
    case QVideoFrame::Format_ARGB32:
    case QVideoFrame::Format_ARGB32_Premultiplied:
    case QVideoFrame::Format_RGB32:
    case QVideoFrame::Format_BGRA32:
    case QVideoFrame::Format_BGRA32_Premultiplied:
    case QVideoFrame::Format_BGR32:
    case QVideoFrame::Format_ABGR32:
    case QVideoFrame::Format_AYUV444:
    case QVideoFrame::Format_AYUV444_Premultiplied:
        return 4;
    case QVideoFrame::Format_RGB24:
    case QVideoFrame::Format_BGR24:
    case QVideoFrame::Format_YUV444:
    case QVideoFrame::Format_ARGB8565_Premultiplied:
    case QVideoFrame::Format_BGRA5658_Premultiplied:
        return 3;
    case QVideoFrame::Format_RGB565:
    case QVideoFrame::Format_RGB555:
    case QVideoFrame::Format_BGR565:
    case QVideoFrame::Format_BGR555:
    case QVideoFrame::Format_UYVY:
    case QVideoFrame::Format_YUYV:
    case QVideoFrame::Format_Y16:
        return 2;
    case QVideoFrame::Format_Jpeg:
        return 0;
    // Planar and semi-planar formats land here with their one-byte luminance plane, as do Y8 and
    // the formats this file has no layout for.
    default:
        return 1;
    }
}

// Bytes of the planes after the first, for rows of bytesPerLine bytes.
qsizetype chromaBytes(QVideoFrame::PixelFormat format, int bytesPerLine, int height)
{
    switch (format) {
    case QVideoFrame::Format_YUV420P:
    case QVideoFrame::Format_YV12:
        // Two planes of half-length rows, the row count rounded up for odd heights: 10 bytes a
        // line and 5 rows give 2 * 5 * 3 = 30. The cast comes before the multiplication so that it
        // is not done in int.
        return 2 * qsizetype(bytesPerLine / 2) * ((height + 1) / 2);
    case QVideoFrame::Format_NV12:
    case QVideoFrame::Format_NV21:
    case QVideoFrame::Format_IMC2:
    case QVideoFrame::Format_IMC4:
        return qsizetype(bytesPerLine) * ((height + 1) / 2);
    case QVideoFrame::Format_IMC1:
    case QVideoFrame::Format_IMC3:
    case QVideoFrame::Format_YUV422P:
        return qsizetype(bytesPerLine) * height;
    default:
        return 0;
    }
}

// The bytes of one pixel of colour rgb and luminance y, in the order the format's name spells.
void writePixel(uchar *out, QVideoFrame::PixelFormat format, QRgb rgb, uchar y)
{
    const uchar a = uchar(qAlpha(rgb)), r = uchar(qRed(rgb)), g = uchar(qGreen(rgb)), b = uchar(qBlue(rgb));
    // The zero point of both U and V. As the two are equal, packed formats need not track which of
    // them a pixel carries.
    const uchar chroma = 128;
    auto put = [out](std::initializer_list<uchar> bytes) { std::copy(bytes.begin(), bytes.end(), out); };
    // Little-endian 16-bit words; after the alpha byte for ARGB8565.
    const int at = format == QVideoFrame::Format_ARGB8565_Premultiplied ? 1 : 0;
    auto put16 = [out, at](quint16 value) { out[at] = uchar(value); out[at + 1] = uchar(value >> 8); };
    // The 32-bit RGB formats are native words, named from the most significant byte.
    auto putWord = [out](uchar b3, uchar b2, uchar b1, uchar b0) {
        // The cast of b3 keeps a value of 128 or more from being shifted into the sign bit of an
        // int. The word is copied with memcpy because row padding can leave out unaligned; on a
        // little-endian machine ARGB32 ends up as b, g, r, a.
        const quint32 word = quint32(b3) << 24 | quint32(b2) << 16 | quint32(b1) << 8 | b0;
        std::memcpy(out, &word, sizeof word);
    };
    // Plain and premultiplied variants share a case: at alpha 255 their colour values are the
    // same.
    switch (format) {
    case QVideoFrame::Format_ARGB32:
    case QVideoFrame::Format_ARGB32_Premultiplied:
    case QVideoFrame::Format_RGB32: putWord(a, r, g, b); break;
    case QVideoFrame::Format_RGB24: put({r, g, b}); break;
    case QVideoFrame::Format_BGRA32:
    case QVideoFrame::Format_BGRA32_Premultiplied:
    case QVideoFrame::Format_BGR32: putWord(b, g, r, a); break;
    case QVideoFrame::Format_BGR24: put({b, g, r}); break;
    case QVideoFrame::Format_ABGR32: putWord(a, b, g, r); break;
    case QVideoFrame::Format_AYUV444:
    case QVideoFrame::Format_AYUV444_Premultiplied: put({a, y, chroma, chroma}); break;
    case QVideoFrame::Format_YUV444: put({y, chroma, chroma}); break;
    case QVideoFrame::Format_UYVY: put({chroma, y}); break;
    case QVideoFrame::Format_YUYV: put({y, chroma}); break;
    // The luminance is the high byte of a little-endian word, so 255 becomes 0xFF5A. The low byte
    // is the same for every pixel, so a reader that takes the wrong byte sees a flat area and no
    // symbol.
    case QVideoFrame::Format_Y16: put({0x5a, y}); break;
    // Pure red gives 31 << 11 = 0xF800, stored as 00 F8.
    case QVideoFrame::Format_RGB565: put16(quint16((r >> 3) << 11 | (g >> 2) << 5 | b >> 3)); break;
    case QVideoFrame::Format_BGR565: put16(quint16((b >> 3) << 11 | (g >> 2) << 5 | r >> 3)); break;
    // Green loses a bit compared with 565 and the top bit stays clear: white is 0x7FFF.
    case QVideoFrame::Format_RGB555: put16(quint16((r >> 3) << 10 | (g >> 3) << 5 | b >> 3)); break;
    case QVideoFrame::Format_BGR555: put16(quint16((b >> 3) << 10 | (g >> 3) << 5 | r >> 3)); break;
    case QVideoFrame::Format_ARGB8565_Premultiplied:
        out[0] = a;
        put16(quint16((r >> 3) << 11 | (g >> 2) << 5 | b >> 3));
        break;
    case QVideoFrame::Format_BGRA5658_Premultiplied:
        put16(quint16((b >> 3) << 11 | (g >> 2) << 5 | r >> 3));
        out[2] = a;
        break;
    default: *out = y; break;
    }
}

QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    // 100 is the least lossy quality. If the image cannot be written, as with a null image, the
    // array stays empty.
    image.save(&device, "JPG", 100);
    return bytes;
}

} // namespace

// The result is 0 for JPEG, which makeFrame takes as the sign that there are no rows to pad.
int minimumBytesPerLine(QVideoFrame::PixelFormat pixelFormat, int width)
{
    return bytesPerPixel(pixelFormat) * width;
}

QByteArray pixelBytes(const QImage &image, QVideoFrame::PixelFormat pixelFormat, int bytesPerLine)
{
    // Gives 32-bit, non-premultiplied pixels whatever the source format, which the cast to QRgb
    // below relies on.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    if (pixelFormat == QVideoFrame::Format_Jpeg)
        return jpegBytes(argb);
    const int pixelSize = bytesPerPixel(pixelFormat);
    // A stride below the minimum is raised to it, or neighbouring rows would overlap and the last
    // would run past its plane. For RGB24 at width 10, passing 0 gives 30.
    bytesPerLine = qMax(bytesPerLine, minimumBytesPerLine(pixelFormat, argb.width()));
    const qsizetype planeBytes = qsizetype(bytesPerLine) * argb.height();
    // Padding stays black, so rows read with the wrong stride shear the symbol.
    QByteArray bytes(planeBytes, '\0');
    // The chroma planes are finished here with the neutral value; the loop below writes the first
    // plane only.
    bytes.append(chromaBytes(pixelFormat, bytesPerLine, argb.height()), char(128));
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *row = reinterpret_cast<uchar *>(bytes.data()) + qsizetype(y) * bytesPerLine;
        for (int x = 0; x < argb.width(); ++x)
            writePixel(row + x * pixelSize, pixelFormat, line[x], uchar(qGray(line[x])));
    }
    return bytes;
}

QVideoFrame makeFrame(const QImage &image, QVideoFrame::PixelFormat pixelFormat, const Options &options,
                      MemoryVideoBuffer **buffer)
{
    // Mirrors top to bottom only. Nothing is set on the frame to say that its rows are upside
    // down.
    const QImage stored = options.flipped ? image.mirrored(false, true) : image;
    const int minimum = minimumBytesPerLine(pixelFormat, stored.width());
    // RGB24 at width 100 with a padding of 4 gives 304 bytes a line; JPEG keeps 0 and ignores the
    // padding.
    const int bytesPerLine = minimum ? minimum + options.rowPadding : 0;
    QByteArray bytes = pixelBytes(stored, pixelFormat, bytesPerLine);
    // A negative value keeps everything and 0 leaves an empty buffer. Size and stride stay as they
    // were, so the frame then announces more rows than its memory holds.
    if (options.truncatedTo >= 0)
        bytes.truncate(options.truncatedTo);
    // The QVideoFrame takes ownership, so the pointer handed out through buffer must not be
    // deleted and is good only while the frame or a copy of it lives.
    auto *memory = new MemoryVideoBuffer(bytes, bytesPerLine, options.handleType, options.mappable);
    if (buffer)
        *buffer = memory;
    return QVideoFrame(memory, stored.size(), pixelFormat);
}

QImage placed(const QImage &image, const QSize &canvasSize, const QPoint &position)
{
    QImage canvas(canvasSize, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so the fill must come before painting. Parts of image
    // outside the canvas are clipped, and transparent pixels show this white.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(position, image);
    return canvas;
}

} // namespace FrameBuilder
