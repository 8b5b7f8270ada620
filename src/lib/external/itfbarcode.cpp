// SPDX-License-Identifier: BSD-3-Clause
#include "itfbarcode.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// The narrowest quiet zone ITF-14 allows: ten narrow bars, in modules.
constexpr int LeftQuietZone = 10;
constexpr int RightQuietZone = 10;

} // namespace

ItfBarcode::ItfBarcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::Itf, LeftQuietZone,
                                                   RightQuietZone, OneDContent::itfRefusal))
{
}

ItfBarcode::~ItfBarcode() = default;

} // namespace Linvar
