#include "aztecgeometry_p.h"
#include "aztecsize_p.h"

#include <cstdlib>

namespace Linvar {

namespace {

constexpr int GridSpacing = 16;  // modules between reference grid lines
constexpr int GridReach = 64;    // distance of the outermost grid line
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

bool onGridLine(int k)
{
    return k % GridSpacing == 0 && std::abs(k) <= GridReach;
}

// Quarter turns about the centre module; the data sides and the mode message sides go
// round in opposite directions.
QPoint turnAnticlockwise(const QPoint &p)
{
    return QPoint(p.y(), -p.x());
}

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

} // namespace

QVector<QPoint> aztecGridModules(bool compact)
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

QVector<QPoint> aztecDataPositions(bool compact, int layerCount)
{
    const int centre = centreOf(compact);
    QVector<QPoint> positions;
    positions.reserve(AztecSize{compact, layerCount}.capacity());
    for (int layer = layerCount; layer >= 1; --layer) {
        const int d = centre - AztecSize{compact, layer}.margin(); // outer distance
        const bool innerMoved = !compact && (d - 1) % GridSpacing == 0;
        const int inner = innerMoved ? d - 2 : d - 1;
        const int lastRow = innerMoved ? d - 3 : d - 2;

        // The left side, walked downwards; the other sides are its quarter turns.
        QVector<QPoint> side;
        for (int v = -d; v <= lastRow; ++v) {
            if (!compact && onGridLine(v))
                continue;
            side << QPoint(-d, v) << QPoint(-inner, v);
        }
        for (int turn = 0; turn < 4; ++turn) {
            for (QPoint &p : side) {
                positions.append(QPoint(centre, centre) + p);
                p = turnAnticlockwise(p);
            }
        }
    }
    return positions;
}

QVector<QPoint> aztecModeMessagePositions(bool compact)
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

} // namespace Linvar
