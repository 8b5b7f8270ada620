#ifndef LINVAR_SCANNER_VIDEOSCANNER_H
#define LINVAR_SCANNER_VIDEOSCANNER_H

#include "linvarscanner_export.h"
#include "format.h"
#include "scanresult.h"

#include <QAbstractVideoFilter>

namespace Linvar {

class VideoScannerPrivate;

// A video filter that scans the stream for barcodes in the background, one frame at a time,
// and publishes the latest result. Frames that arrive during a scan pass through unscanned.
class LINVARSCANNER_EXPORT VideoScanner : public QAbstractVideoFilter
{
    Q_OBJECT
    Q_PROPERTY(Linvar::ScanResult result READ result NOTIFY resultChanged)
    Q_PROPERTY(Linvar::Format::BarcodeFormats formats READ formats WRITE setFormats NOTIFY formatsChanged)

public:
    explicit VideoScanner(QObject *parent = nullptr);
    ~VideoScanner() override;

    ScanResult result() const;

    // An empty set searches every format; a change applies from the next accepted frame.
    Format::BarcodeFormats formats() const;
    void setFormats(Format::BarcodeFormats formats);

    QVideoFilterRunnable *createFilterRunnable() override;

    // Whether a frame has been taken for scanning and its result not applied yet; frames
    // offered meanwhile pass through unscanned.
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
