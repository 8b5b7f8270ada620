// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_VIDEOSCANNER_P_H
#define LINVAR_SCANNER_VIDEOSCANNER_P_H

#include "format.h"
#include "linvarscanner_export.h"
#include "scanoptions.h"
#include "scanresult.h"
#include "videoscannerworker.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <atomic>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QVideoFrame;
QT_END_NAMESPACE

namespace Linvar {

class VideoScanner;

// What the Qt 5 filter and the Qt 6 sink front share: the worker and its thread, the one frame
// in flight, and the result with its signals. Each front only hands frames to newFrame(); what
// differs is in videoscanner_qt5.cpp and videoscanner_qt6.cpp.
class LINVARSCANNER_EXPORT VideoScannerPrivate
{
public:
    VideoScannerPrivate() = default;
    virtual ~VideoScannerPrivate() = default;
    static VideoScannerPrivate *get(VideoScanner *scanner);

    // Owner thread: starts the worker's thread, whose results are applied to q.
    void start(VideoScanner *q);
    // Owner thread: ends a scan in progress and the thread; results still queued for q are
    // dropped by Qt once q is gone.
    void stop();

    // Thread that delivers the video: offers one frame; it is dropped while another is in flight.
    void newFrame(const QVideoFrame &frame, bool verticallyFlipped);
    // Owner thread: applies the answer to the frame in flight (the worker's result, which
    // carries the frame's other results; see ScanResultPrivate::answer) and announces what
    // changed. A result that carries none stands alone.
    void setResult(VideoScanner *q, const ScanResult &result);

    // Owner thread, for setters: whether the caller is on it; warns, naming setter, when not.
    static bool isOwnerThread(const VideoScanner *q, const char *setter);

    Format::BarcodeFormats formats() const;
    // Whether the set changed; the front announces it.
    bool setFormats(Format::BarcodeFormats formats);
    bool isScanning() const;

    // Owner thread: the options the next accepted frame carries; the change signals of the
    // fields that changed are emitted on q.
    const ScanOptions &scanOptions() const { return m_options; }
    void setScanOptions(VideoScanner *q, const ScanOptions &options);

    // Scans per second, 0 for no limit; frames offered sooner after the last accepted one are
    // dropped.
    qreal maximumScanRate() const { return m_maximumScanRate; }
    bool setMaximumScanRate(qreal rate);
    // The interval for a rate, in nanoseconds: 0 for none, at most the longest a qint64 holds.
    static qint64 minimumInterval(qreal rate);

    // Monotonic time in nanoseconds; tests put in a clock of their own before frames arrive.
    using Clock = qint64 (*)();
    static qint64 monotonicNanoseconds();
    Clock m_clock = &monotonicNanoseconds;

    // Replaced copies of the options not freed yet: at most the one a delivering thread was
    // reading when the owner last looked.
    std::size_t retiredOptions() const { return m_retired.size(); }

    VideoScannerThread m_thread;
    VideoScannerWorker m_worker;
    QByteArray m_frameDataBuffer; // copies of texture frames; rewritten only for an accepted frame
    ScanResult m_result;
    QList<ScanResult> m_results; // m_result is their first, or empty when there are none
    int m_holdTime = 0;          // ms an empty result is held back after a symbol; 0 = off
    qint64 m_lastSeen = 0;       // clock time of the last result with content
    bool m_seenAny = false;
    QVariant m_previousContent; // the content last announced by resultContentChanged
    // Written on the owner thread, read on the delivering thread.
    std::atomic<int> m_formats{Format::NoFormat};
    // Set on the delivering thread, cleared on the owner thread once the worker has finished
    // with the frame, which is what makes rewriting m_frameDataBuffer safe.
    std::atomic<bool> m_frameInFlight{false};

private:
    void freeRetiredOptions();

public:
    // The options are published as an immutable copy. The delivering thread (only for a frame
    // it has accepted, so one thread at a time) announces in m_readingOptions the copy it
    // reads until it has copied it; the owner frees every replaced copy but the announced one
    // as soon as it has published another, without a lock and without waiting for a frame.
    ScanOptions m_options;
    std::unique_ptr<const ScanOptions> m_published{new ScanOptions};
    std::vector<std::unique_ptr<const ScanOptions>> m_retired;
    std::atomic<const ScanOptions *> m_publishedOptions{m_published.get()};
    std::atomic<const ScanOptions *> m_readingOptions{nullptr};

    // The scan rate: an interval in clock nanoseconds (0 = none), read on the delivering thread;
    // the time of the last accepted frame is written there only.
    qreal m_maximumScanRate = 0;
    std::atomic<qint64> m_minimumInterval{0};
    std::atomic<qint64> m_lastAccepted{0};
    std::atomic<bool> m_acceptedAny{false};
};

} // namespace Linvar

#endif
