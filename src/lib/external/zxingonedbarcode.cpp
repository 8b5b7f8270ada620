// SPDX-License-Identifier: BSD-3-Clause
#include "zxingonedbarcode.h"
#include "abstractbarcode_p.h"
#include "content_p.h"
#include "eanaddon_p.h"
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
    QString text = Content(*this).text();
    QString addOn;
    // An add-on follows a valid number after a space; anything else is refused as one content.
    const int space = d_ptr->m_takesAddOn ? int(text.indexOf(QLatin1Char(' '))) : -1;
    if (space >= 0 && d_ptr->m_check && d_ptr->m_check(text.left(space)).isEmpty()) {
        addOn = text.mid(space + 1);
        text.truncate(space);
        const QString refusal = EanAddOn::refusal(addOn);
        if (!refusal.isEmpty()) {
            setErrorString(refusal);
            return QImage();
        }
    }
    if (d_ptr->m_check) {
        const QString refusal = d_ptr->m_check(text);
        if (!refusal.isEmpty()) {
            setErrorString(refusal);
            return QImage();
        }
    }
    // The writer draws no margin: the quiet zones and the rows are the frame's, painted here.
    AbstractBarcodePrivate *d = AbstractBarcodePrivate::get(this);
    const AbstractBarcodePrivate::Frame frame = d->frame();
    const int left = frame.quietZone.left();
    const int right = frame.quietZone.right();
    QString refusal;
    QImage image = ZXingUtil::writeRow(d_ptr->m_format, text, d->m_foregroundRgba, d->m_backgroundRgba, left,
                                       right, &refusal, addOn.isEmpty() ? frame.rows : 1, &d_ptr->m_buffers);
    if (image.isNull()) {
        setErrorString(QStringLiteral("The writer refused the content (%1).").arg(refusal));
        return image;
    }
    const int mainWidth = image.width();
    if (!addOn.isEmpty()) {
        // Opaque bars, as the writer's.
        image = EanAddOn::append(image, right, addOn, foregroundColor().rgb(), backgroundColor().rgba(), frame.rows);
        if (image.isNull())
            return image;
    }
    // The text is laid out only when shown: showing it, like every setting, paints anew.
    if (d_ptr->m_text && d->m_showText) {
        d->m_text = d_ptr->m_text(text, left, mainWidth, d->m_quietZoneMarks && addOn.isEmpty());
        if (!addOn.isEmpty()) {
            // The add-on's digits under its bars; the mark, when asked for, after them.
            const int from = mainWidth - right + EanAddOn::Gap;
            const int to = image.width() - right;
            d->m_text.groups.append({addOn, from, to});
            if (d->m_quietZoneMarks)
                d->m_text.groups.append({QStringLiteral(">"), to + 1, to + 1 + 7});
        }
    }
    return image;
}

} // namespace Linvar
