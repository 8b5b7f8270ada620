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
    QRectF symbol;         // the modules (linear: the bars and their quiet zone, above the text)
    QRectF text;           // the text band under the bars, as wide as the output; empty without text
    qreal guardLength = 0; // how far guard bars reach into the text band
    QFont font;            // with its size in the output's units (pixel size)
    QVector<QRectF> boxes; // where each text group is drawn, centred in its box

    qreal moduleWidth() const { return symbol.width() / modules.width(); }
    qreal moduleHeight() const { return symbol.height() / modules.height(); }
    QRectF whole() const { return symbol.united(text); }
};

// Text smaller than this many pixels is no longer read reliably, by people or by OCR.
constexpr int MinTextPixels = 7;

// The font in the units of a device of dpi dots an inch: pixel sizes as they are, point sizes
// converted, so that one metric serves images, SVG and printers.
QFont fontInPixels(const QFont &font, qreal dpi);

// How text sits under bars whose modules are moduleWidth wide, the symbol's left edge at 0: its
// font (retail digits sized from the module, at most maxPixels when that is above 0; any text made
// smaller down to MinTextPixels until each group fits its columns, and until the band is at most
// maxBand high when that is above 0), the band's height and the boxes. left and right are how far
// the text reaches past the symbol on each side (0 or more).
struct TextFit {
    QFont font;
    qreal band = 0;
    QVector<QRectF> boxes; // x and width only
    qreal left = 0;
    qreal right = 0;
};
TextFit fitText(const HumanReadableText &text, const QFont &font, qreal maxPixels, qreal moduleWidth,
                int columns, qreal maxBand);

// The layout that fills target as AbstractBarcode::paint() documents: uniform scale, centred,
// for two-dimensional symbols; both axes apart for linear ones, the text band (when text is
// given) taking its line at the bottom and the symbol narrowed where the text reaches past it.
Layout layoutFor(const QSize &modules, bool twoDimensional, const QRectF &target, const QFont &font,
                 qreal maxPixels, const HumanReadableText *text);

// The layout of a linear symbol with modules moduleWidth wide and rows rowHeight high, the text
// band added under the bars and on the sides it needs; at the origin.
Layout layoutAt(const QSize &modules, qreal moduleWidth, qreal rowHeight, const QFont &font, qreal maxPixels,
                const HumanReadableText *text);

// Paints runs and text into painter at layout, without antialiasing of the modules.
void paint(QPainter *painter, const Runs &runs, const Layout &layout, const HumanReadableText *text, QRgb textColour);

// A standalone SVG document of the same drawing, layout.whole() placed at the origin.
QByteArray svg(const Runs &runs, const Layout &layout, const HumanReadableText *text, QRgb textColour);

// The enlarged symbol (whole pixels a module) with its text as layout places it, layout in
// pixels of the result; background everywhere else.
QImage imageWithText(const QImage &enlarged, const Layout &layout, const HumanReadableText &text,
                     QRgb background, QRgb textColour);

// The SVG generic family that follows the font's own: monospace, serif or sans-serif.
QByteArray genericFamily(const QFont &font);

} // namespace SymbolPainter
} // namespace Linvar

#endif
