#include "videoscanner_p.h"
#include "handover_p.h"

#include <QPointer>

namespace Linvar {

// Owner thread.
void VideoScannerPrivate::start(VideoScanner *q)
{
    m_worker.moveToThread(&m_thread);
    QObject::connect(&m_worker, &VideoScannerWorker::result, q,
                     [this, q](const ScanResult &result) { setResult(q, result); }, Qt::QueuedConnection);
    m_thread.setObjectName(QStringLiteral("Linvar Barcode Scanner Worker"));
    m_thread.start();
}

// Owner thread.
void VideoScannerPrivate::stop()
{
    m_thread.quit();
    m_thread.wait();
    LINVAR_HANDOVER_RECEIVED(&m_thread);
}

// Thread that delivers the video: the Qt 5 pipeline's, or whichever emits the Qt 6 sink's frames.
void VideoScannerPrivate::newFrame(const QVideoFrame &frame, bool verticallyFlipped)
{
    // The plain load keeps a dropped frame cheap; the exchange settles a race between threads.
    if (m_frameInFlight.load(std::memory_order_relaxed) || !frame.isValid())
        return;
    if (m_frameInFlight.exchange(true, std::memory_order_acquire))
        return;

    VideoScannerFrame scannerFrame(frame, verticallyFlipped,
                                   Format::BarcodeFormats(m_formats.load(std::memory_order_relaxed)));
    // Textures are read here, on the thread that delivered them: their pixels copied when they
    // can be mapped and read in place, else converted to a grey image.
    if (scannerFrame.copyRequired()) {
        scannerFrame.map();
        if (scannerFrame.isMapped() && !scannerFrame.needsConversion())
            scannerFrame.copyFrameData(m_frameDataBuffer);
        else
            scannerFrame.convertToImage();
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

Format::BarcodeFormats VideoScannerPrivate::formats() const
{
    return Format::BarcodeFormats(m_formats.load(std::memory_order_relaxed));
}

bool VideoScannerPrivate::setFormats(Format::BarcodeFormats formats)
{
    if (formats == this->formats())
        return false;
    m_formats.store(int(formats), std::memory_order_relaxed);
    return true;
}

bool VideoScannerPrivate::isScanning() const
{
    return m_frameInFlight.load(std::memory_order_acquire);
}

} // namespace Linvar
