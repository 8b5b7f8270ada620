// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_ONEDCONTENT_P_H
#define LINVAR_ONEDCONTENT_P_H

#include "linvar_export.h"

#include <QString>

namespace Linvar {

// Content checks of the linear symbologies the zxing-cpp writer paints: each gives why a
// content is no valid symbol of its kind, in one sentence, or an empty string when it is one.
// Checked here rather than left to the writer, so that a refusal says what is wrong.
namespace OneDContent {

// "'A' (U+0041)": the character at index, itself when printable, and its code point; a
// surrogate pair is one character.
QString describeCharacter(const QString &text, int index);

// The UPC-A number (11 digits, no check digit) that 7 UPC-E digits (number system 0 or 1, six
// digits, no check digit) stand for.
LINVAR_AUTOTEST_EXPORT QString expandUpcE(const QString &digits);

QString ean13Refusal(const QString &content);   // 12 digits, or 13 with the check digit
QString ean8Refusal(const QString &content);    // 7 digits, or 8 with the check digit
QString upcARefusal(const QString &content);    // 11 digits, or 12 with the check digit
QString upcERefusal(const QString &content);    // 7 digits from 0 or 1, or 8 with the check digit
QString itfRefusal(const QString &content);     // an even count of digits, 2 to MaxItfDigits
QString codabarRefusal(const QString &content); // see CodabarBarcode

constexpr int MaxItfDigits = 80;       // the writer's bound
constexpr int MaxCodabarLength = 1000; // characters with start and stop

} // namespace OneDContent
} // namespace Linvar

#endif
