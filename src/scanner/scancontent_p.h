// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_SCANCONTENT_P_H
#define LINVAR_SCANNER_SCANCONTENT_P_H

#include "linvarscanner_export.h"

#include <QByteArray>
#include <QString>

namespace Linvar {

// How the scanner gives what a symbol holds: the rules that do not depend on the reader.
namespace ScanContent {

// Whether bytes read as text: UTF-8 with no control character other than EOT, tab to
// carriage return, escape and the separators FS, GS, RS and US, which text and data carriers
// hold. Anything else makes content binary.
LINVARSCANNER_AUTOTEST_EXPORT bool readsAsText(const QByteArray &bytes);

// Whether text, as the reader transcoded it from a guessed character set, holds no control
// character other than those readsAsText() allows, C1 controls included: a guess that gives
// one was wrong, and the bytes are what the symbol holds.
LINVARSCANNER_AUTOTEST_EXPORT bool isPlainText(const QString &text);

// GS1 element strings as people read them ("(01)09501101530003(10)AB"), from their
// transmitted form (application identifiers and data, variable-length data ended by GS);
// empty when text does not parse as element strings.
LINVARSCANNER_AUTOTEST_EXPORT QString gs1HumanReadable(const QString &text);

} // namespace ScanContent
} // namespace Linvar

#endif
