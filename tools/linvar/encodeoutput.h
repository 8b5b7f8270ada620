// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_ENCODEOUTPUT_H
#define LINVAR_TOOL_ENCODEOUTPUT_H

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace Linvar {
class AbstractBarcode;
}

// What encode writes: the file types, the bytes of each and the names of a batch's files.
namespace EncodeOutput {

enum class Kind { Png, Jpeg, Svg, Pdf, Unknown };

// The kind a file extension or --format names, in any case; Unknown for others.
Kind kindNamed(const QString &name);

// How large the output is: the image toImage() is asked for, and for --module the exact size of
// the vector outputs.
struct Geometry {
    QSizeF request;          // pixels for toImage()
    qreal dpi = 96;          // pixels an inch of the image, and of PDF pages
    qreal moduleMm = 0;      // --module in millimetres; 0 without
    qreal rowsPerModule = 1; // cache rows of one module height, --module only
};

// Whether kind is an image file, made from toImage(); the vector ones only take its size.
bool isRaster(Kind kind);

// The symbol as a file of kind: raster ones from image, vector ones at imageSize or, for
// --module, at the physical size exactly; empty, with the reason in error, when it cannot be
// made.
QByteArray render(Linvar::AbstractBarcode &barcode, QImage image, const QSize &imageSize, Kind kind,
                  const Geometry &geometry, QString *error);

// The n-th file name of a batch: n for the first %d or %0Nd of pattern, or before its extension.
QString numberedName(const QString &pattern, int n);

} // namespace EncodeOutput

#endif
