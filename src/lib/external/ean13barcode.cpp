// SPDX-License-Identifier: BSD-3-Clause
#include "ean13barcode.h"
#include "abstractbarcode_p.h"
#include "content_p.h"
#include "gs1_p.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// GS1 General Specifications, quiet zones of EAN-13, in modules.
constexpr int LeftQuietZone = 11;
constexpr int RightQuietZone = 7;

} // namespace

Ean13Barcode::Ean13Barcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::Ean13, LeftQuietZone, RightQuietZone))
{
}

Ean13Barcode::~Ean13Barcode() = default;

QImage Ean13Barcode::paintImage(const QSizeF &size)
{
    // Checked here rather than left to the writer, so that the refusal can say what is wrong.
    const QString digits = Content(*this).text();
    const QString refusal = OneDContent::ean13Refusal(digits);
    if (!refusal.isEmpty()) {
        setErrorString(refusal);
        return QImage();
    }
    const QImage image = ZXingOneDBarcode::paintImage(size);
    if (!image.isNull()) {
        AbstractBarcodePrivate *d = AbstractBarcodePrivate::get(this);
        const QString full = digits.size() == 13 ? digits : digits + QString::number(Gs1::checkDigit(digits));
        d->m_text = HumanReadableText::ean13(full, LeftQuietZone, d->m_quietZoneMarks);
    }
    return image;
}

} // namespace Linvar
