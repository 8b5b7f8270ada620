// SPDX-License-Identifier: BSD-3-Clause
#include "ean8barcode.h"
#include "gs1_p.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// GS1 General Specifications, quiet zones of EAN-8, in modules.
constexpr int LeftQuietZone = 7;
constexpr int RightQuietZone = 7;

// Content of any length but 8 is taken as the 7 digits without a check digit, which is computed
// and appended so that the printed line shows all eight: 9638507 gives 96385074.
HumanReadableText text(const QString &content, int left, int width, bool marks)
{
    Q_UNUSED(width)
    const QString digits = content.size() == 8 ? content : content + QString::number(Gs1::checkDigit(content));
    return HumanReadableText::ean8(digits, left, marks);
}

} // namespace

// The refusal function lets through 7 or 8 digits, the two lengths text() tells apart.
Ean8Barcode::Ean8Barcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::Ean8, LeftQuietZone,
                                                   RightQuietZone, OneDContent::ean8Refusal, text))
{
}

Ean8Barcode::~Ean8Barcode() = default;

} // namespace Linvar
