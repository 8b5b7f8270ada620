// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_BARCODEUTIL_H
#define LINVAR_BARCODEUTIL_H

#include "linvar_export.h"

#include <QList>

namespace Linvar {
namespace BarCodeUtil {

/// A helper of the linear generators, kept public for compatibility; applications do not need it.
/// Nine booleans for a pattern string of nine '0'/'1' characters, true for '1'. Reads exactly
/// nine characters: pattern must hold at least that many.
LINVAR_EXPORT QList<bool> barSequence(const char *pattern);

} // namespace BarCodeUtil
} // namespace Linvar

#endif
