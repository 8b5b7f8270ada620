// SPDX-License-Identifier: BSD-3-Clause
#include "ean8barcode.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// GS1 General Specifications, quiet zones of EAN-8, in modules.
constexpr int LeftQuietZone = 7;
constexpr int RightQuietZone = 7;

} // namespace

Ean8Barcode::Ean8Barcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::Ean8, LeftQuietZone,
                                                   RightQuietZone, OneDContent::ean8Refusal))
{
}

Ean8Barcode::~Ean8Barcode() = default;

} // namespace Linvar
