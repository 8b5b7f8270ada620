// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_SCANCOMMAND_H
#define LINVAR_TOOL_SCANCOMMAND_H

#include <QStringList>

// linvar scan: arguments after the command name; returns the exit code.
int runScan(const QStringList &arguments);

extern const char ScanUsage[];

#endif
