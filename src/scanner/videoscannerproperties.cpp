// SPDX-License-Identifier: BSD-3-Clause
// The members of VideoScanner that both fronts share, written once over the private part and
// compiled against the front of the Qt version built.
#include "videoscanner.h"
#include "videoscanner_p.h"

namespace Linvar {

namespace {

// Owner thread: edits one field of the scanner's options.
template<typename T>
void setOption(VideoScanner *q, VideoScannerPrivate *d, T ScanOptions::*field, const T &value)
{
    ScanOptions options = d->scanOptions();
    options.*field = value;
    d->setScanOptions(q, options);
}

} // namespace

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
    if (d->setFormats(formats))
        emit formatsChanged();
}

bool VideoScanner::isScanning() const
{
    return d->isScanning();
}

QList<ScanResult> VideoScanner::results() const
{
    return d->m_results;
}

ScanOptions VideoScanner::scanOptions() const
{
    return d->scanOptions();
}

void VideoScanner::setScanOptions(const ScanOptions &options)
{
    d->setScanOptions(this, options);
}

int VideoScanner::maximumResults() const
{
    return d->scanOptions().maxSymbols;
}

void VideoScanner::setMaximumResults(int maximum)
{
    setOption(this, d, &ScanOptions::maxSymbols, qBound(1, maximum, 255));
}

bool VideoScanner::tryHarder() const
{
    return d->scanOptions().tryHarder;
}

void VideoScanner::setTryHarder(bool on)
{
    setOption(this, d, &ScanOptions::tryHarder, on);
}

bool VideoScanner::tryRotate() const
{
    return d->scanOptions().tryRotate;
}

void VideoScanner::setTryRotate(bool on)
{
    setOption(this, d, &ScanOptions::tryRotate, on);
}

bool VideoScanner::tryDownscale() const
{
    return d->scanOptions().tryDownscale;
}

void VideoScanner::setTryDownscale(bool on)
{
    setOption(this, d, &ScanOptions::tryDownscale, on);
}

bool VideoScanner::tryInvert() const
{
    return d->scanOptions().tryInvert;
}

void VideoScanner::setTryInvert(bool on)
{
    setOption(this, d, &ScanOptions::tryInvert, on);
}

bool VideoScanner::tryMirror() const
{
    return d->scanOptions().tryMirror;
}

void VideoScanner::setTryMirror(bool on)
{
    setOption(this, d, &ScanOptions::tryMirror, on);
}

bool VideoScanner::code39FullAscii() const
{
    return d->scanOptions().code39FullAscii;
}

void VideoScanner::setCode39FullAscii(bool on)
{
    setOption(this, d, &ScanOptions::code39FullAscii, on);
}

QRectF VideoScanner::regionOfInterest() const
{
    return d->scanOptions().regionOfInterest;
}

void VideoScanner::setRegionOfInterest(const QRectF &region)
{
    setOption(this, d, &ScanOptions::regionOfInterest, region);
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
    setOption(this, d, &ScanOptions::binarizer, ScanOptions::Binarizer(binarizer));
}

qreal VideoScanner::maximumScanRate() const
{
    return d->maximumScanRate();
}

void VideoScanner::setMaximumScanRate(qreal rate)
{
    if (d->setMaximumScanRate(rate))
        emit maximumScanRateChanged();
}

int VideoScanner::holdTime() const
{
    return d->m_holdTime;
}

void VideoScanner::setHoldTime(int milliseconds)
{
    milliseconds = qMax(0, milliseconds);
    if (milliseconds == d->m_holdTime)
        return;
    d->m_holdTime = milliseconds;
    emit holdTimeChanged();
}

} // namespace Linvar
