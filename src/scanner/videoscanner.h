// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_VIDEOSCANNER_H
#define LINVAR_SCANNER_VIDEOSCANNER_H

#include "format.h"
#include "linvarscanner_export.h"
#include "scanoptions.h"
#include "scanresult.h"

#include <QList>
#include <QRectF>
#include <QtGlobal>

#if QT_VERSION_MAJOR >= 6
#include <QObject>

QT_BEGIN_NAMESPACE
class QVideoSink;
QT_END_NAMESPACE
Q_MOC_INCLUDE(<QVideoSink>)
#else
#include <QAbstractVideoFilter>
#endif

namespace Linvar {

class VideoScannerPrivate;

/// Scans a video stream for barcodes in the background, one frame at a time, and publishes the
/// latest result. Frames that arrive during a scan are not scanned. With Qt 5 it is a video
/// filter (in QML: VideoOutput { filters: [ scanner ] }), with Qt 6 it reads a video sink (in
/// QML: VideoScanner { videoSink: videoOutput.videoSink }).
///
/// Threads: the scanner belongs to the thread that owns it (QObject::thread()). Its setters
/// and getters are for that thread only (isScanning() aside); a setter called from another
/// thread changes nothing and warns. Frames may come from any thread, and results are applied, and every
/// signal emitted, on the owner thread.
#if QT_VERSION_MAJOR >= 6
class LINVARSCANNER_EXPORT VideoScanner : public QObject
#else
class LINVARSCANNER_EXPORT VideoScanner : public QAbstractVideoFilter
#endif
{
    Q_OBJECT
    Q_PROPERTY(Linvar::ScanResult result READ result NOTIFY resultChanged)
    Q_PROPERTY(Linvar::Format::BarcodeFormats formats READ formats WRITE setFormats NOTIFY formatsChanged)
#if QT_VERSION_MAJOR >= 6
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
#endif
    // Additions, after the specified properties.
    Q_PROPERTY(QList<Linvar::ScanResult> results READ results NOTIFY resultsChanged)
    Q_PROPERTY(int maximumResults READ maximumResults WRITE setMaximumResults NOTIFY maximumResultsChanged)
    Q_PROPERTY(bool tryHarder READ tryHarder WRITE setTryHarder NOTIFY tryHarderChanged)
    Q_PROPERTY(bool tryRotate READ tryRotate WRITE setTryRotate NOTIFY tryRotateChanged)
    Q_PROPERTY(bool tryDownscale READ tryDownscale WRITE setTryDownscale NOTIFY tryDownscaleChanged)
    Q_PROPERTY(bool tryInvert READ tryInvert WRITE setTryInvert NOTIFY tryInvertChanged)
    Q_PROPERTY(bool tryMirror READ tryMirror WRITE setTryMirror NOTIFY tryMirrorChanged)
    Q_PROPERTY(bool code39FullAscii READ code39FullAscii WRITE setCode39FullAscii NOTIFY code39FullAsciiChanged)
    Q_PROPERTY(QRectF regionOfInterest READ regionOfInterest WRITE setRegionOfInterest NOTIFY regionOfInterestChanged)
    Q_PROPERTY(int binarizer READ binarizer WRITE setBinarizer NOTIFY binarizerChanged)
    Q_PROPERTY(qreal maximumScanRate READ maximumScanRate WRITE setMaximumScanRate NOTIFY maximumScanRateChanged)
    Q_PROPERTY(int holdTime READ holdTime WRITE setHoldTime NOTIFY holdTimeChanged)
    Q_PROPERTY(int textMode READ textMode WRITE setTextMode NOTIFY textModeChanged)
    Q_PROPERTY(QString characterSet READ characterSet WRITE setCharacterSet NOTIFY characterSetChanged)

public:
    /// A scanner that reads every format, with the default ScanOptions.
    explicit VideoScanner(QObject *parent = nullptr);
    ~VideoScanner() override;

    /// The first symbol of the last result applied; an empty result before the first scan.
    ScanResult result() const;

    /// The formats searched; an empty set searches every format. A change applies from the
    /// next accepted frame.
    Format::BarcodeFormats formats() const;
    /// Sets the formats searched (see formats()).
    void setFormats(Format::BarcodeFormats formats);

#if QT_VERSION_MAJOR >= 6
    /// The sink whose frames are scanned, not owned; null when it is unset or was destroyed.
    QVideoSink *videoSink() const;
    /// Scans the frames of sink from now on (none when it is null).
    void setVideoSink(QVideoSink *sink);
#else
    /// The runnable that Qt's video output calls for each frame; owned by the caller.
    QVideoFilterRunnable *createFilterRunnable() override;
#endif

    /// Whether a frame has been taken for scanning and its result not applied yet; frames
    /// offered meanwhile are not scanned. Safe to ask from any thread.
    bool isScanning() const;

    /// Every symbol of the last result applied, up to maximumResults(); result() is the first.
    QList<ScanResult> results() const;
    /// Symbols reported per frame, 1 to 255 (default 1).
    int maximumResults() const;
    /// Sets the symbols reported per frame; values outside 1 to 255 are clamped.
    void setMaximumResults(int maximum);

    /// How frames are read. Each property below edits one field of it, and a change applies
    /// from the next accepted frame. Options with ScanOptions::stillImage set suit a scanner
    /// fed still images.
    ScanOptions scanOptions() const;
    /// Sets every reading option at once, emitting the change signal of each property changed.
    void setScanOptions(const ScanOptions &options);
    /// ScanOptions::tryHarder: look closer, at a higher cost (default on).
    bool tryHarder() const;
    /// Sets ScanOptions::tryHarder.
    void setTryHarder(bool on);
    /// ScanOptions::tryRotate: also read linear symbols turned by 90°, 180° and 270° (default on).
    bool tryRotate() const;
    /// Sets ScanOptions::tryRotate.
    void setTryRotate(bool on);
    /// ScanOptions::tryDownscale: also read a reduced copy of large frames (default on).
    bool tryDownscale() const;
    /// Sets ScanOptions::tryDownscale.
    void setTryDownscale(bool on);
    /// ScanOptions::tryInvert: also read light symbols on dark ground (default on).
    bool tryInvert() const;
    /// Sets ScanOptions::tryInvert.
    void setTryInvert(bool on);
    /// ScanOptions::tryMirror: also read two-dimensional symbols seen mirrored (default on).
    bool tryMirror() const;
    /// Sets ScanOptions::tryMirror.
    void setTryMirror(bool on);
    /// ScanOptions::code39FullAscii: read Code 39 with its full-ASCII pairs (default off).
    bool code39FullAscii() const;
    /// Sets ScanOptions::code39FullAscii.
    void setCode39FullAscii(bool on);
    /// ScanOptions::regionOfInterest: the part of the frame searched, normalised to the frame
    /// as displayed; an empty rectangle (default) searches the whole frame.
    QRectF regionOfInterest() const;
    /// Sets ScanOptions::regionOfInterest; a rectangle with a NaN or infinite coordinate is
    /// refused with a warning and the region stays as it was.
    void setRegionOfInterest(const QRectF &region);
    /// ScanOptions::binarizer as int: 0 local average (default), 1 global histogram, 2 fixed
    /// threshold.
    int binarizer() const;
    /// Sets ScanOptions::binarizer; values that name no binarizer are ignored.
    void setBinarizer(int binarizer);

    /// Scans per second at most, 0 (default) for no limit: frames offered sooner after the last
    /// accepted one are not scanned.
    qreal maximumScanRate() const;
    /// Sets the maximum scan rate; 0, negative, NaN and infinite rates mean no limit. A rate so
    /// small that its interval would not fit in 64-bit nanoseconds waits the longest interval
    /// that does: after the first frame, practically none is scanned.
    void setMaximumScanRate(qreal rate);
    /// Milliseconds during which, after a symbol was seen, frames showing none leave the result
    /// as it is; 0 (default) reports every empty result.
    int holdTime() const;
    /// Sets the hold time; negative values mean 0.
    void setHoldTime(int milliseconds);
    /// ScanOptions::textMode as int: 0 plain (default), 1 ECI, 2 human-readable, 3 escaped,
    /// 4 hexadecimal.
    int textMode() const;
    /// Sets ScanOptions::textMode; values that name no mode are ignored.
    void setTextMode(int mode);
    /// ScanOptions::characterSet: the character set of content that names none; empty
    /// (default) lets the reader guess.
    QString characterSet() const;
    /// Sets ScanOptions::characterSet.
    void setCharacterSet(const QString &name);

Q_SIGNALS:
    /// A scanned frame's result was applied and differs from the previous one.
    void resultChanged(const Linvar::ScanResult &scanResult);
    /// After resultChanged(), when the content differs from the one last announced.
    void resultContentChanged(const Linvar::ScanResult &scanResult);
    /// The formats searched changed.
    void formatsChanged();
    /// videoSink() changed, or the sink was destroyed; the Qt 5 filter has no sink and never
    /// emits it.
    void videoSinkChanged();
    /// After the others, for every result applied, an unchanged or empty one included: one per
    /// scanned frame.
    void frameScanned(const Linvar::ScanResult &scanResult);
    /// results() changed.
    void resultsChanged();
    /// maximumResults() changed.
    void maximumResultsChanged();
    /// tryHarder() changed.
    void tryHarderChanged();
    /// tryRotate() changed.
    void tryRotateChanged();
    /// tryDownscale() changed.
    void tryDownscaleChanged();
    /// tryInvert() changed.
    void tryInvertChanged();
    /// tryMirror() changed.
    void tryMirrorChanged();
    /// code39FullAscii() changed.
    void code39FullAsciiChanged();
    /// regionOfInterest() changed.
    void regionOfInterestChanged();
    /// binarizer() changed.
    void binarizerChanged();
    /// maximumScanRate() changed.
    void maximumScanRateChanged();
    /// holdTime() changed.
    void holdTimeChanged();
    /// textMode() changed.
    void textModeChanged();
    /// characterSet() changed.
    void characterSetChanged();

private:
    friend class VideoScannerPrivate;
    VideoScannerPrivate *const d;
};

} // namespace Linvar

#endif
