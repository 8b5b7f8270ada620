#include "videoscannerworker.h"
#include "handover_p.h"
#include "scanresult_p.h"

#include <ReadBarcode.h>

#include <climits>
#include <exception>

namespace Linvar {

namespace {

// How the reader is shown the pixels of one video pixel format.
struct PixelLayout {
    QVideoFrame::PixelFormat pixelFormat;
    ZXing::ImageFormat imageFormat;
    int offset;      // bytes from the start of a row to the first byte read
    int pixelStride; // bytes from one pixel to the next
    bool grey;       // read from the frame's grey image instead
};

// Qt's 32-bit RGB formats are native words (ARGB32 is 0xAARRGGBB, as QImage's), so the order
// of their bytes in memory is the machine's.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr ZXing::ImageFormat WordARGB = ZXing::ImageFormat::BGRX;
constexpr ZXing::ImageFormat WordBGRA = ZXing::ImageFormat::XRGB;
constexpr ZXing::ImageFormat WordABGR = ZXing::ImageFormat::RGBX;
#else
constexpr ZXing::ImageFormat WordARGB = ZXing::ImageFormat::XRGB;
constexpr ZXing::ImageFormat WordBGRA = ZXing::ImageFormat::BGRX;
constexpr ZXing::ImageFormat WordABGR = ZXing::ImageFormat::XBGR;
#endif

// Other packed formats are read in the byte order their names spell; YUV formats by their Y
// bytes only.
constexpr PixelLayout PixelLayouts[] = {
    {QVideoFrame::Format_ARGB32, WordARGB, 0, 4, false},
    {QVideoFrame::Format_ARGB32_Premultiplied, WordARGB, 0, 4, false},
    {QVideoFrame::Format_RGB32, WordARGB, 0, 4, false},
    {QVideoFrame::Format_RGB24, ZXing::ImageFormat::RGB, 0, 3, false},
    {QVideoFrame::Format_BGRA32, WordBGRA, 0, 4, false},
    {QVideoFrame::Format_BGRA32_Premultiplied, WordBGRA, 0, 4, false},
    {QVideoFrame::Format_BGR32, WordBGRA, 0, 4, false},
    {QVideoFrame::Format_BGR24, ZXing::ImageFormat::BGR, 0, 3, false},
    {QVideoFrame::Format_ABGR32, WordABGR, 0, 4, false},
    {QVideoFrame::Format_AYUV444, ZXing::ImageFormat::Lum, 1, 4, false},
    {QVideoFrame::Format_AYUV444_Premultiplied, ZXing::ImageFormat::Lum, 1, 4, false},
    {QVideoFrame::Format_YUV444, ZXing::ImageFormat::Lum, 0, 3, false},
    {QVideoFrame::Format_UYVY, ZXing::ImageFormat::Lum, 1, 2, false},
    {QVideoFrame::Format_YUYV, ZXing::ImageFormat::Lum, 0, 2, false},
    {QVideoFrame::Format_YUV420P, ZXing::ImageFormat::Lum, 0, 1, false},
    {QVideoFrame::Format_YV12, ZXing::ImageFormat::Lum, 0, 1, false},
    {QVideoFrame::Format_NV12, ZXing::ImageFormat::Lum, 0, 1, false},
    {QVideoFrame::Format_NV21, ZXing::ImageFormat::Lum, 0, 1, false},
    {QVideoFrame::Format_IMC1, ZXing::ImageFormat::Lum, 0, 1, false},
    {QVideoFrame::Format_IMC2, ZXing::ImageFormat::Lum, 0, 1, false},
    {QVideoFrame::Format_IMC3, ZXing::ImageFormat::Lum, 0, 1, false},
    {QVideoFrame::Format_IMC4, ZXing::ImageFormat::Lum, 0, 1, false},
    {QVideoFrame::Format_Y8, ZXing::ImageFormat::Lum, 0, 1, false},
    {QVideoFrame::Format_YUV422P, ZXing::ImageFormat::Lum, 0, 1, false},
    {QVideoFrame::Format_Y16, ZXing::ImageFormat::Lum, 1, 2, false},
    {QVideoFrame::Format_RGB565, ZXing::ImageFormat::Lum, 0, 1, true},
    {QVideoFrame::Format_RGB555, ZXing::ImageFormat::Lum, 0, 1, true},
    {QVideoFrame::Format_ARGB8565_Premultiplied, ZXing::ImageFormat::Lum, 0, 1, true},
    {QVideoFrame::Format_BGR565, ZXing::ImageFormat::Lum, 0, 1, true},
    {QVideoFrame::Format_BGR555, ZXing::ImageFormat::Lum, 0, 1, true},
    {QVideoFrame::Format_BGRA5658_Premultiplied, ZXing::ImageFormat::Lum, 0, 1, true},
    {QVideoFrame::Format_Jpeg, ZXing::ImageFormat::Lum, 0, 1, true},
    {QVideoFrame::Format_CameraRaw, ZXing::ImageFormat::Lum, 0, 1, true},
    {QVideoFrame::Format_AdobeDng, ZXing::ImageFormat::Lum, 0, 1, true},
    {QVideoFrame::Format_User, ZXing::ImageFormat::Lum, 0, 1, true},
};

const PixelLayout *layoutFor(QVideoFrame::PixelFormat pixelFormat)
{
    for (const PixelLayout &layout : PixelLayouts) {
        if (layout.pixelFormat == pixelFormat)
            return &layout;
    }
    return nullptr;
}

// Whether every byte the view reads lies within the frame's data: the last row starts
// (height - 1) rows in and reaches width pixels further. Rows shorter than their pixels would
// overlap; such a frame is malformed and not read.
bool viewFits(const VideoScannerFrame &frame, int rowStride, int pixelStride)
{
    if (!frame.bits() || frame.width() <= 0 || frame.height() <= 0 || rowStride < qint64(frame.width()) * pixelStride)
        return false;
    const qint64 needed = qint64(frame.height() - 1) * rowStride + qint64(frame.width()) * pixelStride;
    return needed <= frame.dataSize();
}

QRect boundingRect(const ZXing::Position &position)
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const ZXing::PointI &point : position) {
        left = qMin(left, point.x);
        top = qMin(top, point.y);
        right = qMax(right, point.x);
        bottom = qMax(bottom, point.y);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

ScanResult toScanResult(const ZXing::Result &found)
{
    QVariant content;
    if (found.contentType() == ZXing::ContentType::Text) {
        content = QString::fromStdString(found.text());
    } else {
        const ZXing::ByteArray &bytes = found.bytes();
        content = QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    }
    return ScanResultPrivate::create(content, boundingRect(found.position()),
                                     Format::toFormat(found.format()));
}

// The frame is mapped (or carries a copy or an image) when this runs.
ScanResult scan(VideoScannerFrame &frame, const PixelLayout &layout)
{
    // No format means every format this library names. The reader's own "any" would add Micro
    // QR, which has no format here and whose detector in zxing-cpp 1.4 aborts the process on
    // some frames (an assertion in its line fitting).
    static const ZXing::BarcodeFormats everyFormat = Format::toZXing(Format::BarcodeFormats(QFlag(~0)));
    ZXing::DecodeHints hints;
    hints.setFormats(frame.formats() ? Format::toZXing(frame.formats()) : everyFormat);
    if (layout.grey) {
        frame.convertToImage();
        if (!frame.hasImage())
            return ScanResult();
    }
    const int rowStride = frame.bytesPerLine() ? frame.bytesPerLine() : frame.width() * layout.pixelStride;
    if (!viewFits(frame, rowStride, layout.pixelStride))
        return ScanResult();
    // Rows stored bottom to top are read from the last one up: the reader then sees the
    // symbol as displayed (it does not read mirrored QR codes), and positions need no flip.
    const uchar *firstRow = frame.bits() + layout.offset;
    int viewRowStride = rowStride;
    if (frame.isVerticallyFlipped()) {
        firstRow += qint64(frame.height() - 1) * rowStride;
        viewRowStride = -rowStride;
    }
    const ZXing::ImageView view(firstRow, frame.width(), frame.height(), layout.imageFormat, viewRowStride,
                                layout.pixelStride);
    const ZXing::Result found = ZXing::ReadBarcode(view, hints);
    return found.isValid() ? toScanResult(found) : ScanResult();
}

} // namespace

// Scanner thread.
void VideoScannerThread::run()
{
    exec();
    // Whoever waits for this thread may destroy what it made, results still queued included.
    LINVAR_HANDOVER_SENT(this);
}

// Owner thread, from the scanner's private data.
VideoScannerWorker::VideoScannerWorker(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<VideoScannerFrame>("Linvar::VideoScannerFrame");
    connect(this, &VideoScannerWorker::scanFrameRequest, this, &VideoScannerWorker::slotScanFrame,
            Qt::QueuedConnection);
}

VideoScannerWorker::~VideoScannerWorker() = default;

// Scanner thread: exactly one result per frame, since the scanner accepts no other frame until
// this one is answered.
void VideoScannerWorker::slotScanFrame(VideoScannerFrame frame)
{
    ScanResult scanResult;
    if (const PixelLayout *layout = layoutFor(frame.pixelFormat())) {
        frame.map();
        // An exception cannot cross the event loop; it costs this frame, not the application.
        try {
            scanResult = scan(frame, *layout);
        } catch (const std::exception &) {
            scanResult = ScanResult();
        }
        frame.unmap();
    }
    emit result(scanResult);
}

} // namespace Linvar
