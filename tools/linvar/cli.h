// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_CLI_H
#define LINVAR_TOOL_CLI_H

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

// Exit codes of the tool.
enum ExitCode { ExitOk = 0, ExitNotFound = 1, ExitUsage = 2 };

namespace Cli {

// Writes "linvar: message" as one line on stderr and returns ExitUsage. Line breaks inside the
// message (from a file name, say) are written as \n, so that it stays one line.
int fail(const QString &message);

// Drops every message that goes through Qt's logging (the libraries' warnings and debug lines,
// whatever QT_LOGGING_RULES says), so that stderr holds the tool's own lines only. A fatal
// message is still written, as a line of the tool, before Qt aborts.
void keepLibraryMessagesOff();

void print(const QString &line);
// Writes text to stdout as it is.
void printRaw(const char *text);
// True when arguments ask for a command's help (--help or -h).
bool asksForHelp(const QStringList &arguments);

// Strict hexadecimal: pairs of hex digits, white space between bytes allowed. ok is false for
// anything else, so that a typo never turns into different content.
QByteArray parseHex(const QString &text, bool *ok);

// "WxH" with positive whole numbers; an invalid QSize otherwise.
QSize parseSize(const QString &text);

QString sizeText(const QSizeF &size);

} // namespace Cli

#endif
