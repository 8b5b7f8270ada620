#include "logging.h"

namespace Linvar {

Q_LOGGING_CATEGORY(Log, "zt.linvar", QtInfoMsg)

} // namespace Linvar
