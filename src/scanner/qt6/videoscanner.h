#ifndef LINVAR_SCANNER_VIDEOSCANNER_H
#define LINVAR_SCANNER_VIDEOSCANNER_H

#include "linvarscanner_export.h"
#include "format.h"
#include "scanoptions.h"
#include "scanresult.h"

#include <QList>
#include <QRectF>

#include <QObject>

QT_BEGIN_NAMESPACE
class QVideoSink;
QT_END_NAMESPACE
Q_MOC_INCLUDE(<QVideoSink>)

namespace Linvar {

class VideoScannerPrivate;

// Scans the frames of a video sink for barcodes in the background, one frame at a time, and
// publishes the latest result. Frames that arrive during a scan are not scanned. In QML:
// VideoScanner { videoSink: videoOutput.videoSink }.
class LINVARSCANNER_EXPORT VideoScanner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Linvar::ScanResult result READ result NOTIFY resultChanged)
    Q_PROPERTY(Linvar::Format::BarcodeFormats formats READ formats WRITE setFormats NOTIFY formatsChanged)
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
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

public:
    explicit VideoScanner(QObject *parent = nullptr);
    ~VideoScanner() override;

    ScanResult result() const;

    // An empty set searches every format; a change applies from the next accepted frame.
    Format::BarcodeFormats formats() const;
    void setFormats(Format::BarcodeFormats formats);

    // The sink whose frames are scanned, not owned; null when it is unset or was destroyed.
    QVideoSink *videoSink() const;
    void setVideoSink(QVideoSink *sink);

    // Whether a frame has been taken for scanning and its result not applied yet; frames
    // delivered meanwhile are not scanned.
    bool isScanning() const;

    // Every symbol of the last result applied, up to maximumResults; result is the first.
    QList<ScanResult> results() const;
    // Symbols reported per frame, 1 to 255 (default 1).
    int maximumResults() const;
    void setMaximumResults(int maximum);

    // How frames are read; each property edits one field, and a change applies from the next
    // accepted frame. scanOptions() with stillImage set suits a scanner fed still images.
    ScanOptions scanOptions() const;
    void setScanOptions(const ScanOptions &options);
    bool tryHarder() const;
    void setTryHarder(bool on);
    bool tryRotate() const;
    void setTryRotate(bool on);
    bool tryDownscale() const;
    void setTryDownscale(bool on);
    bool tryInvert() const;
    void setTryInvert(bool on);
    bool tryMirror() const;
    void setTryMirror(bool on);
    bool code39FullAscii() const;
    void setCode39FullAscii(bool on);
    // Normalised to the frame as displayed; an empty rectangle searches the whole frame.
    QRectF regionOfInterest() const;
    void setRegionOfInterest(const QRectF &region);
    // ScanOptions::Binarizer as int: 0 local average, 1 global histogram, 2 fixed threshold.
    int binarizer() const;
    void setBinarizer(int binarizer);

    // Scans per second at most, 0 (default) for no limit: frames offered sooner after the last
    // accepted one are not scanned.
    qreal maximumScanRate() const;
    void setMaximumScanRate(qreal rate);
    // Milliseconds during which, after a symbol was seen, frames showing none leave the result
    // as it is; 0 (default) reports every empty result.
    int holdTime() const;
    void setHoldTime(int milliseconds);

Q_SIGNALS:
    void resultChanged(const Linvar::ScanResult &scanResult);
    // After resultChanged, when the content differs from the one last announced.
    void resultContentChanged(const Linvar::ScanResult &scanResult);
    void formatsChanged();
    void videoSinkChanged();
    // After the others, for every result applied, an unchanged or empty one included: one per
    // scanned frame.
    void frameScanned(const Linvar::ScanResult &scanResult);
    void resultsChanged();
    void maximumResultsChanged();
    void tryHarderChanged();
    void tryRotateChanged();
    void tryDownscaleChanged();
    void tryInvertChanged();
    void tryMirrorChanged();
    void code39FullAsciiChanged();
    void regionOfInterestChanged();
    void binarizerChanged();
    void maximumScanRateChanged();
    void holdTimeChanged();

private:
    friend class VideoScannerPrivate;
    VideoScannerPrivate *const d;
};

} // namespace Linvar

#endif
