#include "videoscannerworker.h"
#include "videoscannerworker_p.h"
#include "handover_p.h"
#include "pixellayout_p.h"
#include "zxingreader_p.h"

#include <climits>

namespace Linvar {

bool describeFrame(VideoScannerFrame &frame, ReaderImage *image)
{
    const PixelLayout *layout = PixelLayouts::find(frame.pixelFormat());
    if (!layout)
        return false;
    if (layout->converted) {
        frame.convertToImage();
        if (!frame.hasImage())
            return false;
    }
    const qint64 width = frame.width(), height = frame.height();
    if (!frame.bits() || width <= 0 || height <= 0)
        return false;
    // 64-bit throughout: a frame may claim any size, and the reader takes int strides.
    const qint64 row = width * layout->pixelStride;
    const qint64 rowStride = frame.bytesPerLine() ? frame.bytesPerLine() : row;
    // Rows shorter than their pixels would overlap; such a frame is malformed.
    if (rowStride < row || rowStride > INT_MAX)
        return false;
    // The last row starts (height - 1) rows in and ends with its last pixel.
    if ((height - 1) * rowStride + row > frame.dataSize())
        return false;
    // Rows stored bottom to top are read from the last one up: the reader then sees the
    // symbol as displayed (it does not read mirrored QR codes), and positions need no flip.
    const uchar *firstRow = frame.bits() + layout->sampleOffset;
    int viewRowStride = int(rowStride);
    if (frame.isVerticallyFlipped()) {
        firstRow += (height - 1) * rowStride;
        viewRowStride = -viewRowStride;
    }
    image->firstRow = firstRow;
    image->width = int(width);
    image->height = int(height);
    image->rowStride = viewRowStride;
    image->pixelStride = layout->pixelStride;
    image->components = layout->components();
    return true;
}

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
    if (PixelLayouts::find(frame.pixelFormat())) {
        frame.map();
        ReaderImage image;
        if (describeFrame(frame, &image))
            scanResult = ZXingReader::read(image, frame.formats());
        frame.unmap();
    }
    emit result(scanResult);
}

} // namespace Linvar
