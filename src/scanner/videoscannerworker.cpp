// SPDX-License-Identifier: BSD-3-Clause
#include "videoscannerworker.h"
#include "handover_p.h"
#include "pixellayout_p.h"
#include "scanresult_p.h"
#include "videoscannerworker_p.h"
#include "zxingreader_p.h"

#include <algorithm>
#include <chrono>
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

namespace {

// The same symbol seen twice: same format and content, one's centre inside the other.
bool sameSymbol(const ScanResult &a, const ScanResult &b)
{
    return a.format() == b.format() && a.content() == b.content()
        && (a.boundingRect().contains(b.boundingRect().center())
            || b.boundingRect().contains(a.boundingRect().center()));
}

} // namespace

double VideoScannerWorkerPrivate::steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Scanner thread.
QList<ScanResult> VideoScannerWorkerPrivate::confirmed(const QList<ScanResult> &results)
{
    QList<ScanResult> kept, waiting;
    for (const ScanResult &found : results) {
        const auto seen = [&](const ScanResult &earlier) {
            return earlier.format() == found.format() && earlier.content() == found.content();
        };
        if (ScanResultPrivate::isVouched(found) || std::any_of(m_unvouched.cbegin(), m_unvouched.cend(), seen))
            kept << found;
        else
            waiting << found;
    }
    // A read kept on a second frame waits again if it still cannot stand on its own.
    for (const ScanResult &found : kept) {
        if (!ScanResultPrivate::isVouched(found))
            waiting << found;
    }
    m_unvouched = waiting;
    return kept;
}

// Scanner thread.
QList<ScanResult> VideoScannerWorkerPrivate::scan(const ReaderImage &image, Format::BarcodeFormats formats,
                                                  const ScanOptions &options)
{
    using ZXingReader::Strategy;
    const double start = m_clock();
    QList<ScanResult> results = ZXingReader::read(image, formats, options, Strategy::Plain);
    const double plainSeconds = m_clock() - start;
    const QVector<Strategy> extras = ZXingReader::extraStrategies(formats, options);
    if (options.stillImage) {
        // A read that cannot stand on its own counts when another view gives it too, as a
        // second frame would in a video, or when the inverted view gives it: the only view of
        // a light-on-dark symbol, and of the image's own pixels.
        const int maxSymbols = qBound(1, options.maxSymbols, 255);
        QVector<QList<ScanResult>> views;
        for (const Strategy strategy : extras) {
            if (results.size() >= maxSymbols)
                break;
            views << ZXingReader::read(image, formats, options, strategy);
            for (const ScanResult &found : views.last()) {
                const auto seen = [&](const ScanResult &known) { return sameSymbol(known, found); };
                if (results.size() < maxSymbols && ScanResultPrivate::isVouched(found)
                    && std::none_of(results.cbegin(), results.cend(), seen))
                    results << found;
            }
        }
        for (int view = 0; view < views.size(); ++view) {
            for (const ScanResult &found : views.at(view)) {
                const auto seen = [&](const ScanResult &known) { return sameSymbol(known, found); };
                const auto elsewhere = [&](int other) {
                    return other != view && std::any_of(views.at(other).cbegin(), views.at(other).cend(), seen);
                };
                bool agreed = extras.at(view) == Strategy::Inverted;
                for (int other = 0; other < views.size() && !agreed; ++other)
                    agreed = elsewhere(other);
                if (results.size() < maxSymbols && !ScanResultPrivate::isVouched(found) && agreed
                    && std::none_of(results.cbegin(), results.cend(), seen))
                    results << found;
            }
        }
        return results;
    }
    if (!results.isEmpty() || extras.isEmpty()) {
        m_lastFound = Strategy::Plain;
        return confirmed(results);
    }
    // Credit is earned only on frames that showed nothing, and at most one plain read's worth
    // is saved up.
    m_credit = qMin(m_credit + ExtraShare * plainSeconds, plainSeconds);
    const bool again = m_lastFound != Strategy::Plain && extras.contains(m_lastFound);
    if (!again && m_credit < 0)
        return confirmed(results);
    const Strategy strategy = again ? m_lastFound : extras.at(m_nextStrategy++ % extras.size());
    // Every second round through the strategies looks with full effort: what a quick look
    // misses is still found within the same share of time, only later.
    if (m_nextStrategy >= extras.size()) {
        m_nextStrategy = 0;
        m_fullRound = !m_fullRound;
    }
    ScanOptions extraOptions = options;
    extraOptions.stillImage = m_fullRound;
    const double extraStart = m_clock();
    results = ZXingReader::read(image, formats, extraOptions, strategy);
    const double extraSeconds = m_clock() - extraStart;
    // Only time that found nothing is charged: the share bounds what frames without a symbol
    // cost, and a debt run up reading one symbol would starve the search for the next.
    if (results.isEmpty())
        m_credit -= extraSeconds;
    m_lastFound = results.isEmpty() ? Strategy::Plain : strategy;
    return confirmed(results);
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
    , d(new VideoScannerWorkerPrivate)
{
    qRegisterMetaType<VideoScannerFrame>("Linvar::VideoScannerFrame");
    qRegisterMetaType<QList<ScanResult>>("QList<Linvar::ScanResult>");
    connect(this, &VideoScannerWorker::scanFrameRequest, this, &VideoScannerWorker::slotScanFrame,
            Qt::QueuedConnection);
}

VideoScannerWorker::~VideoScannerWorker() = default;

// Scanner thread: exactly one result per frame, since the scanner accepts no other frame until
// this one is answered.
void VideoScannerWorker::slotScanFrame(VideoScannerFrame frame)
{
    QList<ScanResult> results;
    if (PixelLayouts::find(frame.pixelFormat())) {
        frame.map();
        ReaderImage image;
        if (describeFrame(frame, &image))
            results = d->scan(image, frame.formats(), frame.options());
        frame.unmap();
    }
    const ScanResult answer = ScanResultPrivate::answer(results, frame.frameTime());
    emit resultsReady(ScanResultPrivate::results(answer));
    emit result(answer);
}

} // namespace Linvar
