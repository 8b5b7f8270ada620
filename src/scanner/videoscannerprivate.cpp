// SPDX-License-Identifier: BSD-3-Clause
#include "handover_p.h"
#include "scanresult_p.h"
#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QPointer>
#include <QVideoFrame>

#include <chrono>
#include <cmath>
#include <limits>

namespace Linvar {

// Owner thread.
void VideoScannerPrivate::start(VideoScanner *q)
{
    m_worker.moveToThread(&m_thread);
    // One queued signal a frame: its results and its time travel together to the owner thread.
    QObject::connect(
        &m_worker, &VideoScannerWorker::frameResults, q,
        [this, q](const QList<ScanResult> &results, qint64 frameTime) { setResults(q, results, frameTime); },
        Qt::QueuedConnection);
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
    // The budget costs a clock read and a compare, and only when a rate is set.
    const qint64 interval = m_minimumInterval.load(std::memory_order_relaxed);
    qint64 now = 0;
    if (interval > 0) {
        now = m_clock();
        if (m_acceptedAny.load(std::memory_order_relaxed)
            && now - m_lastAccepted.load(std::memory_order_relaxed) < interval)
            return;
    }
    if (m_frameInFlight.exchange(true, std::memory_order_acquire))
        return;
    if (interval > 0) {
        m_lastAccepted.store(now, std::memory_order_relaxed);
        m_acceptedAny.store(true, std::memory_order_relaxed);
    }

    VideoScannerFrame scannerFrame(frame, verticallyFlipped,
                                   Format::BarcodeFormats(m_formats.load(std::memory_order_relaxed)));
    // Sequentially consistent with the owner's publish-then-look (freeRetiredOptions): either
    // the owner sees the flag up and keeps every retired copy, or this load sees its newest.
    m_readingOptions.store(true);
    scannerFrame.setOptions(*m_publishedOptions.load());
    m_readingOptions.store(false, std::memory_order_release);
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
    apply(q, result, result.hasContent() ? QList<ScanResult>{result} : QList<ScanResult>());
}

// Owner thread.
void VideoScannerPrivate::setResults(VideoScanner *q, const QList<ScanResult> &results, qint64 frameTime)
{
    apply(q, results.isEmpty() ? ScanResultPrivate::withFrameTime(ScanResult(), frameTime) : results.first(), results);
}

// Owner thread: result is the first of results, or the empty answer when there are none.
void VideoScannerPrivate::apply(VideoScanner *q, const ScanResult &result, QList<ScanResult> results)
{
    // Pairs with the worker's mark before it emits: the results were made on its thread.
    LINVAR_HANDOVER_RECEIVED(&m_worker);
    // Then always: the worker is done with the frame, whatever it found.
    m_frameInFlight.store(false, std::memory_order_release);
    freeRetiredOptions();

    // Within the hold time after a symbol, a frame that shows none leaves the result as it is,
    // so a blurred frame neither empties the result nor makes the symbol new again.
    bool held = false;
    if (m_holdTime > 0) {
        const qint64 now = m_clock();
        if (result.hasContent()) {
            m_lastSeen = now;
            m_seenAny = true;
        } else {
            held = m_seenAny && now - m_lastSeen < qint64(m_holdTime) * 1000000;
        }
    }

    // A slot may delete the scanner, and this object with it: decide everything first, and
    // touch nothing of either after an emission that finds the scanner gone.
    const QPointer<VideoScanner> alive(q);
    const bool changed = !held && !(result == m_result);
    const bool contentChanged = changed && m_previousContent != result.content();
    const bool resultsChanged = !held && results != m_results;
    if (changed)
        m_result = result;
    if (resultsChanged)
        m_results = std::move(results);
    if (contentChanged)
        m_previousContent = result.content();
    if (changed)
        emit q->resultChanged(result);
    if (contentChanged && alive)
        emit q->resultContentChanged(result);
    if (resultsChanged && alive)
        emit q->resultsChanged();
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

// Owner thread.
void VideoScannerPrivate::setScanOptions(VideoScanner *q, const ScanOptions &options)
{
    if (options == m_options)
        return;
    const ScanOptions old = m_options;
    m_options = options;
    m_retired.push_back(std::move(m_published));
    m_published.reset(new ScanOptions(options));
    m_publishedOptions.store(m_published.get());
    freeRetiredOptions();

    const QPointer<VideoScanner> alive(q);
    const auto announce = [&](bool differs, void (VideoScanner::*signal)()) {
        if (differs && alive)
            (q->*signal)();
    };
    announce(old.maxSymbols != options.maxSymbols, &VideoScanner::maximumResultsChanged);
    announce(old.tryHarder != options.tryHarder, &VideoScanner::tryHarderChanged);
    announce(old.tryRotate != options.tryRotate, &VideoScanner::tryRotateChanged);
    announce(old.tryDownscale != options.tryDownscale, &VideoScanner::tryDownscaleChanged);
    announce(old.tryInvert != options.tryInvert, &VideoScanner::tryInvertChanged);
    announce(old.tryMirror != options.tryMirror, &VideoScanner::tryMirrorChanged);
    announce(old.code39FullAscii != options.code39FullAscii, &VideoScanner::code39FullAsciiChanged);
    announce(old.regionOfInterest != options.regionOfInterest, &VideoScanner::regionOfInterestChanged);
    announce(old.binarizer != options.binarizer, &VideoScanner::binarizerChanged);
}

// Owner thread: after the newest copy was published, with sequentially consistent order. A
// delivering thread that raised the flag later reads the newest copy; one that raised it earlier
// is still seen reading, and the retired copies wait for the next look.
void VideoScannerPrivate::freeRetiredOptions()
{
    if (!m_retired.empty() && !m_readingOptions.load())
        m_retired.clear();
}

qint64 VideoScannerPrivate::minimumInterval(qreal rate)
{
    if (!(rate > 0) || !std::isfinite(rate))
        return 0;
    // A tiny rate means an interval past any clock: the longest one stands for it, since a
    // conversion of a larger double to qint64 is undefined.
    constexpr qint64 longest = std::numeric_limits<qint64>::max();
    const double interval = 1e9 / rate;
    return interval >= double(longest) ? longest : qMax<qint64>(1, qint64(interval));
}

// Owner thread.
bool VideoScannerPrivate::setMaximumScanRate(qreal rate)
{
    // Negative and non-finite rates mean no limit, as 0 does.
    if (!(rate > 0) || !std::isfinite(rate))
        rate = 0;
    if (rate == m_maximumScanRate)
        return false;
    m_maximumScanRate = rate;
    m_minimumInterval.store(minimumInterval(rate), std::memory_order_relaxed);
    return true;
}

qint64 VideoScannerPrivate::monotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace Linvar
