// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_SYMBOLOGYFORMATS_H
#define LINVAR_TOOL_SYMBOLOGYFORMATS_H

#include "format.h"

#include <QString>

// The scanner's half of the tool's names (see symbologies.h), in the scan module only.
namespace Symbologies {

// The scanner format a name means; NoFormat for an unknown name or one the scanner does not read.
Linvar::Format::BarcodeFormat formatFromName(const QString &name);
// The scanner's Format keys ("Aztec, Codabar, ..."), for the message on an unknown format.
QString formatNames();

} // namespace Symbologies

#endif
