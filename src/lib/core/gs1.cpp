// SPDX-License-Identifier: BSD-3-Clause
#include "gs1_p.h"

#include <iterator>

namespace Linvar {
namespace Gs1 {

namespace {

// How an AI's value is formed: N digits only, X the GS1 character set 82.
enum class Kind : quint8 { N, X };

struct AiRule {
    const char *ai; // the AI; a trailing 'n' stands for any digit (310n: 3100 to 3109)
    Kind kind;
    quint8 minimum;  // characters
    quint8 maximum;  // equal to minimum for fixed-length values
    bool checkDigit; // the last digit is the GS1 check digit of the others
};

// The AIs in common use, from the GS1 General Specifications, section 3.
constexpr AiRule Rules[] = {
    {"00", Kind::N, 18, 18, true},    {"01", Kind::N, 14, 14, true},    {"02", Kind::N, 14, 14, true},
    {"10", Kind::X, 1, 20, false},    {"11", Kind::N, 6, 6, false},     {"12", Kind::N, 6, 6, false},
    {"13", Kind::N, 6, 6, false},     {"15", Kind::N, 6, 6, false},     {"16", Kind::N, 6, 6, false},
    {"17", Kind::N, 6, 6, false},     {"20", Kind::N, 2, 2, false},     {"21", Kind::X, 1, 20, false},
    {"22", Kind::X, 1, 20, false},    {"240", Kind::X, 1, 30, false},   {"241", Kind::X, 1, 30, false},
    {"250", Kind::X, 1, 30, false},   {"251", Kind::X, 1, 30, false},   {"254", Kind::X, 1, 20, false},
    {"30", Kind::N, 1, 8, false},     {"31nn", Kind::N, 6, 6, false},   {"32nn", Kind::N, 6, 6, false},
    {"33nn", Kind::N, 6, 6, false},   {"34nn", Kind::N, 6, 6, false},   {"35nn", Kind::N, 6, 6, false},
    {"36nn", Kind::N, 6, 6, false},   {"37", Kind::N, 1, 8, false},     {"390n", Kind::N, 1, 15, false},
    {"392n", Kind::N, 1, 15, false},  {"400", Kind::X, 1, 30, false},   {"401", Kind::X, 1, 30, false},
    {"402", Kind::N, 17, 17, true},   {"403", Kind::X, 1, 30, false},   {"410", Kind::N, 13, 13, true},
    {"411", Kind::N, 13, 13, true},   {"412", Kind::N, 13, 13, true},   {"413", Kind::N, 13, 13, true},
    {"414", Kind::N, 13, 13, true},   {"415", Kind::N, 13, 13, true},   {"416", Kind::N, 13, 13, true},
    {"417", Kind::N, 13, 13, true},   {"420", Kind::X, 1, 20, false},   {"422", Kind::N, 3, 3, false},
    {"7001", Kind::N, 13, 13, false}, {"7003", Kind::N, 10, 10, false}, {"8004", Kind::X, 1, 30, false},
    {"8005", Kind::N, 6, 6, false},   {"8017", Kind::N, 18, 18, true},  {"8018", Kind::N, 18, 18, true},
    {"8020", Kind::X, 1, 25, false},  {"8200", Kind::X, 1, 70, false},  {"90", Kind::X, 1, 30, false},
    {"9n", Kind::X, 1, 90, false},
};
static_assert(std::size(Rules) == 52, "one rule per AI family");

// The first two digits of the AIs whose values have a predefined length: no FNC1 follows them.
constexpr const char *PredefinedLength[] = {"00", "01", "02", "03", "04", "11", "12", "13",
                                            "14", "15", "16", "17", "18", "19", "20", "23",
                                            "31", "32", "33", "34", "35", "36", "41"};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// GS1 AI encodable character set 82.
bool isCharacterSet82(QChar c)
{
    const ushort u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || isDigit(c))
        return true;
    return u < 0x80 && QByteArrayLiteral("!\"%&'()*+,-./:;<=>?_").contains(char(u));
}

bool matches(const char *pattern, const QString &ai)
{
    const int length = int(qstrlen(pattern));
    if (length != ai.size())
        return false;
    for (int i = 0; i < length; ++i) {
        if (pattern[i] != 'n' && QLatin1Char(pattern[i]) != ai.at(i))
            return false;
    }
    return true;
}

const AiRule *ruleFor(const QString &ai)
{
    for (const AiRule &rule : Rules) {
        if (matches(rule.ai, ai))
            return &rule;
    }
    return nullptr;
}

bool hasPredefinedLength(const QString &ai)
{
    for (const char *prefix : PredefinedLength) {
        if (ai.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// Why value is no value of the AI's rule, or an empty string.
QString valueRefusal(const QString &ai, const AiRule &rule, const QString &value)
{
    const int length = value.size();
    if (length < rule.minimum || length > rule.maximum) {
        if (rule.minimum == rule.maximum)
            return QStringLiteral("AI (%1) takes %2 characters, not %3.").arg(ai).arg(rule.minimum).arg(length);
        return QStringLiteral("AI (%1) takes %2 to %3 characters, not %4.")
            .arg(ai)
            .arg(rule.minimum)
            .arg(rule.maximum)
            .arg(length);
    }
    for (const QChar c : value) {
        if (rule.kind == Kind::N && !isDigit(c))
            return QStringLiteral("AI (%1) takes digits only, not '%2'.").arg(ai, c);
        if (rule.kind == Kind::X && !isCharacterSet82(c))
            return QStringLiteral("AI (%1) cannot hold the character U+%2.").arg(ai).arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    if (rule.checkDigit) {
        const int expected = checkDigit(QStringView(value).left(length - 1));
        if (value.back().unicode() - '0' != expected)
            return QStringLiteral("The check digit of AI (%1) %2 is %3, not %4.")
                .arg(ai, value.left(length - 1))
                .arg(expected)
                .arg(value.back());
    }
    return QString();
}

} // namespace

int checkDigit(QStringView digits)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        const int fromRight = digits.size() - 1 - i;
        sum += (digits.at(i).unicode() - '0') * (fromRight % 2 == 0 ? 3 : 1);
    }
    return (10 - sum % 10) % 10;
}

Parsed parse(const QString &content)
{
    Parsed parsed;
    QByteArray out;
    int i = 0;
    bool separatorDue = false;
    if (content.isEmpty()) {
        parsed.error = QStringLiteral("GS1 content needs at least one AI such as (01).");
        return parsed;
    }
    while (i < content.size()) {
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
        const AiRule *rule = ruleFor(ai);
        if (!rule) {
            parsed.error = QStringLiteral("(%1) is no GS1 application identifier this library knows.").arg(ai);
            return parsed;
        }
        int next = content.indexOf(QLatin1Char('('), close + 1);
        if (next < 0)
            next = content.size();
        const QString value = content.mid(close + 1, next - close - 1);
        const QString refusal = valueRefusal(ai, *rule, value);
        if (!refusal.isEmpty()) {
            parsed.error = refusal;
            return parsed;
        }
        if (separatorDue)
            out.append(Separator);
        out.append(ai.toLatin1());
        out.append(value.toLatin1());
        separatorDue = !hasPredefinedLength(ai);
        i = next;
    }
    parsed.elementString = out;
    return parsed;
}

} // namespace Gs1
} // namespace Linvar
