// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_SCANMODULE_H
#define LINVAR_TOOL_SCANMODULE_H

#include <QString>
#include <QStringList>

// The scan command is a module of its own, loaded only when scanning or asked for the
// reader's version: the scanner brings Qt Multimedia with its sound, network and GL
// libraries, a good part of a small encode's start-up, which encode never needs.
namespace ScanModule {

// linvar scan with arguments after the command name; the exit code, or ExitUsage with a
// message when the module cannot be loaded.
int runScan(const QStringList &arguments);

// The version of the zxing-cpp that scan reads with; empty when the module cannot be loaded.
QString readerVersion();

} // namespace ScanModule

#endif
