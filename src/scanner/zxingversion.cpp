// SPDX-License-Identifier: BSD-3-Clause
#include "zxingversion_p.h"

#include <Version.h>

namespace Linvar {

QString ZXingReader::version()
{
    return QStringLiteral(ZXING_VERSION_STR);
}

} // namespace Linvar
