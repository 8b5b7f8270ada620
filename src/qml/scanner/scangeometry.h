// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_QML_SCANGEOMETRY_H
#define LINVAR_QML_SCANGEOMETRY_H

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariantList>

// Where the scanner's findings, in frame pixels, lie on a VideoOutput, as the ScanGeometry
// singleton: the same calls under Qt 5 and Qt 6, with the output's fill mode and orientation
// applied as it draws the frame. Qt 6's VideoOutput has no mapping of its own.
class ScanGeometry : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The frame pixel point in output's item coordinates; a null point while output shows no
    // frame or is no VideoOutput.
    Q_INVOKABLE QPointF mapPointToItem(QObject *output, const QPointF &point) const;
    // Each point of the list (a ScanResult's corners, say) mapped as by mapPointToItem.
    Q_INVOKABLE QVariantList mapPointsToItem(QObject *output, const QVariantList &points) const;
    // The frame pixel rectangle (a boundingRect) in item coordinates; a rotated output turns it,
    // so it stays a rectangle. A null rectangle where mapPointToItem gives a null point.
    Q_INVOKABLE QRectF mapRectToItem(QObject *output, const QRectF &rect) const;
};

#endif
