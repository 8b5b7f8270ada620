// SPDX-License-Identifier: BSD-3-Clause
#include "upcebarcode.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// GS1 General Specifications, quiet zones of UPC-E, in modules.
constexpr int LeftQuietZone = 9;
constexpr int RightQuietZone = 7;

} // namespace

UpcEBarcode::UpcEBarcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::UpcE, LeftQuietZone,
                                                   RightQuietZone, OneDContent::upcERefusal))
{
}

UpcEBarcode::~UpcEBarcode() = default;

} // namespace Linvar
