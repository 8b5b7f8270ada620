// SPDX-License-Identifier: BSD-3-Clause
#include "codabarbarcode.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

namespace Linvar {

namespace {

// Ten narrow elements, the quiet zone Codabar asks for, in modules.
constexpr int LeftQuietZone = 10;
constexpr int RightQuietZone = 10;

// The start and stop characters shown as printed; content without them gets the writer's A.
HumanReadableText text(const QString &content, int left, int width, bool marks)
{
    Q_UNUSED(marks)
    const bool guarded = content.at(0) >= QLatin1Char('A') && content.at(0) <= QLatin1Char('D');
    return HumanReadableText::centred(guarded ? content : QLatin1Char('A') + content + QLatin1Char('A'), width, left);
}

} // namespace

CodabarBarcode::CodabarBarcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::Codabar, LeftQuietZone,
                                                   RightQuietZone, OneDContent::codabarRefusal, text))
{
}

CodabarBarcode::~CodabarBarcode() = default;

} // namespace Linvar
