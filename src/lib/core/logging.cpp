// SPDX-License-Identifier: BSD-3-Clause
#include "logging.h"

namespace Linvar {

Q_LOGGING_CATEGORY(Log, "zt.linvar", QtInfoMsg)

} // namespace Linvar
