// SPDX-License-Identifier: BSD-3-Clause
// What the tool finds in the scan module by name (see scanmodule.h).
#include "scancommand.h"

#include "zxingversion_p.h"

#include <QByteArray>

extern "C" Q_DECL_EXPORT int linvarRunScan(const QStringList *arguments)
{
    return runScan(*arguments);
}

extern "C" Q_DECL_EXPORT const char *linvarReaderVersion()
{
    static const QByteArray version = Linvar::ZXingReader::version().toLatin1();
    return version.constData();
}
