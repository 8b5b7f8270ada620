#ifndef LINVAR_SCANNER_VIDEOSCANNER_H
#define LINVAR_SCANNER_VIDEOSCANNER_H

#include "linvarscanner_export.h"
#include "format.h"
#include "scanresult.h"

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

Q_SIGNALS:
    void resultChanged(const Linvar::ScanResult &scanResult);
    // After resultChanged, when the content differs from the one last announced.
    void resultContentChanged(const Linvar::ScanResult &scanResult);
    void formatsChanged();
    void videoSinkChanged();
    // After the others, for every result applied, an unchanged or empty one included: one per
    // scanned frame.
    void frameScanned(const Linvar::ScanResult &scanResult);

private:
    friend class VideoScannerPrivate;
    VideoScannerPrivate *const d;
};

} // namespace Linvar

#endif
