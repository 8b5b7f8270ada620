// SPDX-License-Identifier: BSD-3-Clause
#include "itfbarcode.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// The narrowest quiet zone ITF-14 allows: ten narrow bars, in modules.
constexpr int LeftQuietZone = 10;
constexpr int RightQuietZone = 10;

HumanReadableText text(const QString &content, int left, int width, bool marks)
{
    Q_UNUSED(marks)
    return HumanReadableText::centred(content, width, left);
}

} // namespace

ItfBarcode::ItfBarcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::Itf, LeftQuietZone,
                                                   RightQuietZone, OneDContent::itfRefusal, text))
{
}

ItfBarcode::~ItfBarcode() = default;

} // namespace Linvar
