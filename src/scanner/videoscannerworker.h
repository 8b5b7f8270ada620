// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_VIDEOSCANNERWORKER_H
#define LINVAR_SCANNER_VIDEOSCANNERWORKER_H

#include "linvarscanner_export.h"
#include "scanresult.h"
#include "videoscannerframe.h"

#include <QList>
#include <QObject>
#include <QThread>

#include <memory>

namespace Linvar {

/// The scanner thread: an event loop that delivers the worker's queued scans.
class LINVARSCANNER_EXPORT VideoScannerThread : public QThread
{
protected:
    /// Runs the event loop until the thread is told to quit.
    void run() override;
};

class VideoScannerWorkerPrivate;

/// Reads one frame at a time on the scanner thread and answers every frame with one result.
class LINVARSCANNER_EXPORT VideoScannerWorker : public QObject
{
    Q_OBJECT

public:
    /// A worker with nothing read yet; it is moved to the scanner thread before use.
    explicit VideoScannerWorker(QObject *parent = nullptr);
    ~VideoScannerWorker() override;

Q_SIGNALS:
    /// Emitted on the pipeline thread; queued to slotScanFrame, which copies the frame.
    void scanFrameRequest(const VideoScannerFrame &frame);
    /// Emitted on the scanner thread once per frame, empty when nothing was found; the first of
    /// the frame's results, carrying the others for the scanner, which takes its answers from
    /// this one signal alone.
    void result(const Linvar::ScanResult &result);
    /// Emitted on the scanner thread once per frame, first: every symbol found, up to the
    /// frame's maximum, empty when none was.
    void resultsReady(const QList<Linvar::ScanResult> &results);

public Q_SLOTS:
    /// Reads frame for its formats with its options and emits resultsReady, then result; a frame of a pixel format the reader cannot take gives no symbols. Every result
    /// carries the frame's time (ScanResult::frameTime()).
    void slotScanFrame(VideoScannerFrame frame);

private:
    /// What the worker keeps from frame to frame: only the scanner thread touches it.
    std::unique_ptr<VideoScannerWorkerPrivate> d;
};

} // namespace Linvar

#endif
