// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_ENCODECOMMAND_H
#define LINVAR_TOOL_ENCODECOMMAND_H

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace Linvar {
class AbstractBarcode;
}

// linvar encode: arguments after the command name, and the same as the bytes the process was
// given (so that content is read as UTF-8 whatever the locale); returns the exit code.
int runEncode(const QStringList &arguments, const QList<QByteArray> &rawArguments = {});

// The help text of linvar encode, its ranges those of the library.
QString encodeUsage();

// The message for a generator that gave no symbol for its content, named by the --type name,
// with the generator's reason when it gives one.
QString encodeRefusal(const Linvar::AbstractBarcode &barcode, const QString &typeName);

#endif
