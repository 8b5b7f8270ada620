// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_ZXINGVERSION_P_H
#define LINVAR_SCANNER_ZXINGVERSION_P_H

#include "linvarscanner_export.h"

#include <QString>

namespace Linvar {
namespace ZXingReader {

// The version of the zxing-cpp the scanner was built with ("3.1.1"), for the tool's --version.
LINVARSCANNER_AUTOTEST_EXPORT QString version();

} // namespace ZXingReader
} // namespace Linvar

#endif
