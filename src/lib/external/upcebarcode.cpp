// SPDX-License-Identifier: BSD-3-Clause
#include "upcebarcode.h"
#include "gs1_p.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// GS1 General Specifications, quiet zones of UPC-E, in modules.
constexpr int LeftQuietZone = 9;
constexpr int RightQuietZone = 7;

HumanReadableText text(const QString &content, int left, int width, bool marks)
{
    Q_UNUSED(width)
    // The check digit is the one of the UPC-A number the symbol stands for.
    const QString digits = content.size() == 8
        ? content
        : content + QString::number(Gs1::checkDigit(OneDContent::expandUpcE(content.left(7))));
    return HumanReadableText::upcE(digits, left, marks);
}

} // namespace

UpcEBarcode::UpcEBarcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::UpcE, LeftQuietZone,
                                                   RightQuietZone, OneDContent::upcERefusal, text))
{
}

UpcEBarcode::~UpcEBarcode() = default;

} // namespace Linvar
