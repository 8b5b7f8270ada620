// SPDX-License-Identifier: BSD-3-Clause
#include "scangeometry.h"

#include <QtGlobal>

namespace {

// A frame is shown only once the output knows its size and has room to draw it.
bool showsFrame(const QObject *output)
{
    return output && !output->property("sourceRect").toRectF().isEmpty()
        && !output->property("contentRect").toRectF().isEmpty();
}

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)

// Qt 5's VideoOutput maps by itself, its own fill mode, orientation and viewport included.
QPointF mappedPoint(QObject *output, const QPointF &point)
{
    QPointF mapped;
    QMetaObject::invokeMethod(output, "mapPointToItem", Q_RETURN_ARG(QPointF, mapped), Q_ARG(QPointF, point));
    return mapped;
}

#else

// Qt 6's VideoOutput draws the frame (sourceRect, in frame pixels) turned by orientation into
// contentRect (item coordinates; larger than the item when cropping). It turns clockwise, unlike
// Qt 5's, which turns counter-clockwise: each maps to where its own output draws.
QPointF mappedPoint(QObject *output, const QPointF &point)
{
    const QRectF source = output->property("sourceRect").toRectF();
    const QRectF content = output->property("contentRect").toRectF();
    const qreal u = (point.x() - source.x()) / source.width();
    const qreal v = (point.y() - source.y()) / source.height();
    QPointF turned;
    switch ((qRound(output->property("orientation").toInt() / 90.0) % 4 + 4) % 4) {
    case 1:
        turned = QPointF(1 - v, u);
        break;
    case 2:
        turned = QPointF(1 - u, 1 - v);
        break;
    case 3:
        turned = QPointF(v, 1 - u);
        break;
    default:
        turned = QPointF(u, v);
        break;
    }
    return QPointF(content.x() + turned.x() * content.width(), content.y() + turned.y() * content.height());
}

#endif

} // namespace

QPointF ScanGeometry::mapPointToItem(QObject *output, const QPointF &point) const
{
    return showsFrame(output) ? mappedPoint(output, point) : QPointF();
}

QVariantList ScanGeometry::mapPointsToItem(QObject *output, const QVariantList &points) const
{
    QVariantList mapped;
    mapped.reserve(points.size());
    for (const QVariant &point : points)
        mapped.append(mapPointToItem(output, point.toPointF()));
    return mapped;
}

QRectF ScanGeometry::mapRectToItem(QObject *output, const QRectF &rect) const
{
    if (!showsFrame(output))
        return {};
    return QRectF(mappedPoint(output, rect.topLeft()), mappedPoint(output, rect.bottomRight())).normalized();
}
