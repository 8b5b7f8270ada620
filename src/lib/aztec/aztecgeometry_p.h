#ifndef LINVAR_AZTECGEOMETRY_P_H
#define LINVAR_AZTECGEOMETRY_P_H

#include "linvar_export.h"

#include "aztecsize_p.h"

#include <QPoint>
#include <QVector>

namespace Linvar {

// Where the parts of an Aztec symbol go, in coordinates of the canvas of its format
// (27 × 27 compact, 151 × 151 full, the centre module at the middle).

// Dark modules of the finder pattern and orientation marks, and of the reference grid in
// full symbols.
LINVAR_EXPORT QVector<QPoint> aztecGridModules(bool compact);

// One position per data bit of layerCount layers, in placement order: from the outermost
// layer inwards, four sides each, skipping the reference grid lines of full symbols.
LINVAR_EXPORT QVector<QPoint> aztecDataPositions(bool compact, int layerCount);

// One position per mode message bit, clockwise from the top left of the ring outside the
// finder: 28 compact, 40 full.
LINVAR_EXPORT QVector<QPoint> aztecModeMessagePositions(bool compact);

namespace AztecGeometry {

constexpr int GridSpacing = 16; // modules between reference grid lines
constexpr int GridReach = 64;   // distance of the outermost grid line

constexpr bool onGridLine(int k)
{
    return k % GridSpacing == 0 && k <= GridReach && k >= -GridReach;
}

// Calls visit(x, y) for every data position of layerCount layers, in the order of
// aztecDataPositions, without building the list: painting walks the largest symbol's
// twenty thousand positions this way.
template<typename Visit>
void forEachDataPosition(bool compact, int layerCount, Visit visit)
{
    const int centre = aztecCanvasSide(compact) / 2;
    for (int layer = layerCount; layer >= 1; --layer) {
        const int d = centre - AztecSize{compact, layer}.margin(); // outer distance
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

} // namespace AztecGeometry

} // namespace Linvar

#endif
