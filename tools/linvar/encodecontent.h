// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_ENCODECONTENT_H
#define LINVAR_TOOL_ENCODECONTENT_H

#include <QByteArray>
#include <QString>

namespace Linvar {
class AbstractBarcode;
}

// Where encode's content comes from and how it is read: an argument, standard input or a
// batch list, as UTF-8 text or, with --bytes, hexadecimal.
namespace EncodeContent {

// All of standard input; empty when it cannot be read.
QByteArray readStandardInput();

// Content as the bytes it was given in: text must be UTF-8, which is refused rather than
// mended (a replaced byte would encode something else than what was asked for).
QString fromBytes(const QByteArray &input, bool bytes, QString *error);

// Sets content (hexadecimal with --bytes) on barcode; an error message when it cannot.
QString set(Linvar::AbstractBarcode &barcode, const QString &content, bool bytes);

} // namespace EncodeContent

#endif
