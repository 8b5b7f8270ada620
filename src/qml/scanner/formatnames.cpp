// SPDX-License-Identifier: BSD-3-Clause
#include "formatnames.h"

#include "format.h"

QString FormatNames::name(int format) const
{
    // A value matching no single key, such as 3 (Aztec with Codabar), gives an empty string.
    return Linvar::Format::name(Linvar::Format::BarcodeFormat(format));
}

int FormatNames::fromName(const QString &name) const
{
    return int(Linvar::Format::fromName(name));
}
