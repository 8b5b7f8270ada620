// SPDX-License-Identifier: BSD-3-Clause
#include "zxingonedbarcode.h"
#include "abstractbarcode_p.h"
#include "content_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

ZXingOneDBarcode::ZXingOneDBarcode(ZXingOneDBarcodePrivate *dd)
    : AbstractBarcode(DimensionsOneD)
    , d_ptr(dd)
{
    setDefaultQuietZone(QMargins(dd->m_leftQuietZone, 0, dd->m_rightQuietZone, 0));
}

ZXingOneDBarcode::~ZXingOneDBarcode()
{
    delete d_ptr;
}

QImage ZXingOneDBarcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const QString text = Content(*this).text();
    if (d_ptr->m_check) {
        const QString refusal = d_ptr->m_check(text);
        if (!refusal.isEmpty()) {
            setErrorString(refusal);
            return QImage();
        }
    }
    // The writer draws no margin; the quiet zones are the symbology's, added here.
    QString refusal;
    const QImage image =
        ZXingUtil::writeRow(d_ptr->m_format, text, foregroundColor().rgba(), backgroundColor().rgba(),
                            d_ptr->m_leftQuietZone, d_ptr->m_rightQuietZone, &refusal);
    if (image.isNull()) {
        setErrorString(QStringLiteral("The writer refused the content (%1).").arg(refusal));
        return image;
    }
    if (d_ptr->m_text) {
        AbstractBarcodePrivate *d = AbstractBarcodePrivate::get(this);
        d->m_text = d_ptr->m_text(text, d_ptr->m_leftQuietZone, image.width(), d->m_quietZoneMarks);
    }
    return image;
}

} // namespace Linvar
