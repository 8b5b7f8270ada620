#include "onedcontent_p.h"
#include "gs1_p.h"

namespace Linvar {
namespace OneDContent {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isCodabarGuard(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('D');
}

bool isCodabarData(QChar c)
{
    return isDigit(c) || QStringLiteral("-$:/.+").contains(c);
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
    if (content.size() != digits && content.size() != digits + 1) {
        return QStringLiteral("%1 takes %2 digits, or %3 with the check digit; the content has %4 characters.")
            .arg(QLatin1String(symbology))
            .arg(digits)
            .arg(digits + 1)
            .arg(content.size());
    }
    const int bad = firstNonDigit(content);
    if (bad >= 0)
        return QStringLiteral("%1 cannot encode the character %2.").arg(QLatin1String(symbology), describeCharacter(content, bad));
    return QString();
}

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

} // namespace

QString describeCharacter(const QString &text, int index)
{
    const QChar c = text.at(index);
    const bool pair = c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate();
    const char32_t codePoint = pair ? QChar::surrogateToUcs4(c, text.at(index + 1)) : c.unicode();
    const QString code = QStringLiteral("U+%1").arg(uint(codePoint), 4, 16, QLatin1Char('0')).toUpper();
    if (!QChar::isPrint(codePoint))
        return code;
    return QStringLiteral("'%1' (%2)").arg(text.mid(index, pair ? 2 : 1), code);
}

QString expandUpcE(const QString &digits)
{
    Q_ASSERT(digits.size() == 7);
    const QString d = digits.mid(1, 6);
    const QChar last = d.at(5);
    QString manufacturer;
    QString product;
    switch (last.unicode()) {
    case '0':
    case '1':
    case '2':
        manufacturer = d.left(2) + last + QStringLiteral("00");
        product = QStringLiteral("00") + d.mid(2, 3);
        break;
    case '3':
        manufacturer = d.left(3) + QStringLiteral("00");
        product = QStringLiteral("000") + d.mid(3, 2);
        break;
    case '4':
        manufacturer = d.left(4) + QLatin1Char('0');
        product = QStringLiteral("0000") + d.at(4);
        break;
    default:
        manufacturer = d.left(5);
        product = QStringLiteral("0000") + last;
        break;
    }
    return digits.at(0) + manufacturer + product;
}

QString ean8Refusal(const QString &content)
{
    const QString refusal = numberRefusal("EAN-8", content, 7);
    return refusal.isEmpty() ? checkDigitRefusal(content, 7, Gs1::checkDigit(content.left(7))) : refusal;
}

QString upcARefusal(const QString &content)
{
    const QString refusal = numberRefusal("UPC-A", content, 11);
    return refusal.isEmpty() ? checkDigitRefusal(content, 11, Gs1::checkDigit(content.left(11))) : refusal;
}

QString upcERefusal(const QString &content)
{
    const QString refusal = numberRefusal("UPC-E", content, 7);
    if (!refusal.isEmpty())
        return refusal;
    if (content.at(0) != QLatin1Char('0') && content.at(0) != QLatin1Char('1'))
        return QStringLiteral("UPC-E numbers start with the number system 0 or 1, not %1.").arg(content.at(0));
    return checkDigitRefusal(content, 7, Gs1::checkDigit(expandUpcE(content.left(7))));
}

QString itfRefusal(const QString &content)
{
    const int bad = firstNonDigit(content);
    if (bad >= 0)
        return QStringLiteral("ITF cannot encode the character %1.").arg(describeCharacter(content, bad));
    if (content.size() % 2 != 0)
        return QStringLiteral("ITF encodes digits in pairs; the content has %1 digits, an odd count.").arg(content.size());
    if (content.size() > MaxItfDigits)
        return QStringLiteral("ITF takes at most %1 digits; the content has %2.").arg(MaxItfDigits).arg(content.size());
    return QString();
}

QString codabarRefusal(const QString &content)
{
    if (content.size() > MaxCodabarLength)
        return QStringLiteral("The content is longer than the %1 characters Codabar accepts.").arg(MaxCodabarLength);
    const bool startGiven = isCodabarGuard(content.at(0));
    const bool stopGiven = content.size() > 1 && isCodabarGuard(content.back());
    if (startGiven != stopGiven) {
        return startGiven ? QStringLiteral("The Codabar content starts with %1 but ends without a stop character A to D.")
                                .arg(content.at(0))
                          : QStringLiteral("The Codabar content ends with %1 but starts without a start character A to D.")
                                .arg(content.back());
    }
    const int first = startGiven ? 1 : 0;
    const int end = startGiven ? content.size() - 1 : content.size();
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
