// SPDX-License-Identifier: BSD-3-Clause
#include "upcabarcode.h"
#include "gs1_p.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// GS1 General Specifications, quiet zones of UPC-A, in modules.
constexpr int LeftQuietZone = 9;
constexpr int RightQuietZone = 9;

// Content of any length but 12 is taken to lack its check digit, which is worked out and appended:
// 03600029145 gives 3 × 14 + 16 = 58, so 2, and 036000291452 is laid out.
HumanReadableText text(const QString &content, int left, int width, bool marks)
{
    Q_UNUSED(width)
    const QString digits = content.size() == 12 ? content : content + QString::number(Gs1::checkDigit(content));
    return HumanReadableText::upcA(digits, left, marks);
}

} // namespace

// The class adds no state or overrides of its own: the content check and text() go to the base as
// functions.
UpcABarcode::UpcABarcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::UpcA, LeftQuietZone,
                                                   RightQuietZone, OneDContent::upcARefusal, text, true))
{
}

UpcABarcode::~UpcABarcode() = default;

} // namespace Linvar
