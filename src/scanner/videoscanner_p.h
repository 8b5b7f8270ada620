#ifndef LINVAR_SCANNER_VIDEOSCANNER_P_H
#define LINVAR_SCANNER_VIDEOSCANNER_P_H

#include "videoscanner.h"
#include "videoscannerworker.h"

#include <QByteArray>
#include <QVariant>

#include <atomic>

namespace Linvar {

// What the Qt 5 filter and the Qt 6 sink front share: the worker and its thread, the one frame
// in flight, and the result with its signals. Each front only hands frames to newFrame(); the
// header of the front built (qt5/ or qt6/) is the videoscanner.h of the library's sources.
class LINVARSCANNER_EXPORT VideoScannerPrivate
{
public:
    VideoScannerPrivate() = default;
    virtual ~VideoScannerPrivate() = default;
    static VideoScannerPrivate *get(VideoScanner *scanner) { return scanner->d; }

    // Owner thread: starts the worker's thread, whose results are applied to q.
    void start(VideoScanner *q);
    // Owner thread: ends a scan in progress and the thread; results still queued for q are
    // dropped by Qt once q is gone.
    void stop();

    // Thread that delivers the video: offers one frame; it is dropped while another is in flight.
    void newFrame(const QVideoFrame &frame, bool verticallyFlipped);
    // Owner thread: applies the result of the frame in flight and announces what changed.
    void setResult(VideoScanner *q, const ScanResult &result);

    Format::BarcodeFormats formats() const;
    // Whether the set changed; the front announces it.
    bool setFormats(Format::BarcodeFormats formats);
    bool isScanning() const;

    VideoScannerThread m_thread;
    VideoScannerWorker m_worker;
    QByteArray m_frameDataBuffer; // copies of texture frames; rewritten only for an accepted frame
    ScanResult m_result;
    QVariant m_previousContent;   // the content last announced by resultContentChanged
    // Written on the owner thread, read on the delivering thread.
    std::atomic<int> m_formats{Format::NoFormat};
    // Set on the delivering thread, cleared on the owner thread once the worker has finished
    // with the frame, which is what makes rewriting m_frameDataBuffer safe.
    std::atomic<bool> m_frameInFlight{false};
};

} // namespace Linvar

#endif
