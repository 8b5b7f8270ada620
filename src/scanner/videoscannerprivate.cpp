// SPDX-License-Identifier: BSD-3-Clause
#include "handover_p.h"
#include "scanresult_p.h"
#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QPointer>
#include <QVideoFrame>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace Linvar {

// Owner thread.
void VideoScannerPrivate::start(VideoScanner *q)
{
    m_worker.moveToThread(&m_thread);
    // One queued signal a frame: its first result carries the others and the frame's time.
    QObject::connect(
        &m_worker, &VideoScannerWorker::result, q,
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
    // The copy read is announced before it is used, and used only if it was still the one
    // published after the announcement: the owner, which looks at the announcement after it
    // publishes (freeRetiredOptions), then keeps it. Sequentially consistent throughout.
    const ScanOptions *options = m_publishedOptions.load();
    for (;;) {
        m_readingOptions.store(options);
        const ScanOptions *published = m_publishedOptions.load();
        if (published == options)
            break;
        options = published;
    }
    scannerFrame.setOptions(*options);
    m_readingOptions.store(nullptr, std::memory_order_release);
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
    // The copy Qt made on the scanner thread marked itself complete.
    LINVAR_HANDOVER_RECEIVED(&result);
    // The frame's other results come with its first; a result alone stands for itself.
    QList<ScanResult> results = ScanResultPrivate::results(result);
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
        m_results = results;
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
    announce(old.textMode != options.textMode, &VideoScanner::textModeChanged);
    announce(old.characterSet != options.characterSet, &VideoScanner::characterSetChanged);
}

// Owner thread: after the newest copy was published, with sequentially consistent order. The
// only retired copy a delivering thread may still read is the one it announced; every other
// is freed, so at most one waits for the next look.
void VideoScannerPrivate::freeRetiredOptions()
{
    if (m_retired.empty())
        return;
    const ScanOptions *const reading = m_readingOptions.load();
    m_retired.erase(std::remove_if(m_retired.begin(), m_retired.end(),
                                   [reading](const std::unique_ptr<const ScanOptions> &retired) {
                                       return retired.get() != reading;
                                   }),
                    m_retired.end());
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
