// SPDX-License-Identifier: BSD-3-Clause
#include "ean13barcode.h"
#include "gs1_p.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// GS1 General Specifications, quiet zones of EAN-13, in modules.
constexpr int LeftQuietZone = 11;
constexpr int RightQuietZone = 7;

HumanReadableText text(const QString &content, int left, int width, bool marks)
{
    Q_UNUSED(width)
    const QString digits = content.size() == 13 ? content : content + QString::number(Gs1::checkDigit(content));
    return HumanReadableText::ean13(digits, left, marks);
}

} // namespace

Ean13Barcode::Ean13Barcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::Ean13, LeftQuietZone,
                                                   RightQuietZone, OneDContent::ean13Refusal, text, true))
{
}

Ean13Barcode::~Ean13Barcode() = default;

// The checks and the text are the base class's, by the functions given to it.
QImage Ean13Barcode::paintImage(const QSizeF &size)
{
    return ZXingOneDBarcode::paintImage(size);
}

} // namespace Linvar
