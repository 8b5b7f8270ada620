// SPDX-License-Identifier: BSD-3-Clause
#include "framebuilder.h"

#if QT_VERSION_MAJOR >= 6

#include "decoder.h"
#include "videoframes_p.h"

#include "barcodefactory.h"
#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>
#include <QVideoSink>

#include <cstring>
#include <memory>

namespace FrameBuilder6 {

using Pixel = QVideoFrameFormat::PixelFormat;

QList<QVideoFrameFormat::PixelFormat> pixelFormats()
{
    QList<Pixel> formats;
    for (int value = QVideoFrameFormat::Format_Invalid + 1; value < QVideoFrameFormat::NPixelFormats; ++value)
        formats << Pixel(value);
    return formats;
}

QVideoFrame makeFrame(const QImage &image, QVideoFrameFormat::PixelFormat pixelFormat, bool bottomToTop)
{
    return Linvar::VideoFramesPrivate::fromImage(image, pixelFormat, bottomToTop);
}

QRect darkRect(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QRect rect;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (row[x] < 128)
                rect |= QRect(x, y, 1, 1);
        }
    }
    return rect;
}

QImage qrCodeScene(const QString &text, const QSize &canvasSize, const QPoint &position, int moduleSize, QRect *symbolRect)
{
    const std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::TypeQRCode));
    barcode->setData(text);
    const QImage symbol = TestSupport::enlarged(*barcode, moduleSize);
    QImage scene(canvasSize, QImage::Format_RGB32);
    scene.fill(Qt::white);
    QPainter(&scene).drawImage(position, symbol);
    if (symbolRect)
        *symbolRect = darkRect(symbol).translated(position);
    return scene;
}

Linvar::ScanResult scanFrame(Linvar::VideoScanner &scanner, QVideoSink &sink, const QVideoFrame &frame)
{
    const Linvar::VideoScannerPrivate *d = Linvar::VideoScannerPrivate::get(&scanner);
    sink.setVideoFrame(frame);
    // The sink hands the frame over on this thread, at once.
    if (!d->m_frameInFlight.load()) {
        QTest::qFail("the scanner took no frame", __FILE__, __LINE__);
        return Linvar::ScanResult();
    }
    // The flag is cleared only when the result has been applied on this thread.
    if (!QTest::qWaitFor([d] { return !d->m_frameInFlight.load(); }, 30000)) {
        QTest::qFail("no result within 30 s", __FILE__, __LINE__);
        return Linvar::ScanResult();
    }
    return scanner.result();
}

} // namespace FrameBuilder6

#else

#include <QBuffer>
#include <QPainter>

#include <cstring>

