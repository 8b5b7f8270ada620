// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SYMBOLPAINTER_P_H
#define LINVAR_SYMBOLPAINTER_P_H

#include "humanreadable_p.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QRgb>
#include <QVector>

#include <vector>

class QPainter;

namespace Linvar {

// Vector and text output of a cache image: the modules as merged rectangles, painted into any
// QPainter or written as SVG, with the human-readable text of linear symbols.
namespace SymbolPainter {

// The modules of a cache image as rectangles in module units: runs of equal pixels along a row,
// merged with the run of the row above when it spans the same columns in the same colour.
// Background pixels give no rectangle; the background is drawn once under everything.
struct Runs {
    QRgb background = 0;
    struct Colour {
        QRgb colour;
        std::vector<QRect> rects; // top to bottom, left to right
    };
    std::vector<Colour> colours; // every other pixel value, in order of appearance
};

// background is the generator's background colour; when no pixel has it (a cache that stores
// its colours otherwise, opaque say), the top-left pixel's value counts as background.
Runs mergedRuns(const QImage &modules, QRgb background);

// Where the parts of a symbol go in the output, in its units.
struct Layout {
    QSize modules;         // columns × rows of the cache image
    QRectF symbol;         // the modules (linear: the bars, above the text)
    QRectF text;           // the text band under the bars; empty without text
    qreal guardLength = 0; // how far guard bars reach into the text band
    QFont font;            // with its size in the output's units (pixel size)

    qreal moduleWidth() const { return symbol.width() / modules.width(); }
    qreal moduleHeight() const { return symbol.height() / modules.height(); }
};

// The font in the units of a device of dpi dots an inch: pixel sizes as they are, point sizes
// converted, so that one metric serves images, SVG and printers.
QFont fontInPixels(const QFont &font, qreal dpi);

// The layout that fills target as AbstractBarcode::paint() documents: uniform scale, centred,
// for two-dimensional symbols; both axes apart for linear ones, the text band (when text is
// given and leaves room for the bars) taking one line of font at the bottom.
Layout layoutFor(const QSize &modules, bool twoDimensional, const QRectF &target, const QFont &font,
                 const HumanReadableText *text);

// Paints runs and text into painter at layout, without antialiasing of the modules.
void paint(QPainter *painter, const Runs &runs, const Layout &layout, const HumanReadableText *text, QRgb textColour);

// A standalone SVG document of the same drawing, layout.symbol placed at the origin.
QByteArray svg(const Runs &runs, const Layout &layout, const HumanReadableText *text, QRgb textColour);

// Draws the text (and the guards' extension) under an image whose top bars rows are the
// enlarged symbol and whose remaining rows are the text band, in place.
void paintTextBand(QImage *image, int bars, const Layout &layout, const HumanReadableText &text,
                   QRgb background, QRgb textColour);

} // namespace SymbolPainter
} // namespace Linvar

#endif
