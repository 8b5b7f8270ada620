// SPDX-License-Identifier: BSD-3-Clause
#include "logging.h"
#include "placement_p.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Linvar {
namespace Aztec {

namespace {

constexpr int GridLineEnd = 74;        // grid lines run from -74 to 74
constexpr int CompactFinderRadius = 4; // rings 0 to 4; ring 5 holds marks and mode message
constexpr int FullFinderRadius = 6;    // rings 0 to 6; ring 7 holds marks and mode message

int centreOf(bool compact)
{
    return canvasSide(compact) / 2;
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

QVector<QPoint> computeGridModules(bool compact)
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

QVector<QPoint> computeModeMessagePositions(bool compact)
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

bool isCanvas(const QImage *canvas, bool compact)
{
    const int side = canvasSide(compact);
    if (canvas && canvas->width() == side && canvas->height() == side)
        return true;
    qCWarning(Log) << "not an Aztec canvas of" << side << "modules:" << (canvas ? canvas->size() : QSize());
    return false;
}

bool isLayerCount(bool compact, int layerCount)
{
    if (SymbolSize{compact, layerCount}.isValid())
        return true;
    qCWarning(Log) << "Aztec layer count out of range:" << layerCount << (compact ? "compact" : "full");
    return false;
}

// The pixels of a canvas written directly: QImage::setPixel() is an out-of-line call with
// checks of its own, too slow for the twenty thousand modules of the largest symbol.
class Canvas
{
public:
    Canvas(QImage *img, const QColor &colour)
    {
        // The painters write 32-bit pixels; a canvas of another format becomes the usual one.
        if (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32)
            *img = img->convertToFormat(img->hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // An opaque canvas keeps its pixels opaque whatever the colour.
        m_colour = img->format() == QImage::Format_ARGB32 ? colour.rgba() : colour.rgb();
        m_bits = reinterpret_cast<QRgb *>(img->bits());
        m_stride = img->bytesPerLine() / int(sizeof(QRgb));
    }

    // x and y lie on the canvas: every position comes from the tables of its format.
    void darken(int x, int y)
    {
        Q_ASSERT(x >= 0 && y >= 0 && qMax(x, y) < m_stride);
        m_bits[qsizetype(y) * m_stride + x] = m_colour;
    }

private:
    QRgb m_colour = 0;
    QRgb *m_bits = nullptr;
    int m_stride = 0;
};

} // namespace

// The grid and the mode message ring are the same in every symbol of a format: computed
// once, then shared.
QVector<QPoint> gridModules(bool compact)
{
    static const QVector<QPoint> compactModules = computeGridModules(true);
    static const QVector<QPoint> fullModules = computeGridModules(false);
    return compact ? compactModules : fullModules;
}

QVector<QPoint> dataPositions(bool compact, int layerCount)
{
    QVector<QPoint> positions;
    if (!isLayerCount(compact, layerCount))
        return positions;
    positions.reserve(SymbolSize{compact, layerCount}.capacity());
    forEachDataPosition(compact, layerCount, [&positions](int x, int y) { positions.append(QPoint(x, y)); });
    return positions;
}

QVector<QPoint> modeMessagePositions(bool compact)
{
    static const QVector<QPoint> compactPositions = computeModeMessagePositions(true);
    static const QVector<QPoint> fullPositions = computeModeMessagePositions(false);
    return compact ? compactPositions : fullPositions;
}

void paintGrid(QImage *canvas, bool compact, const QColor &colour)
{
    if (!isCanvas(canvas, compact))
        return;
    Canvas pixels(canvas, colour);
    // Const, so that the walk shares the table instead of detaching a copy of it.
    const QVector<QPoint> modules = gridModules(compact);
    for (const QPoint &p : modules)
        pixels.darken(p.x(), p.y());
}

namespace {

// The data positions of each layer on its own, in placement order: a layer's positions do not
// depend on how many layers lie outside it, so one table per format serves every size.
struct LayerPositions {
    explicit LayerPositions(bool compact)
    {
        const int layers = compact ? CompactMaxLayers : FullMaxLayers;
        first.push_back(0);
        for (int layer = 1; layer <= layers; ++layer) {
            // The walk of one layer is the last part of the walk of that many layers.
            std::vector<Position> walk;
            forEachDataPosition(compact, layer, [&walk](int x, int y) {
                walk.push_back({quint8(x), quint8(y)});
            });
            const size_t own =
                size_t(SymbolSize{compact, layer}.capacity() - SymbolSize{compact, layer - 1}.capacity());
            positions.insert(positions.end(), walk.begin(), walk.begin() + std::ptrdiff_t(own));
            first.push_back(int(positions.size()));
        }
    }
    struct Position {
        quint8 x;
        quint8 y;
    };
    std::vector<Position> positions; // layer 1, then layer 2, ...
    std::vector<int> first;          // index of layer L's first position at [L - 1]
};

const LayerPositions &layerPositions(bool compact)
{
    static const LayerPositions compactPositions(true);
    static const LayerPositions fullPositions(false);
    return compact ? compactPositions : fullPositions;
}

} // namespace

void paintData(QImage *canvas, bool compact, const BitVector &bits, int layerCount, const QColor &colour)
{
    if (!isCanvas(canvas, compact) || !isLayerCount(compact, layerCount))
        return;
    Canvas pixels(canvas, colour);
    const LayerPositions &table = layerPositions(compact);
    int i = 0;
    const int count = bits.size();
    // The outermost layer first, as forEachDataPosition walks them.
    for (int layer = layerCount; layer >= 1 && i < count; --layer) {
        const int end = table.first[size_t(layer)];
        for (int k = table.first[size_t(layer - 1)]; k < end && i < count; ++k, ++i) {
            if (bits.at(i))
                pixels.darken(table.positions[size_t(k)].x, table.positions[size_t(k)].y);
        }
    }
}

void paintSymbol(QImage *image, const SymbolSize &size, const BitVector &data, const BitVector &modeMessage,
                 const QColor &colour)
{
    if (!size.isValid() || !image || image->width() != size.side() || image->height() != size.side()
        || image->depth() != 32)
        return;
    const bool compact = size.compact;
    const int margin = size.margin();
    const uint side = uint(size.side());
    // Raw pixels and locals throughout: every module of the symbol is a write here.
    const QRgb dark = image->hasAlphaChannel() ? colour.rgba() : colour.rgb();
    QRgb *const pixels = reinterpret_cast<QRgb *>(image->bits());
    const qsizetype stride = image->bytesPerLine() / qsizetype(sizeof(QRgb));
    // Canvas coordinates, less the margin: the symbol's own.
    const auto at = [=](int x, int y) -> QRgb & {
        return pixels[qsizetype(y - margin) * stride + (x - margin)];
    };

    // The grid of full symbols reaches past smaller ones.
    const QVector<QPoint> grid = gridModules(compact);
    for (const QPoint &p : grid) {
        if (uint(p.x() - margin) < side && uint(p.y() - margin) < side)
            at(p.x(), p.y()) = dark;
    }
    const LayerPositions &table = layerPositions(compact);
    const LayerPositions::Position *positions = table.positions.data();
    int i = 0;
    const int count = data.size();
    for (int layer = size.layerCount; layer >= 1 && i < count; --layer) {
        const int end = std::min(table.first[size_t(layer)], table.first[size_t(layer - 1)] + (count - i));
        for (int k = table.first[size_t(layer - 1)]; k < end; ++k, ++i) {
            if (data.at(i))
                at(positions[k].x, positions[k].y) = dark;
        }
    }
    const QVector<QPoint> ring = modeMessagePositions(compact);
    const int bits = qMin(ring.size(), modeMessage.size());
    for (int b = 0; b < bits; ++b) {
        if (modeMessage.at(b))
            at(ring.at(b).x(), ring.at(b).y()) = dark;
    }
}

void paintModeMessage(QImage *canvas, bool compact, const BitVector &bits, const QColor &colour)
{
    if (!isCanvas(canvas, compact))
        return;
    Canvas pixels(canvas, colour);
    const QVector<QPoint> &positions = modeMessagePositions(compact);
    const int count = qMin(positions.size(), bits.size());
    for (int i = 0; i < count; ++i) {
        if (bits.at(i))
            pixels.darken(positions.at(i).x(), positions.at(i).y());
    }
}

QImage cropToSymbol(const QImage *canvas, bool compact, int layerCount)
{
    if (!isCanvas(canvas, compact) || !isLayerCount(compact, layerCount))
        return QImage();
    const int margin = SymbolSize{compact, layerCount}.margin();
    const int side = canvas->width() - 2 * margin;
    return canvas->copy(margin, margin, side, side);
}

} // namespace Aztec
} // namespace Linvar
