// SPDX-License-Identifier: BSD-3-Clause
#include "gs1_p.h"
#include "onedcontent_p.h"

#include <array>

namespace Linvar {
namespace OneDContent {

namespace {

// ASCII digits only: QChar::isDigit() also accepts digits of other scripts, for which the
// subtraction of '0' in checkDigitRefusal() would not give 0 to 9.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Upper case only, so a lower-case a to d is neither a guard nor data and ends up refused.
bool isCodabarGuard(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('D');
}

// Guard letters are not data, so an A to D between start and stop is refused.
bool isCodabarData(QChar c)
{
    switch (c.unicode()) {
    case '-':
    case '$':
    case ':':
    case '/':
    case '.':
    case '+':
        return true;
    default:
        return isDigit(c);
    }
}

// The first character that is not a digit, or -1.
int firstNonDigit(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (!isDigit(text.at(i)))
            return i;
    }
    return -1;
}

// A GS1 number of `digits` digits, or one more with its check digit last.
QString numberRefusal(const char *symbology, const QString &content, int digits)
{
    // Length goes first: callers rely on an empty result meaning exactly digits or digits + 1
    // characters, all of them ASCII digits.
    if (content.size() != digits && content.size() != digits + 1) {
        return QStringLiteral(
                   "%1 takes %2 digits, or %3 with the check digit; the content has %4 characters.")
            .arg(QLatin1String(symbology))
            .arg(digits)
            .arg(digits + 1)
            .arg(content.size());
    }
    const int bad = firstNonDigit(content);
    if (bad >= 0)
        return QStringLiteral("%1 cannot encode the character %2.")
            .arg(QLatin1String(symbology), describeCharacter(content, bad));
    return QString();
}

// Only content one longer than digits carries a check digit; shorter content passes unchecked. The
// caller computes expected, because UPC-E derives it from another number than the one written.
QString checkDigitRefusal(const QString &content, int digits, int expected)
{
    if (content.size() == digits + 1 && content.at(digits).unicode() - '0' != expected) {
        return QStringLiteral("The check digit of %1 is %2, not %3.")
            .arg(content.left(digits))
            .arg(expected)
            .arg(content.at(digits));
    }
    return QString();
}

// A GTIN of digits digits, its check digit (computed over those digits, only when given) optional.
QString gtinRefusal(const char *symbology, const QString &content, int digits)
{
    // Returns early both for a refusal and for content without a check digit, where refusal is
    // empty and so means accepted.
    const QString refusal = numberRefusal(symbology, content, digits);
    if (!refusal.isEmpty() || content.size() == digits)
        return refusal;
    return checkDigitRefusal(content, digits, Gs1::checkDigit(QStringView(content).left(digits)));
}

constexpr int UpcADigits = 11; // without the check digit

// The UPC-A number of 7 UPC-E digits: number system, manufacturer (5), product (5), by the rule
// the last of the six digits selects. Built in place, since every UPC-E content goes through it.
std::array<QChar, UpcADigits> expanded(QStringView upcE)
{
    // The switch below reads all six digits after the number system, so callers must pass exactly
    // seven.
    Q_ASSERT(upcE.size() == 7);
    const QChar zero(QLatin1Char('0'));
    std::array<QChar, UpcADigits> a;
    // Each case below writes only the digits it places; the zeros the short form leaves out come
    // from this fill.
    a.fill(zero);
    a[0] = upcE[0];
    const QStringView d = upcE.mid(1, 6);
    // The last digit selects the rule and, from 3 to 4, is itself dropped: 0123453 becomes
    // 01230000045. Otherwise it is kept as a digit of the number: 0123451 becomes 01210000345, and
    // 0123456 becomes 01234500006.
    switch (d[5].unicode()) {
    case '0':
    case '1':
    case '2': // d1 d2 d6 0 0, 0 0 d3 d4 d5
        a[1] = d[0], a[2] = d[1], a[3] = d[5], a[8] = d[2], a[9] = d[3], a[10] = d[4];
        break;
    case '3': // d1 d2 d3 0 0, 0 0 0 d4 d5
        a[1] = d[0], a[2] = d[1], a[3] = d[2], a[9] = d[3], a[10] = d[4];
        break;
    case '4': // d1 d2 d3 d4 0, 0 0 0 0 d5
        a[1] = d[0], a[2] = d[1], a[3] = d[2], a[4] = d[3], a[10] = d[4];
        break;
    default: // d1 to d5, 0 0 0 0 d6
        a[1] = d[0], a[2] = d[1], a[3] = d[2], a[4] = d[3], a[5] = d[4], a[10] = d[5];
        break;
    }
    return a;
}

} // namespace

QString describeCharacter(const QString &text, int index)
{
    const QChar c = text.at(index);
    // The bound on index + 1 keeps a high surrogate at the end of the text from reading past it;
    // such a lone half is described by its own code unit.
    const bool pair = c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate();
    const char32_t codePoint = pair ? QChar::surrogateToUcs4(c, text.at(index + 1)) : c.unicode();
    const QString code = QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
    // A control character would be invisible or break up the message, so a tab is reported as
    // U+0009 alone.
    if (!QChar::isPrint(codePoint))
        return code;
    return QStringLiteral("'%1' (%2)").arg(text.mid(index, pair ? 2 : 1), code);
}

QString expandUpcE(const QString &digits)
{
    // The length is passed because the array has no terminating null.
    return QString(expanded(digits).data(), UpcADigits);
}

QString ean13Refusal(const QString &content)
{
    return gtinRefusal("EAN-13", content, 12);
}

QString ean8Refusal(const QString &content)
{
    return gtinRefusal("EAN-8", content, 7);
}

QString upcARefusal(const QString &content)
{
    return gtinRefusal("UPC-A", content, 11);
}

QString upcERefusal(const QString &content)
{
    // gtinRefusal() does not serve here, as it would compute the check digit over the seven digits
    // as written.
    const QString refusal = numberRefusal("UPC-E", content, 7);
    if (!refusal.isEmpty())
        return refusal;
    // at(0) exists, since numberRefusal() has let through only 7 or 8 digits.
    if (content.at(0) != QLatin1Char('0') && content.at(0) != QLatin1Char('1'))
        return QStringLiteral("UPC-E numbers start with the number system 0 or 1, not %1.").arg(content.at(0));
    if (content.size() == 7)
        return QString();
    // The check digit belongs to the expanded UPC-A number: 01234565 expands to 01234500006, whose
    // check digit is 5, so it is accepted.
    const std::array<QChar, UpcADigits> upcA = expanded(QStringView(content).left(7));
    return checkDigitRefusal(content, 7, Gs1::checkDigit(QStringView(upcA.data(), UpcADigits)));
}

QString itfRefusal(const QString &content)
{
    const int bad = firstNonDigit(content);
    if (bad >= 0)
        return QStringLiteral("ITF cannot encode the character %1.").arg(describeCharacter(content, bad));
    // One digit of a pair is drawn in the bars and the other in the spaces between them, so a
    // single digit left over has no place.
    if (content.size() % 2 != 0)
        return QStringLiteral("ITF encodes digits in pairs; the content has %1 digits, an odd count.")
            .arg(content.size());
    if (content.size() > MaxItfDigits)
        return QStringLiteral("ITF takes at most %1 digits; the content has %2.")
            .arg(MaxItfDigits)
            .arg(content.size());
    return QString();
}

QString codabarRefusal(const QString &content)
{
    // Start and stop characters count towards this limit.
    if (content.size() > MaxCodabarLength)
        return QStringLiteral("The content is longer than the %1 characters Codabar accepts.").arg(MaxCodabarLength);
    // Reads the first character unconditionally, so the content must not be empty.
    const bool startGiven = isCodabarGuard(content.at(0));
    // Without the size test a lone A would count as both start and stop; this way it is refused
    // for its missing stop.
    const bool stopGiven = content.size() > 1 && isCodabarGuard(content.back());
    // Guards come as a pair or not at all: A123B and 123 both pass, A123 and 123B do not.
    if (startGiven != stopGiven) {
        return startGiven
            ? QStringLiteral("The Codabar content starts with %1 but ends without a stop character A to D.")
                  .arg(content.at(0))
            : QStringLiteral("The Codabar content ends with %1 but starts without a start character A to D.")
                  .arg(content.back());
    }
    const int first = startGiven ? 1 : 0;
    const int end = startGiven ? content.size() - 1 : content.size();
    // Two guards alone, such as AB, give first = 1 and end = 1.
    if (first == end)
        return QStringLiteral("The Codabar content has no data between its start and stop characters.");
    for (int i = first; i < end; ++i) {
        if (!isCodabarData(content.at(i)))
            return QStringLiteral("Codabar cannot encode the character %1 in its data.").arg(describeCharacter(content, i));
    }
    return QString();
}

} // namespace OneDContent
} // namespace Linvar
