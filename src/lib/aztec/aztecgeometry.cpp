#include "aztecgeometry_p.h"
#include "aztecsize_p.h"

#include <cstdlib>

namespace Linvar {

namespace {

using AztecGeometry::onGridLine;

constexpr int GridLineEnd = 74;  // grid lines run from -74 to 74
constexpr int CompactFinderRadius = 4; // rings 0 to 4; ring 5 holds marks and mode message
constexpr int FullFinderRadius = 6;    // rings 0 to 6; ring 7 holds marks and mode message

int centreOf(bool compact)
{
    return aztecCanvasSide(compact) / 2;
}

int ringOf(int u, int v)
{
    return qMax(std::abs(u), std::abs(v));
}

// A quarter turn about the centre module, as the mode message goes round.
QPoint turnClockwise(const QPoint &p)
{
    return QPoint(-p.y(), p.x());
}

// The finder's rings, the orientation marks on the ring r just outside it, and in full
// symbols the dashed reference grid outside the core.
bool isGridModuleDark(bool compact, int u, int v)
{
    const int r = compact ? CompactFinderRadius + 1 : FullFinderRadius + 1;
    const int ring = ringOf(u, v);
    if (ring < r)
        return ring % 2 == 0;
    const bool mark = (u == -r && v == -r) || (u == -r + 1 && v == -r) || (u == -r && v == -r + 1)
        || (u == r && v == -r) || (u == r && v == -r + 1) || (u == r && v == r - 1);
    if (ring == r && mark)
        return true;
    if (compact || (u >= -r && u < r && v >= -r && v < r))
        return false;
    const bool dashOn = (onGridLine(u) && v % 2 == 0) || (onGridLine(v) && u % 2 == 0);
    return dashOn && ring <= GridLineEnd;
}

QVector<QPoint> gridModules(bool compact)
{
    const int centre = centreOf(compact);
    QVector<QPoint> modules;
    for (int v = -centre; v <= centre; ++v) {
        for (int u = -centre; u <= centre; ++u) {
            if (isGridModuleDark(compact, u, v))
                modules.append(QPoint(centre + u, centre + v));
        }
    }
    return modules;
}

QVector<QPoint> modeMessagePositions(bool compact)
{
    const int centre = centreOf(compact);
    const int r = compact ? CompactFinderRadius + 1 : FullFinderRadius + 1;
    const int reach = r - 2; // the two modules at each end belong to the orientation marks

    QVector<QPoint> top;
    for (int u = -reach; u <= reach; ++u) {
        if (!compact && u == 0)
            continue; // the reference grid crosses there
        top << QPoint(u, -r);
    }
    QVector<QPoint> positions;
    for (int turn = 0; turn < 4; ++turn) {
        for (QPoint &p : top) {
            positions.append(QPoint(centre, centre) + p);
            p = turnClockwise(p);
        }
    }
    return positions;
}

} // namespace

// The grid and the mode message ring are the same in every symbol of a format: computed
// once, then shared.
QVector<QPoint> aztecGridModules(bool compact)
{
    static const QVector<QPoint> compactModules = gridModules(true);
    static const QVector<QPoint> fullModules = gridModules(false);
    return compact ? compactModules : fullModules;
}

QVector<QPoint> aztecDataPositions(bool compact, int layerCount)
{
    QVector<QPoint> positions;
    positions.reserve(AztecSize{compact, layerCount}.capacity());
    AztecGeometry::forEachDataPosition(compact, layerCount,
                                       [&positions](int x, int y) { positions.append(QPoint(x, y)); });
    return positions;
}

QVector<QPoint> aztecModeMessagePositions(bool compact)
{
    static const QVector<QPoint> compactPositions = modeMessagePositions(true);
    static const QVector<QPoint> fullPositions = modeMessagePositions(false);
    return compact ? compactPositions : fullPositions;
}

} // namespace Linvar
