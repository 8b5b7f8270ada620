#ifndef LINVAR_ABSTRACTBARCODE_P_H
#define LINVAR_ABSTRACTBARCODE_P_H

#include "abstractbarcode.h"

#include <QVariant>

namespace Linvar {

class AbstractBarcodePrivate
{
public:
    explicit AbstractBarcodePrivate(AbstractBarcode *owner, AbstractBarcode::Dimensions dimension);

    // Paints the cache when it is empty and there is content; a failure is retried next time.
    void recompute();

    QVariant m_data;  // invalid, a QString or a QByteArray
    QImage m_cache;   // one pixel per module; null when stale or when painting failed
    QColor m_foreground = Qt::black;
    QColor m_background = Qt::white;
    const AbstractBarcode::Dimensions m_dimension;
    AbstractBarcode *const q;
};

} // namespace Linvar

#endif
