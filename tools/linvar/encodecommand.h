#ifndef LINVAR_TOOL_ENCODECOMMAND_H
#define LINVAR_TOOL_ENCODECOMMAND_H

#include <QStringList>

// linvar encode: arguments after the command name; returns the exit code.
int runEncode(const QStringList &arguments);

extern const char EncodeUsage[];

#endif