namespace FrameBuilder {

namespace {

// The planes after the first, for rows of bytesPerLine bytes: none, two of half the rows and
// half the bytes (4:2:0 planar), half the rows at full width in all (4:2:0 semi-planar and the
// IMC2/IMC4 layouts), or the full rows again in all (IMC1/IMC3, 4:2:2 planar).
enum class Chroma { None, HalfRowsHalf, FullRowsHalf, FullRowsFull };

// One pixel format as Qt 5's QVideoFrame documentation defines it, written down here apart
// from the scanner's own table, so that a wrong row there is read against the right bytes.
struct Definition {
    QVideoFrame::PixelFormat format;
    const char *name;
    int bytesPerPixel; // of the first plane; 0 for JPEG, which has no rows
    // The bytes of one pixel in memory order: R, G, B, A (alpha, or 0xff where the format has
    // none), Y (luminance), C (neutral chroma), 0 (a zero low byte). With nativeWord the four
    // letters name a 32-bit word from its most significant byte, stored in the machine's order.
    const char *bytes;
    bool nativeWord;
    Chroma chroma;
};

using F = QVideoFrame;
using C = Chroma;

// Formats Qt converts itself (16-bit RGB, ARGB8565, BGRA5658) are packed by writePacked; raw and
// user frames have no layout of their own and get one grey byte a pixel.
constexpr Definition Definitions[] = {
    {F::Format_ARGB32, "ARGB32", 4, "ARGB", true, C::None}, // 0xAARRGGBB
    {F::Format_ARGB32_Premultiplied, "ARGB32_Premultiplied", 4, "ARGB", true, C::None},
    {F::Format_RGB32, "RGB32", 4, "ARGB", true, C::None}, // 0xffRRGGBB
    {F::Format_RGB24, "RGB24", 3, "RGB", false, C::None},
    {F::Format_RGB565, "RGB565", 2, "", false, C::None},
    {F::Format_RGB555, "RGB555", 2, "", false, C::None},
    {F::Format_ARGB8565_Premultiplied, "ARGB8565_Premultiplied", 3, "", false, C::None},
    {F::Format_BGRA32, "BGRA32", 4, "BGRA", true, C::None}, // 0xBBGGRRAA
    {F::Format_BGRA32_Premultiplied, "BGRA32_Premultiplied", 4, "BGRA", true, C::None},
    {F::Format_BGR32, "BGR32", 4, "BGRA", true, C::None}, // 0xBBGGRRff
    {F::Format_BGR24, "BGR24", 3, "BGR", false, C::None},
    {F::Format_BGR565, "BGR565", 2, "", false, C::None},
    {F::Format_BGR555, "BGR555", 2, "", false, C::None},
    {F::Format_BGRA5658_Premultiplied, "BGRA5658_Premultiplied", 3, "", false, C::None},
    {F::Format_AYUV444, "AYUV444", 4, "AYCC", false, C::None},
    {F::Format_AYUV444_Premultiplied, "AYUV444_Premultiplied", 4, "AYCC", false, C::None},
    {F::Format_YUV444, "YUV444", 3, "YCC", false, C::None},
    {F::Format_YUV420P, "YUV420P", 1, "Y", false, C::HalfRowsHalf},
    {F::Format_YV12, "YV12", 1, "Y", false, C::HalfRowsHalf},
    {F::Format_UYVY, "UYVY", 2, "CY", false, C::None}, // U Y0 V Y1 for two pixels
    {F::Format_YUYV, "YUYV", 2, "YC", false, C::None}, // Y0 U Y1 V
    {F::Format_NV12, "NV12", 1, "Y", false, C::FullRowsHalf},
    {F::Format_NV21, "NV21", 1, "Y", false, C::FullRowsHalf},
    {F::Format_IMC1, "IMC1", 1, "Y", false, C::FullRowsFull},
    {F::Format_IMC2, "IMC2", 1, "Y", false, C::FullRowsHalf},
    {F::Format_IMC3, "IMC3", 1, "Y", false, C::FullRowsFull},
    {F::Format_IMC4, "IMC4", 1, "Y", false, C::FullRowsHalf},
    {F::Format_Y8, "Y8", 1, "Y", false, C::None},
    {F::Format_Y16, "Y16", 2, "0Y", false, C::None}, // little-endian 16-bit samples
    {F::Format_Jpeg, "Jpeg", 0, "", false, C::None},
    {F::Format_CameraRaw, "CameraRaw", 1, "Y", false, C::None},
    {F::Format_AdobeDng, "AdobeDng", 1, "Y", false, C::None},
    {F::Format_ABGR32, "ABGR32", 4, "ABGR", true, C::None}, // 0xAABBGGRR
    {F::Format_YUV422P, "YUV422P", 1, "Y", false, C::FullRowsFull},
    {F::Format_User, "User", 1, "Y", false, C::None},
};

const Definition *definition(QVideoFrame::PixelFormat format)
{
    for (const Definition &entry : Definitions) {
        if (entry.format == format)
            return &entry;
    }
    return nullptr;
}

} // namespace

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

uchar *MemoryVideoBuffer::map(MapMode mode, int *numBytes, int *bytesPerLine)
{
    ++m_mapCount;
    if (m_mapped)
        m_mapped->release();
    if (!m_mappable || m_mapMode != NotMapped || mode == NotMapped)
        return nullptr;
    m_mapMode = mode;
    *numBytes = int(m_data.size());
    *bytesPerLine = m_bytesPerLine;
    // A non-null pointer even for an empty buffer, as a driver would hand out.
    static uchar empty = 0;
    return m_data.empty() ? &empty : m_data.data();
}

void MemoryVideoBuffer::unmap()
{
    ++m_unmapCount;
    m_mapMode = NotMapped;
}

QVariant MemoryVideoBuffer::handle() const
{
    return handleType() == GLTextureHandle ? QVariant(0u) : QVariant();
}

const QList<PixelFormatName> &pixelFormats()
{
    static const QList<PixelFormatName> formats = [] {
        QList<PixelFormatName> list;
        for (const Definition &entry : Definitions)
            list.append({entry.format, entry.name});
        return list;
    }();
    return formats;
}

QVideoFrame::PixelFormat pixelFormatFromName(const QString &name)
{
    for (const PixelFormatName &entry : pixelFormats()) {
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
    return QString::number(int(format));
}

namespace {

// Bytes a pixel takes in the first plane; 0 for JPEG, which has no rows.
int bytesPerPixel(QVideoFrame::PixelFormat format)
{
    const Definition *entry = definition(format);
    return entry ? entry->bytesPerPixel : 1;
}

// Bytes of the planes after the first, for rows of bytesPerLine bytes.
qsizetype chromaBytes(QVideoFrame::PixelFormat format, int bytesPerLine, int height)
{
    const Definition *entry = definition(format);
    switch (entry ? entry->chroma : Chroma::None) {
    case Chroma::HalfRowsHalf:
        return 2 * qsizetype(bytesPerLine / 2) * ((height + 1) / 2);
    case Chroma::FullRowsHalf:
        return qsizetype(bytesPerLine) * ((height + 1) / 2);
    case Chroma::FullRowsFull:
        return qsizetype(bytesPerLine) * height;
    case Chroma::None:
        break;
    }
    return 0;
}

// The value of one letter of a Definition's bytes for a pixel of colour rgb and luminance y.
uchar component(char letter, QRgb rgb, uchar y)
{
    switch (letter) {
    case 'R':
        return uchar(qRed(rgb));
    case 'G':
        return uchar(qGreen(rgb));
    case 'B':
        return uchar(qBlue(rgb));
    case 'A':
        return uchar(qAlpha(rgb));
    case 'Y':
        return y;
    case 'C':
        return 0x80;
    default:
        return 0;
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

// One pixel of colour rgb and luminance y, as the format's definition lays it out.
void writePixel(uchar *out, QVideoFrame::PixelFormat format, QRgb rgb, uchar y)
{
    if (writePacked(out, format, rgb))
        return;
    const Definition *entry = definition(format);
    const char *letters = entry ? entry->bytes : "Y";
    if (entry && entry->nativeWord) {
        quint32 word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | component(letters[i], rgb, y);
        std::memcpy(out, &word, sizeof word);
        return;
    }
    for (int i = 0; letters[i]; ++i)
        out[i] = component(letters[i], rgb, y);
}

QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    image.save(&device, "JPG", 100);
    return bytes;
}

} // namespace

int minimumBytesPerLine(QVideoFrame::PixelFormat pixelFormat, int width)
{
    return bytesPerPixel(pixelFormat) * width;
}

QByteArray pixelBytes(const QImage &image, QVideoFrame::PixelFormat pixelFormat, int bytesPerLine)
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

QVideoFrame makeFrame(const QImage &image, QVideoFrame::PixelFormat pixelFormat, const Options &options,
                      MemoryVideoBuffer **buffer)
{
    const QImage stored = options.flipped ? image.mirrored(false, true) : image;
    const int minimum = minimumBytesPerLine(pixelFormat, stored.width());
    const int bytesPerLine = minimum ? minimum + options.rowPadding : 0;
    QByteArray bytes = pixelBytes(stored, pixelFormat, bytesPerLine);
    if (options.truncatedTo >= 0)
        bytes.truncate(options.truncatedTo);
    auto *memory = new MemoryVideoBuffer(bytes, bytesPerLine, options.handleType, options.mappable);
    if (buffer)
        *buffer = memory;
    return QVideoFrame(memory, stored.size(), pixelFormat);
}

} // namespace FrameBuilder

#endif

// The same for both Qt versions; FrameBuilder names the builder of the one built against.
QImage FrameBuilder::placed(const QImage &image, const QSize &canvasSize, const QPoint &position)
{
    QImage canvas(canvasSize, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(position, image);
    return canvas;
}
