// SPDX-License-Identifier: BSD-3-Clause
#include "gs1_p.h"
#include "gs1aitable_p.h"

#include <QDate>
#include <QSet>

namespace Linvar {
namespace Gs1 {

namespace {

// formatOf() stops reading after this many components and would drop the rest of a longer format
// without notice. The longest in AiTable has three ("N1 X1:/ N1").
constexpr int MaxComponents = 4;

// One component of an AI's format (see gs1aitable_p.h).
struct Component {
    char set = 'N';  // N, X, Y or Z
    int minimum = 0; // characters
    int maximum = 0; // equal to minimum for a fixed length
    bool optional = false;
    char check = 0; // one of the checks of the table, 0 for none
};

// A parsed format with its totals, so that valueRefusal() can test the whole length before it cuts
// the value up. "N13:c ?X..17" gives two components and 13 to 30 characters.
struct Format {
    Component components[MaxComponents];
    int count = 0;
    int minimum = 0; // characters of the whole value
    int maximum = 0;
};

// Reads one component a turn, in the fixed order '?', set, "..", length, ":check". It checks no
// syntax, so text must be written as in AiTable.
Format formatOf(const char *text)
{
    Format format;
    const char *p = text;
    while (*p && format.count < MaxComponents) {
        Component &c = format.components[format.count++];
        if (*p == '?') {
            c.optional = true;
            ++p;
        }
        c.set = *p++;
        const bool variable = p[0] == '.' && p[1] == '.';
        if (variable)
            p += 2;
        int length = 0;
        while (*p >= '0' && *p <= '9')
            length = 10 * length + (*p++ - '0');
        // "X..20" takes 1 to 20 characters, "N6" exactly 6. Equal bounds are how the later code
        // tells a fixed length.
        c.minimum = variable ? 1 : length;
        c.maximum = length;
        if (*p == ':') {
            c.check = p[1];
            p += 2;
        }
        while (*p == ' ')
            ++p;
        // An optional component adds to the maximum alone: "N3 ?N..12" takes 3 to 15 characters.
        if (!c.optional)
            format.minimum += c.minimum;
        format.maximum += c.maximum;
    }
    return format;
}

// Whether ai is one of those pattern stands for ("31[0-6][0-5]").
bool matches(const char *pattern, const QString &ai)
{
    int i = 0;
    // digitRangeAt() moves p past one digit or a whole "[a-b]", while i counts one digit of ai for
    // either.
    for (const char *p = pattern; *p; ++i) {
        if (i >= ai.size())
            return false;
        // A character other than '0' to '9' gives a number outside 0 to 9 and so falls outside
        // every range.
        const int digit = ai.at(i).unicode() - '0';
        const DigitRange range = digitRangeAt(p);
        if (digit < range.from || digit > range.to)
            return false;
    }
    // Digits left over in ai are a mismatch too: "010" is not "01".
    return i == ai.size();
}

// Returns the first matching row of the static table, or nullptr. An empty ai matches no row,
// since each pattern has at least one digit.
const AiEntry *entryFor(const QString &ai)
{
    for (const AiEntry &entry : AiTable) {
        if (matches(entry.ai, ai))
            return &entry;
    }
    return nullptr;
}

// ASCII digits only, unlike QChar::isDigit(), which takes those of other scripts: number() and
// checkDigit() subtract '0' and need this range.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool inSet(char set, QChar c)
{
    const ushort u = c.unicode();
    const bool upper = u >= 'A' && u <= 'Z';
    const bool lower = u >= 'a' && u <= 'z';
    switch (set) {
    case 'N':
        return isDigit(c);
    case 'X': // GS1 AI encodable character set 82
        // The bound on u comes before the cast to char: without it U+0125 would be cut to 0x25 and
        // pass as '%'.
        return upper || lower || isDigit(c)
            || (u < 0x80 && QByteArrayLiteral("!\"%&'()*+,-./:;<=>?_").contains(char(u)));
    case 'Y': // character set 39
        return upper || isDigit(c) || u == '#' || u == '-' || u == '/';
    case 'Z': // character set 64
        return upper || lower || isDigit(c) || u == '-' || u == '_' || u == '=';
    }
    return false;
}

// Expects digits that inSet() has let through. The callers pass at most four, so n cannot
// overflow.
int number(QStringView digits)
{
    int n = 0;
    for (const QChar c : digits)
        n = 10 * n + (c.unicode() - '0');
    return n;
}

// The four-digit year of a two-digit one: the century that puts it at most 49 years ahead of
// this year and at most 50 behind it.
int fullYear(int yy)
{
    const int now = QDate::currentDate().year();
    const int century = now / 100 * 100;
    // The outcome depends on the system clock. In 2025, 75 gives 2075 and 76 gives 1976; in 2060,
    // 11 gives 2011 and 10 gives 2110.
    const int difference = yy - now % 100;
    if (difference >= 51)
        return century - 100 + yy;
    if (difference <= -50)
        return century + 100 + yy;
    return century + yy;
}

bool isDate(int year, int month, int day, bool zeroDay)
{
    if (month < 1 || month > 12)
        return false;
    if (day == 0)
        return zeroDay;
    // The first of the month is asked for its length, which covers leap years. QDate has no year
    // 0, so a four-digit year 0000 is refused here.
    return QDate(year, month, 1).isValid() && day <= QDate(year, month, 1).daysInMonth();
}

bool isTime(QStringView hhmm)
{
    return number(hhmm.left(2)) <= 23 && number(hhmm.mid(2, 2)) <= 59;
}

// Why the digits of a date or time component are none; empty when they are.
QString dateRefusal(const QString &ai, char check, QStringView value)
{
    bool ok = true;
    const char *form = "";
    switch (check) {
    case 'd':
    case 'z':
        form = check == 'z' ? "a date YYMMDD (DD 00 for the month's last day)" : "a date YYMMDD";
        ok = isDate(fullYear(number(value.left(2))), number(value.mid(2, 2)), number(value.mid(4, 2)), check == 'z');
        break;
    case 'D':
        form = "a date YYYYMMDD";
        ok = isDate(number(value.left(4)), number(value.mid(4, 2)), number(value.mid(6, 2)), false);
        break;
    case 'T':
    case 'H':
        form = check == 'T' ? "a date and time YYMMDDhhmm" : "a date and hour YYMMDDhh";
        // The test for 'H' must come before the minutes are read: such a value has eight digits
        // and ends with the hour.
        ok = isDate(fullYear(number(value.left(2))), number(value.mid(2, 2)), number(value.mid(4, 2)), false)
            && number(value.mid(6, 2)) <= 23 && (check == 'H' || number(value.mid(8, 2)) <= 59);
        break;
    case 'E':
        form = "a date and time YYYYMMDDhhmm";
        ok = isDate(number(value.left(4)), number(value.mid(4, 2)), number(value.mid(6, 2)), false)
            && isTime(value.mid(8, 4));
        break;
    case 't':
        form = "a time hhmm";
        ok = isTime(value);
        break;
    case 'm':
        form = "minutes mm or minutes and seconds mmss";
        // The format "N..4" also lets one or three digits through, so the size is tested here.
        // 0959 passes as 9 minutes 59 seconds, 095 does not.
        ok = (value.size() == 2 || value.size() == 4) && number(value.left(2)) <= 59
            && (value.size() == 2 || number(value.mid(2, 2)) <= 59);
        break;
    default:
        return QString();
    }
    if (ok)
        return QString();
    return QStringLiteral("AI (%1) takes %2 there; %3 is none.").arg(ai, QLatin1String(form), value.toString());
}

// Why part, the component c of the AI's value, is not of its form; empty when it is.
QString componentRefusal(const QString &ai, const Component &c, QStringView part)
{
    // The character set comes first because the checks below do arithmetic on the characters as
    // digits.
    for (const QChar ch : part) {
        if (inSet(c.set, ch))
            continue;
        if (c.set == 'N')
            return QStringLiteral("AI (%1) takes digits only, not '%2'.").arg(ai, ch);
        return QStringLiteral("AI (%1) cannot hold the character U+%2.").arg(ai).arg(ch.unicode(), 4, 16, QLatin1Char('0'));
    }
    switch (c.check) {
    // The check digit is computed from all digits but the last, so part must not be empty; the
    // formats with this check have a fixed length.
    case 'c': {
        const int expected = checkDigit(part.left(part.size() - 1));
        if (part.back().unicode() - '0' != expected)
            return QStringLiteral("The check digit of AI (%1) %2 is %3, not %4.")
                .arg(ai, part.left(part.size() - 1).toString())
                .arg(expected)
                .arg(part.back());
        return QString();
    }
    case 'b':
        if (part != QLatin1String("0") && part != QLatin1String("1"))
            return QStringLiteral("AI (%1) takes 0 or 1, not %2.").arg(ai, part.toString());
        return QString();
    case 'p': {
        const int piece = number(part.left(2));
        const int total = number(part.mid(2, 2));
        // "0102" is piece 1 of 2. A total of 00 is refused with any piece, as the piece must be at
        // least 1.
        if (piece < 1 || piece > total)
            return QStringLiteral("AI (%1) takes a piece number from 01 to the total count; %2 is none.")
                .arg(ai, part.toString());
        return QString();
    }
    case '-':
    case '/':
        if (part.size() != 1 || part.at(0) != QLatin1Char(c.check))
            return QStringLiteral("AI (%1) takes '%2' there, not '%3'.").arg(ai, QChar(QLatin1Char(c.check)), part.toString());
        return QString();
    }
    return dateRefusal(ai, c.check, part);
}

// Why value is no value of the AI's format, or an empty string.
QString valueRefusal(const QString &ai, const Format &format, const QString &value)
{
    const int length = value.size();
    // This settles only the total. A length between the bounds can still fit no combination of
    // components, which the loop finds.
    if (length < format.minimum || length > format.maximum) {
        if (format.minimum == format.maximum)
            return QStringLiteral("AI (%1) takes %2 characters, not %3.").arg(ai).arg(format.minimum).arg(length);
        return QStringLiteral("AI (%1) takes %2 to %3 characters, not %4.")
            .arg(ai)
            .arg(format.minimum)
            .arg(format.maximum)
            .arg(length);
    }
    int at = 0;
    for (int i = 0; i < format.count; ++i) {
        const Component &c = format.components[i];
        const int remaining = length - at;
        // Only the last components may be optional, so nothing required follows once the value is
        // used up.
        if (c.optional && remaining == 0)
            break;
        // A variable component takes all it can, which works because in AiTable it comes last; one
        // placed earlier would swallow the characters of the next.
        const int take = c.minimum == c.maximum ? c.minimum : std::min(remaining, c.maximum);
        // Eight digits for "N6:d ?N6:d" pass the total of 6 to 12, but the second date finds only
        // two left: the message then says 6 or 12, not 8.
        if (take > remaining) {
            return QStringLiteral("AI (%1) takes %2 or %3 characters, not %4.")
                .arg(ai)
                .arg(at)
                .arg(at + c.minimum)
                .arg(length);
        }
        const QString refusal = componentRefusal(ai, c, QStringView(value).mid(at, take));
        if (!refusal.isEmpty())
            return refusal;
        at += take;
    }
    return QString();
}

// Whether FNC1 may be left out after the element of ai: its first two digits are in the table
// of predefined lengths, and its value has a fixed length.
bool hasPredefinedLength(const QString &ai, const Format &format)
{
    // This also settles AI 235, whose prefix 23 is listed with length 0.
    if (format.minimum != format.maximum)
        return false;
    for (const PredefinedLength &entry : PredefinedLengths) {
        // The listed length includes the AI: for 01 it is 2 + 14 = 16, for 3103 it is 4 + 6 = 10.
        // AI 402 has a fixed length but no listed prefix, so it gets a separator.
        if (ai.startsWith(QLatin1String(entry.prefix)))
            return entry.length == ai.size() + format.maximum;
    }
    return false;
}

} // namespace

int checkDigit(QStringView digits)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const int fromRight = digits.size() - 1 - i;
        // For 0950110153000 the weighted sum is 47, which gives the check digit 3.
        sum += (digits.at(i).unicode() - '0') * (fromRight % 2 == 0 ? 3 : 1);
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sum % 10) % 10;
}

