#ifndef LINVAR_SCANNER_VIDEOSCANNER_P_H
#define LINVAR_SCANNER_VIDEOSCANNER_P_H

#include "videoscanner.h"
#include "videoscannerworker.h"

#include <QAbstractVideoFilter>
#include <QByteArray>
#include <QVariant>

#include <atomic>

namespace Linvar {

class LINVARSCANNER_EXPORT VideoScannerPrivate
{
public:
    static VideoScannerPrivate *get(VideoScanner *scanner) { return scanner->d; }

    // Video pipeline thread: offers one frame; it is dropped while another is in flight.
    void newFrame(const QVideoFrame &frame, bool verticallyFlipped);
    // Owner thread: applies the result of the frame in flight and announces what changed.
    void setResult(VideoScanner *q, const ScanResult &result);

    VideoScannerThread m_thread;
    VideoScannerWorker m_worker;
    QByteArray m_frameDataBuffer; // copies of OpenGL frames; rewritten only for an accepted frame
    ScanResult m_result;
    QVariant m_previousContent;   // the content last announced by resultContentChanged
    // Written on the owner thread, read on the pipeline thread.
    std::atomic<int> m_formats{Format::NoFormat};
    // Set on the pipeline thread, cleared on the owner thread once the worker has finished
    // with the frame, which is what makes rewriting m_frameDataBuffer safe.
    std::atomic<bool> m_frameInFlight{false};
};

class LINVARSCANNER_EXPORT VideoScannerFilterRunnable : public QVideoFilterRunnable
{
public:
    explicit VideoScannerFilterRunnable(VideoScannerPrivate *d);
    ~VideoScannerFilterRunnable() override;

    // Video pipeline thread: offers the frame and passes it on unchanged.
    QVideoFrame run(QVideoFrame *input, const QVideoSurfaceFormat &surfaceFormat,
                    QVideoFilterRunnable::RunFlags flags) override;

private:
    VideoScannerPrivate *const m_d; // the scanner outlives every run() call
};

} // namespace Linvar

#endif
