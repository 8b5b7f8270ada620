// SPDX-License-Identifier: BSD-3-Clause
// The members of VideoScanner that both fronts share, written once over the private part and
// compiled against the front of the Qt version built.
// Every setter is for the owner thread: from another, it warns and changes nothing.
#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QLoggingCategory>
#include <QThread>

#include <cmath>

namespace Linvar {

namespace {

// Gives access to a scanner's settings and latest results through its private part. Setters of
// single options go through setOption(), which edits a copy of the current options and hands the
// whole set to VideoScannerPrivate::setScanOptions(); that publishes it for the delivering thread
// and emits a signal for each field that differs. Formats, scan rate and hold time are kept
// outside the options, so their setters emit their own signals here, and only on a real change.
Q_LOGGING_CATEGORY(scannerLog, "zt.linvar.scanner", QtWarningMsg)

// Owner thread: edits one field of the scanner's options.
template<typename T>
void setOption(VideoScanner *q, VideoScannerPrivate *d, T ScanOptions::*field, const T &value, const char *setter)
{
    // Checked before the options are read: the copy, edit and store below take no lock, so two
    // threads doing this at once could lose one of the changes.
    if (!VideoScannerPrivate::isOwnerThread(q, setter))
        return;
    ScanOptions options = d->scanOptions();
    options.*field = value;
    // Equal options return early in there without a signal. A slot may delete the scanner during
    // this call, so q and d must not be touched after it.
    d->setScanOptions(q, options);
}

bool isFinite(const QRectF &rect)
{
    // One NaN or infinite component is enough to fail; an empty rectangle passes.
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

} // namespace

VideoScannerPrivate *VideoScannerPrivate::get(VideoScanner *scanner)
{
    return scanner->d;
}

bool VideoScannerPrivate::isOwnerThread(const VideoScanner *q, const char *setter)
{
    // The owner is the thread the scanner lives in now, so it follows a moveToThread().
    if (QThread::currentThread() == q->thread())
        return true;
    qCWarning(scannerLog, "VideoScanner::%s: called from a thread other than the scanner's own; ignored", setter);
    return false;
}

ScanResult VideoScanner::result() const
{
    return d->m_result;
}

Format::BarcodeFormats VideoScanner::formats() const
{
    return d->formats();
}

void VideoScanner::setFormats(Format::BarcodeFormats formats)
{
    // The order matters: a call from another thread must stop before d->setFormats() stores
    // anything. A frame already accepted keeps the formats it was given.
    if (VideoScannerPrivate::isOwnerThread(this, "setFormats") && d->setFormats(formats))
        emit formatsChanged();
}

bool VideoScanner::isScanning() const
{
    // True from the moment newFrame() takes a frame until setResult() clears the flag, which
    // happens before the result signals are emitted.
    return d->isScanning();
}

QList<ScanResult> VideoScanner::results() const
{
    // During the hold time, a frame without symbols leaves this list as it was.
    return d->m_results;
}

ScanOptions VideoScanner::scanOptions() const
{
    return d->scanOptions();
}

void VideoScanner::setScanOptions(const ScanOptions &options)
{
    if (!VideoScannerPrivate::isOwnerThread(this, "setScanOptions"))
        return;
    ScanOptions checked = options;
    if (!isFinite(checked.regionOfInterest)) {
        qCWarning(scannerLog,
                  "VideoScanner::setScanOptions: a region of interest that is not finite; kept the old one");
        // Only the rectangle is replaced; the other fields the caller passed still take effect.
        checked.regionOfInterest = d->scanOptions().regionOfInterest;
    }
    d->setScanOptions(this, checked);
}

int VideoScanner::maximumResults() const
{
    return d->scanOptions().maxSymbols;
}

void VideoScanner::setMaximumResults(int maximum)
{
    // Clamped rather than refused: 0 becomes 1 and 300 becomes 255, and if 255 was already set, no
    // signal follows.
    setOption(this, d, &ScanOptions::maxSymbols, qBound(1, maximum, 255), "setMaximumResults");
}

bool VideoScanner::tryHarder() const
{
    return d->scanOptions().tryHarder;
}

void VideoScanner::setTryHarder(bool on)
{
    setOption(this, d, &ScanOptions::tryHarder, on, "setTryHarder");
}

bool VideoScanner::tryRotate() const
{
    return d->scanOptions().tryRotate;
}

void VideoScanner::setTryRotate(bool on)
{
    setOption(this, d, &ScanOptions::tryRotate, on, "setTryRotate");
}

bool VideoScanner::tryDownscale() const
{
    return d->scanOptions().tryDownscale;
}

void VideoScanner::setTryDownscale(bool on)
{
    setOption(this, d, &ScanOptions::tryDownscale, on, "setTryDownscale");
}

bool VideoScanner::tryInvert() const
{
    return d->scanOptions().tryInvert;
}

void VideoScanner::setTryInvert(bool on)
{
    setOption(this, d, &ScanOptions::tryInvert, on, "setTryInvert");
}

bool VideoScanner::tryMirror() const
{
    return d->scanOptions().tryMirror;
}

void VideoScanner::setTryMirror(bool on)
{
    setOption(this, d, &ScanOptions::tryMirror, on, "setTryMirror");
}

bool VideoScanner::code39FullAscii() const
{
    return d->scanOptions().code39FullAscii;
}

void VideoScanner::setCode39FullAscii(bool on)
{
    setOption(this, d, &ScanOptions::code39FullAscii, on, "setCode39FullAscii");
}

QRectF VideoScanner::regionOfInterest() const
{
    return d->scanOptions().regionOfInterest;
}

void VideoScanner::setRegionOfInterest(const QRectF &region)
{
    // NaN would never compare equal, and infinity maps to no pixel: keep the region there is.
    if (!isFinite(region)) {
        qCWarning(scannerLog, "VideoScanner::setRegionOfInterest: a rectangle that is not finite; ignored");
        return;
    }
    // The thread check is made in setOption(); the test above reads only the argument, so it can
    // come first.
    setOption(this, d, &ScanOptions::regionOfInterest, region, "setRegionOfInterest");
}

int VideoScanner::binarizer() const
{
    return int(d->scanOptions().binarizer);
}

void VideoScanner::setBinarizer(int binarizer)
{
    // Values outside the enumeration are ignored: the reader knows no other.
    if (binarizer < int(ScanOptions::Binarizer::LocalAverage)
        || binarizer > int(ScanOptions::Binarizer::FixedThreshold))
        return;
    // The cast is needed because setOption() deduces T from both the field and the value, which
    // must agree.
    setOption(this, d, &ScanOptions::binarizer, ScanOptions::Binarizer(binarizer), "setBinarizer");
}

int VideoScanner::textMode() const
{
    return int(d->scanOptions().textMode);
}

void VideoScanner::setTextMode(int mode)
{
    // The bounds name the lowest and highest modes accepted, so a mode added after Hex is ignored
    // here until the upper bound is moved.
    if (mode < int(ScanOptions::TextMode::Plain) || mode > int(ScanOptions::TextMode::Hex))
        return;
    setOption(this, d, &ScanOptions::textMode, ScanOptions::TextMode(mode), "setTextMode");
}

QString VideoScanner::characterSet() const
{
    return d->scanOptions().characterSet;
}

void VideoScanner::setCharacterSet(const QString &name)
{
    setOption(this, d, &ScanOptions::characterSet, name, "setCharacterSet");
}

qreal VideoScanner::maximumScanRate() const
{
    return d->maximumScanRate();
}

void VideoScanner::setMaximumScanRate(qreal rate)
{
    // A rate of 5 makes newFrame() wait 200000000 ns between accepted frames. A rate of -1 is
    // taken as 0, so it emits nothing when there was no limit before.
    if (VideoScannerPrivate::isOwnerThread(this, "setMaximumScanRate") && d->setMaximumScanRate(rate))
        emit maximumScanRateChanged();
}

int VideoScanner::holdTime() const
{
    return d->m_holdTime;
}

void VideoScanner::setHoldTime(int milliseconds)
{
    if (!VideoScannerPrivate::isOwnerThread(this, "setHoldTime"))
        return;
    // Clamped before the comparison, so -5 on a hold time of 0 changes nothing and emits nothing.
    milliseconds = qMax(0, milliseconds);
    if (milliseconds == d->m_holdTime)
        return;
    // setResult() reads this on the owner thread too, so a plain field is enough. It records no
    // sightings while the hold time is 0, so symbols seen during that time do not start a hold.
    d->m_holdTime = milliseconds;
    emit holdTimeChanged();
}

} // namespace Linvar
