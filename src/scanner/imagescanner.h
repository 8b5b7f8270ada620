// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_IMAGESCANNER_H
#define LINVAR_SCANNER_IMAGESCANNER_H

#include "format.h"
#include "linvarscanner_export.h"
#include "scanoptions.h"
#include "scanresult.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QVideoFrame>

QT_BEGIN_NAMESPACE
class QThreadPool;
QT_END_NAMESPACE

namespace Linvar {

/// Reads still images and single video frames at once, without a video pipeline: every reading
/// strategy on the one picture, every symbol up to ScanOptions::maxSymbols. The calls keep no
/// state, so any number of threads may scan at the same time (each its own image or frame: a
/// frame is mapped while it is read).
///
/// \code
/// const QList<Linvar::ScanResult> results = Linvar::ImageScanner::scan(QImage("label.png"));
/// for (const Linvar::ScanResult &result : results)
///     qDebug() << Linvar::Format::name(result.format()) << result.text();
/// \endcode
class LINVARSCANNER_EXPORT ImageScanner
{
public:
    /// The options for still images: the scanner's defaults, every strategy at once
    /// (ScanOptions::stillImage) and up to 255 symbols.
    static ScanOptions stillImageOptions();

    /// The symbols of formats (empty: every format) in image, of any QImage format; in the order
    /// found, empty when there is none or the image is null. Grey and 24- or 32-bit colour
    /// images are read in place, others from a grey copy.
    static QList<ScanResult> scan(const QImage &image, Format::BarcodeFormats formats = {},
                                  const ScanOptions &options = stillImageOptions());
    /// The symbols in frame, of any pixel format the video scanner reads (mapped here if it is
    /// not mapped yet); bottomToTop when its rows are stored from the last one up (with Qt 6, a
    /// frame whose format says so is read that way too).
    static QList<ScanResult> scan(const QVideoFrame &frame, Format::BarcodeFormats formats = {},
                                  const ScanOptions &options = stillImageOptions(), bool bottomToTop = false);

    /// scan(image, formats, options) on a thread of pool (null: the global thread pool), for
    /// batches; the future holds the results once the scan is done.
    static QFuture<QList<ScanResult>> scanAsync(const QImage &image, Format::BarcodeFormats formats = {},
                                                const ScanOptions &options = stillImageOptions(),
                                                QThreadPool *pool = nullptr);
};

} // namespace Linvar

#endif
