// SPDX-License-Identifier: BSD-3-Clause
#include "humanreadable_p.h"

namespace Linvar {

namespace {

// The digits' em in module widths: six OCR-B digits fill most of a half's 42 modules.
constexpr qreal RetailFontModules = 9;
// A digit printed outside the guards takes the seven modules of a symbol character, one module
// away from the bars.
constexpr int OutsideDigit = 7;

HumanReadableText retail()
{
    HumanReadableText text;
    text.fontModules = RetailFontModules;
    return text;
}

void addGroup(HumanReadableText *text, const QString &digits, int from, int to)
{
    text->groups.append({digits, from, to});
}

void addOutside(HumanReadableText *text, const QString &digit, int barEdge, bool before)
{
    if (before)
        text->groups.append({digit, barEdge - 1 - OutsideDigit, barEdge - 1});
    else
        text->groups.append({digit, barEdge + 1, barEdge + 1 + OutsideDigit});
}

} // namespace

// 95 modules: guard 101, six digits, centre 01010, six digits, guard 101.
HumanReadableText HumanReadableText::ean13(const QString &digits, int left, bool marks)
{
    HumanReadableText text = retail();
    addOutside(&text, digits.left(1), left, true);
    addGroup(&text, digits.mid(1, 6), left + 3, left + 45);
    addGroup(&text, digits.mid(7, 6), left + 50, left + 92);
    if (marks)
        addOutside(&text, QStringLiteral(">"), left + 95, false);
    text.guards = {{left, left + 3}, {left + 45, left + 50}, {left + 92, left + 95}};
    return text;
}

// 67 modules: guard, four digits, centre, four digits, guard.
HumanReadableText HumanReadableText::ean8(const QString &digits, int left, bool marks)
{
    HumanReadableText text = retail();
    if (marks)
        addOutside(&text, QStringLiteral("<"), left, true);
    addGroup(&text, digits.left(4), left + 3, left + 31);
    addGroup(&text, digits.mid(4, 4), left + 36, left + 64);
    if (marks)
        addOutside(&text, QStringLiteral(">"), left + 67, false);
    text.guards = {{left, left + 3}, {left + 31, left + 36}, {left + 64, left + 67}};
    return text;
}

// 95 modules as EAN-13; the number system and the check digit go outside the guards, and their
// symbol characters' bars reach down with the guards.
HumanReadableText HumanReadableText::upcA(const QString &digits, int left, bool marks)
{
    HumanReadableText text = retail();
    if (marks)
        addOutside(&text, QStringLiteral("<"), left - OutsideDigit - 1, true);
    addOutside(&text, digits.left(1), left, true);
    addGroup(&text, digits.mid(1, 5), left + 10, left + 45);
    addGroup(&text, digits.mid(6, 5), left + 50, left + 85);
    addOutside(&text, digits.mid(11, 1), left + 95, false);
    if (marks)
        addOutside(&text, QStringLiteral(">"), left + 95 + OutsideDigit + 1, false);
    text.guards = {{left, left + 10}, {left + 45, left + 50}, {left + 85, left + 95}};
    return text;
}

// 51 modules: guard 101, six digits, guard 010101; number system and check digit outside.
HumanReadableText HumanReadableText::upcE(const QString &digits, int left, bool marks)
{
    HumanReadableText text = retail();
    if (marks)
        addOutside(&text, QStringLiteral("<"), left - OutsideDigit - 1, true);
    addOutside(&text, digits.left(1), left, true);
    addGroup(&text, digits.mid(1, 6), left + 3, left + 45);
    addOutside(&text, digits.mid(7, 1), left + 51, false);
    if (marks)
        addOutside(&text, QStringLiteral(">"), left + 51 + OutsideDigit + 1, false);
    text.guards = {{left, left + 3}, {left + 45, left + 51}};
    return text;
}

} // namespace Linvar
