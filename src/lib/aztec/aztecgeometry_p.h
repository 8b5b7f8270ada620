#ifndef LINVAR_AZTECGEOMETRY_P_H
#define LINVAR_AZTECGEOMETRY_P_H

#include "linvar_export.h"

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

} // namespace Linvar

#endif
