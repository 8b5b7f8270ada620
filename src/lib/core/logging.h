// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_LOGGING_H
#define LINVAR_LOGGING_H

#include "linvar_export.h"

#include <QLoggingCategory>

namespace Linvar {

/// The library's category, "zt.linvar"; debug output is off unless logging rules enable it.
LINVAR_EXPORT const QLoggingCategory &Log();

} // namespace Linvar

#endif
