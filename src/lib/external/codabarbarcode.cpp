// SPDX-License-Identifier: BSD-3-Clause
#include "codabarbarcode.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// Ten narrow elements, the quiet zone Codabar asks for, in modules.
constexpr int LeftQuietZone = 10;
constexpr int RightQuietZone = 10;

} // namespace

CodabarBarcode::CodabarBarcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::Codabar, LeftQuietZone,
                                                   RightQuietZone, OneDContent::codabarRefusal))
{
}

CodabarBarcode::~CodabarBarcode() = default;

} // namespace Linvar
