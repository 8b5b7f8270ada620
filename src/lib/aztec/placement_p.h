// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_AZTEC_PLACEMENT_P_H
#define LINVAR_AZTEC_PLACEMENT_P_H

#include "linvar_export.h"

#include "bitvector.h"
#include "stuffing_p.h"

#include <QImage>
#include <QPoint>
#include <QVector>

namespace Linvar {
namespace Aztec {

// Where the parts of an Aztec symbol go, in coordinates of the canvas of its format
// (27 × 27 compact, 151 × 151 full, the centre module at the middle), and their painting.

// Dark modules of the finder pattern and orientation marks, and of the reference grid in
// full symbols.
LINVAR_AUTOTEST_EXPORT QVector<QPoint> gridModules(bool compact);

// One position per data bit of layerCount layers, in placement order: from the outermost
// layer inwards, four sides each, skipping the reference grid lines of full symbols. Empty for
// a layer count outside the format's range.
LINVAR_AUTOTEST_EXPORT QVector<QPoint> dataPositions(bool compact, int layerCount);

// One position per mode message bit, clockwise from the top left of the ring outside the
// finder: 28 compact, 40 full.
LINVAR_AUTOTEST_EXPORT QVector<QPoint> modeMessagePositions(bool compact);

// The painting steps, on a canvas of the format's side (anything else is left alone, with a
// warning) in a 32-bit format; a canvas of another format is converted first. Each darkens
// modules in colour, with its alpha when the canvas has an alpha channel.
LINVAR_AUTOTEST_EXPORT void paintGrid(QImage *canvas, bool compact, const QColor &colour);
// bits: the capacity of layerCount layers in placement order; placing stops where they end.
LINVAR_AUTOTEST_EXPORT void paintData(QImage *canvas, bool compact, const BitVector &bits, int layerCount,
                                      const QColor &colour);
// bits: the 28 (compact) or 40 (full) mode message bits; placing stops where they end.
LINVAR_AUTOTEST_EXPORT void paintModeMessage(QImage *canvas, bool compact, const BitVector &bits,
                                             const QColor &colour);
// The symbol of layerCount layers cut out of the canvas, in its format; a null image, with a
// warning, for a layer count outside the format's range or a canvas of another side.
LINVAR_AUTOTEST_EXPORT QImage cropToSymbol(const QImage *canvas, bool compact, int layerCount);

// What paintGrid, paintData, paintModeMessage and cropToSymbol give together, painted straight
// onto image, the symbol's own side in a 32-bit format, already filled with the light colour:
// no canvas to fill and cut. Anything else is left alone.
void paintSymbol(QImage *image, const SymbolSize &size, const BitVector &data, const BitVector &modeMessage,
                 const QColor &colour);

constexpr int GridSpacing = 16; // modules between reference grid lines
constexpr int GridReach = 64;   // distance of the outermost grid line

constexpr bool onGridLine(int k)
{
    return k % GridSpacing == 0 && k <= GridReach && k >= -GridReach;
}

// Calls visit(x, y) for every data position of layerCount layers (a valid count), in the
// order of dataPositions, without building the list: painting walks the largest symbol's
// twenty thousand positions this way.
template<typename Visit>
void forEachDataPosition(bool compact, int layerCount, Visit visit)
{
    const int centre = canvasSide(compact) / 2;
    for (int layer = layerCount; layer >= 1; --layer) {
        const int d = centre - SymbolSize{compact, layer}.margin(); // outer distance
        const bool innerMoved = !compact && (d - 1) % GridSpacing == 0;
        const int inner = innerMoved ? d - 2 : d - 1;
        const int lastRow = innerMoved ? d - 3 : d - 2;

        // The left side, walked downwards, two modules a row; the other sides are its
        // quarter turns anticlockwise, (u, v) becoming (v, -u): x = centre + xu·u + xv·v and
        // y = centre + yu·u + yv·v.
        static constexpr int Turns[4][4] = {{1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
        for (const auto &turn : Turns) {
            const int xu = turn[0], xv = turn[1], yu = turn[2], yv = turn[3];
            for (int v = -d; v <= lastRow; ++v) {
                if (!compact && onGridLine(v))
                    continue;
                visit(centre - xu * d + xv * v, centre - yu * d + yv * v);
                visit(centre - xu * inner + xv * v, centre - yu * inner + yv * v);
            }
        }
    }
}

} // namespace Aztec
} // namespace Linvar

#endif
