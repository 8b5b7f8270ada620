#include "videoscanner.h"
#include "videoscanner_p.h"
#include "handover_p.h"

#include <QPointer>
#include <QVideoSurfaceFormat>

namespace Linvar {

// Video pipeline thread.
void VideoScannerPrivate::newFrame(const QVideoFrame &frame, bool verticallyFlipped)
{
    // The plain load keeps a dropped frame cheap; the exchange settles a race between runnables.
    if (m_frameInFlight.load(std::memory_order_relaxed) || !frame.isValid())
        return;
    if (m_frameInFlight.exchange(true, std::memory_order_acquire))
        return;

    VideoScannerFrame scannerFrame(frame, verticallyFlipped,
                                   Format::BarcodeFormats(m_formats.load(std::memory_order_relaxed)));
    if (scannerFrame.copyRequired()) {
        scannerFrame.map();
        if (scannerFrame.needsConversion())
            scannerFrame.convertToImage();
        else
            scannerFrame.copyFrameData(m_frameDataBuffer);
        scannerFrame.unmap();
    }
    emit m_worker.scanFrameRequest(scannerFrame);
}

// Owner thread.
void VideoScannerPrivate::setResult(VideoScanner *q, const ScanResult &result)
{
    LINVAR_HANDOVER_RECEIVED(&result);
    // First and always: the worker is done with the frame, whatever it found.
    m_frameInFlight.store(false, std::memory_order_release);
    // A slot may delete the scanner, and this object with it: decide everything first, and
    // touch nothing of either after an emission that finds the scanner gone.
    const QPointer<VideoScanner> alive(q);
    const bool changed = !(result == m_result);
    const bool contentChanged = changed && m_previousContent != result.content();
    if (changed)
        m_result = result;
    if (contentChanged)
        m_previousContent = result.content();
    if (changed)
        emit q->resultChanged(result);
    if (contentChanged && alive)
        emit q->resultContentChanged(result);
    if (alive)
        emit q->frameScanned(result);
}

VideoScannerFilterRunnable::VideoScannerFilterRunnable(VideoScannerPrivate *d)
    : m_d(d)
{
}

VideoScannerFilterRunnable::~VideoScannerFilterRunnable() = default;

// Video pipeline thread.
QVideoFrame VideoScannerFilterRunnable::run(QVideoFrame *input, const QVideoSurfaceFormat &surfaceFormat,
                                            QVideoFilterRunnable::RunFlags flags)
{
    Q_UNUSED(flags)
    m_d->newFrame(*input, surfaceFormat.scanLineDirection() == QVideoSurfaceFormat::BottomToTop);
    return *input;
}

// Owner thread, as are the other members of VideoScanner.
VideoScanner::VideoScanner(QObject *parent)
    : QAbstractVideoFilter(parent)
    , d(new VideoScannerPrivate)
{
    d->m_worker.moveToThread(&d->m_thread);
    connect(&d->m_worker, &VideoScannerWorker::result, this,
            [this](const ScanResult &result) { d->setResult(this, result); }, Qt::QueuedConnection);
    d->m_thread.setObjectName(QStringLiteral("Linvar Barcode Scanner Worker"));
    d->m_thread.start();
}

VideoScanner::~VideoScanner()
{
    // A scan in progress ends first; results still queued for this object are dropped by Qt.
    d->m_thread.quit();
    d->m_thread.wait();
    LINVAR_HANDOVER_RECEIVED(&d->m_thread);
    delete d;
}

ScanResult VideoScanner::result() const
{
    return d->m_result;
}

Format::BarcodeFormats VideoScanner::formats() const
{
    return Format::BarcodeFormats(d->m_formats.load(std::memory_order_relaxed));
}

void VideoScanner::setFormats(Format::BarcodeFormats formats)
{
    if (formats == this->formats())
        return;
    d->m_formats.store(int(formats), std::memory_order_relaxed);
    emit formatsChanged();
}

bool VideoScanner::isScanning() const
{
    return d->m_frameInFlight.load(std::memory_order_acquire);
}

QVideoFilterRunnable *VideoScanner::createFilterRunnable()
{
    return new VideoScannerFilterRunnable(d);
}

} // namespace Linvar
