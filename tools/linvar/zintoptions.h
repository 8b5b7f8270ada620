// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_ZINTOPTIONS_H
#define LINVAR_TOOL_ZINTOPTIONS_H

#include <QCommandLineOption>
#include <QList>
#include <QString>

class QCommandLineParser;

namespace Linvar {
class AbstractBarcode;
}

// encode's options of the libzint symbologies (Linvar::ZintBarcode), kept apart from the others.
namespace ZintOptions {

extern const char Usage[];

QList<QCommandLineOption> options();
// Sets the options given on barcode; an error message when one does not apply or is out of range.
QString apply(Linvar::AbstractBarcode &barcode, const QCommandLineParser &parser, const QString &typeName);

} // namespace ZintOptions

#endif
