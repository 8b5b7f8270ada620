// SPDX-License-Identifier: BSD-3-Clause
#include "upcabarcode.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// GS1 General Specifications, quiet zones of UPC-A, in modules.
constexpr int LeftQuietZone = 9;
constexpr int RightQuietZone = 9;

} // namespace

UpcABarcode::UpcABarcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::UpcA, LeftQuietZone,
                                                   RightQuietZone, OneDContent::upcARefusal))
{
}

UpcABarcode::~UpcABarcode() = default;

} // namespace Linvar