bool isKnownAi(const QString &ai)
{
    return entryFor(ai) != nullptr;
}

// Takes one AI and its value a turn and stops at the first refusal. "(01)09501101530003(10)AB-12"
// becomes "010950110153000310AB-12", without GS because 01 has a predefined length.
Parsed parse(const QString &content)
{
    Parsed parsed;
    QByteArray out;
    int i = 0;
    // Set by one element and acted on by the next, so the last element never gets a separator.
    bool separatorDue = false;
    QSet<QString> seen;
    if (content.isEmpty()) {
        parsed.error = QStringLiteral("GS1 content needs at least one AI such as (01).");
        return parsed;
    }
    while (i < content.size()) {
        // This can fail only at the first character: later turns start where the value loop
        // stopped, at a bare '('.
        if (content.at(i) != QLatin1Char('(')) {
            parsed.error = QStringLiteral("GS1 content is written as (AI)value, with each AI in parentheses; "
                                          "found '%1' at position %2.")
                               .arg(content.at(i))
                               .arg(i + 1);
            return parsed;
        }
        const int close = content.indexOf(QLatin1Char(')'), i + 1);
        if (close < 0) {
            parsed.error = QStringLiteral("The AI at position %1 has no closing parenthesis.").arg(i + 1);
            return parsed;
        }
        const QString ai = content.mid(i + 1, close - i - 1);
        const AiEntry *entry = entryFor(ai);
        if (!entry) {
            parsed.error = QStringLiteral("(%1) is no GS1 application identifier this library knows.").arg(ai);
            return parsed;
        }
        // The full AI is compared, so 3100 and 3103 may stand together although they share a table
        // row.
        if (seen.contains(ai)) {
            parsed.error = QStringLiteral("AI (%1) appears more than once.").arg(ai);
            return parsed;
        }
        seen.insert(ai);
        // The value runs to the next '(' that is not written "\(".
        QString value;
        int next = close + 1;
        for (; next < content.size(); ++next) {
            const QChar c = content.at(next);
            // Only "\(" is an escape. Any other backslash stays in the value, where valueRefusal()
            // turns it down, as no character set holds it.
            if (c == QLatin1Char('\\') && next + 1 < content.size() && content.at(next + 1) == QLatin1Char('(')) {
                value += QLatin1Char('(');
                ++next;
            } else if (c == QLatin1Char('(')) {
                break;
            } else {
                value += c;
            }
        }
        const Format format = formatOf(entry->format);
        const QString refusal = valueRefusal(ai, format, value);
        if (!refusal.isEmpty()) {
            parsed.error = refusal;
            return parsed;
        }
        if (separatorDue)
            out.append(Separator);
        // toLatin1() loses nothing here: the AI matched as digits and the value passed sets that
        // are all ASCII.
        out.append(ai.toLatin1());
        out.append(value.toLatin1());
        separatorDue = !hasPredefinedLength(ai, format);
        i = next;
    }
    // Set only once every element has passed, so a refusal leaves elementString empty.
    parsed.elementString = out;
    return parsed;
}

} // namespace Gs1
} // namespace Linvar
