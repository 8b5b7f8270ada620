// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_VIDEOSCANNERWORKER_P_H
#define LINVAR_SCANNER_VIDEOSCANNERWORKER_P_H

#include "linvarscanner_export.h"
#include "readerimage_p.h"
#include "zxingreader_p.h"

#include <QList>

#include <vector>

namespace Linvar {

class VideoScannerFrame;

// Scanner thread: the reader's view of a mapped (or copied, or converted) frame, or false when
// its pixel format is not scanned or its data does not hold every byte the view would cover.
// Converts the frame to its grey image first where its pixel format needs that.
LINVARSCANNER_AUTOTEST_EXPORT bool describeFrame(VideoScannerFrame &frame, ReaderImage *image);

// Scanner thread: which views of a frame are read. Every frame gets the plain view. A video
// scanner sees a symbol in many frames, so on a frame where that view found nothing it tries
// one more strategy, the next in turn, as long as the time spent on them in vain stays within a
// share of the plain reads'; every second round looks with full effort, and a strategy that
// found a symbol is tried again on the next frame. A still image gets every strategy at once.
// A video frame's PDF417 reads that cannot stand on their own wait for the next frame to agree.
class LINVARSCANNER_AUTOTEST_EXPORT VideoScannerWorkerPrivate
{
public:
    QList<ScanResult> scan(const ReaderImage &image, Format::BarcodeFormats formats, const ScanOptions &options);

    // The time extra strategies may take, as a share of the plain reads' time.
    static constexpr double ExtraShare = 0.1;

    // Seconds on a steady clock, whose differences time the reads; tests drive their own.
    using Clock = double (*)();
    void setClock(Clock clock) { m_clock = clock; }

private:
    static double steadySeconds();

    Clock m_clock = &steadySeconds;
    int m_nextStrategy = 0;                                           // the turn of the next extra strategy
    ZXingReader::Strategy m_lastFound = ZXingReader::Strategy::Plain; // what read the last frame
    double m_credit = 0;           // seconds extra strategies may still spend; below 0 in debt
    bool m_fullRound = false;      // whether this round of strategies looks with full effort
    QList<ScanResult> m_unvouched; // last frame's reads that waited for a second frame

public:
    // Drops from a video frame's results the reads that cannot stand on their own unless the
    // last frame gave them too, and keeps those for the next frame.
    QList<ScanResult> confirmed(const QList<ScanResult> &results);
};

} // namespace Linvar

#endif
