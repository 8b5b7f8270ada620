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

// Writes "linvar: message" as one line on stderr and returns ExitUsage. The message is written
// through escaped(): content or a file name quoted in it can neither end the line nor reach the
// terminal as a control sequence.
int fail(const QString &message);

// text with every character that does not print written out: \n, \r, \t and \\ as in C, other C0
// and C1 controls as \xNN, format characters and line or paragraph separators (bidirectional
// overrides, zero-width characters, U+2028) and lone surrogates as \u{NNNN}. The one way the
// tool shows content it did not write itself.
QString escaped(const QString &text);

// text decoded as strict UTF-8 (NUL included, nothing replaced), or a null string and, in
// error, the 1-based position and value of the first byte that is no part of a character.
QString decodeUtf8(const QByteArray &text, QString *error);

// Drops every message that goes through Qt's logging (the libraries' warnings and debug lines,
// whatever QT_LOGGING_RULES says), so that stderr holds the tool's own lines only. A fatal
// message is still written, as a line of the tool, before Qt aborts.
void keepLibraryMessagesOff();

// Leaves Qt's plugins unloaded from here on: PNG, which Qt reads and writes itself, then costs
// no plugin. Without this, QImageReader and QImageWriter load every image format plugin (Qt SVG
// and Qt Widgets with them) to ask whether one would rather handle the file, several times the
// work of a small symbol. Only for a process that reads or writes nothing but PNG from then on.
void loadNoPlugins();

// True when the file begins with PNG's signature.
bool isPngFile(const QString &path);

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

// "WxH" in whole pixels, never in exponent notation ("2175010x50").
QString sizeText(const QSizeF &size);

} // namespace Cli

#endif
