// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_GS1_P_H
#define LINVAR_GS1_P_H

#include "linvar_export.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Linvar {

// GS1 element strings: content written with its application identifiers in parentheses,
// "(01)09501101530003(10)AB-12", checked against the AIs the GS1 standard defines (the
// table in gs1aitable_p.h) and turned into what the symbologies encode after FNC1 in first
// position.
namespace Gs1 {

// GS, which stands for FNC1 between elements in the element string.
constexpr char Separator = 0x1D;

struct Parsed {
    // The AIs and values in order, with GS after each element whose AI is not of a predefined
    // length, except the last; empty when the content was refused.
    QByteArray elementString;
    QString error; // why the content is no valid GS1 content, in one sentence
};

// A '(' in a value is written "\(" (a bare one starts the next AI); ')' is written as it is.
// Each AI may appear once; values are checked for their character set, length, check digits
// and dates.
LINVAR_AUTOTEST_EXPORT Parsed parse(const QString &content);

// Whether ai (its digits, without parentheses) is a GS1 application identifier of the table.
LINVAR_AUTOTEST_EXPORT bool isKnownAi(const QString &ai);

// The GS1 check digit of digits (all '0' to '9'): weight 3 on the rightmost, then 1 and 3 in
// turn, to the next multiple of ten.
LINVAR_AUTOTEST_EXPORT int checkDigit(QStringView digits);

} // namespace Gs1
} // namespace Linvar

#endif
