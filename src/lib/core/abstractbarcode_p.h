#ifndef LINVAR_ABSTRACTBARCODE_P_H
#define LINVAR_ABSTRACTBARCODE_P_H

#include "abstractbarcode.h"

#include <QVariant>

namespace Linvar {

class AbstractBarcodePrivate
{
public:
    explicit AbstractBarcodePrivate(AbstractBarcode *owner, AbstractBarcode::Dimensions dimension);

    // Paints the cache when it is empty and there is content. A refusal that gave its reason is
    // remembered until the content, a colour or a setting changes, so that size queries after it
    // do not encode again; a failure without a reason is retried on the next request.
    void recompute();
    void invalidate();

    QVariant m_data;  // invalid, a QString or a QByteArray
    QImage m_cache;   // one pixel per module; null when stale or when painting failed
    QString m_error;  // why the last painting failed
    bool m_failed = false;
    QColor m_foreground = Qt::black;
    QColor m_background = Qt::white;
    const AbstractBarcode::Dimensions m_dimension;
    int m_preferredModuleFactor; // pixels a module below device pixel ratio 2, 1 or more
    QMargins m_defaultQuietZone;  // pixels of quiet paintImage draws on each side
    int m_quietZone = -1;         // modules on each side, -1 for the default
    int m_barHeight = 1;          // rows of a linear symbol
    bool m_gs1 = false;
    bool m_gs1Supported = false;
    AbstractBarcode *const q;
};

} // namespace Linvar

#endif
