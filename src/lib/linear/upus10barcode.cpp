// SPDX-License-Identifier: BSD-3-Clause
#include "upus10barcode.h"
#include "content_p.h"
#include "linearsymbol_p.h"

namespace Linvar {

namespace {

bool isCapital(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// ASCII digits only, unlike QChar::isDigit(), because checkDigit() subtracts '0' to get the value.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

UpuS10Barcode::UpuS10Barcode() = default;

UpuS10Barcode::~UpuS10Barcode() = default;

// For 12345678 the weighted sum is 204, which leaves 6 modulo 11, so the check digit is 11 - 6 =
// 5.
int UpuS10Barcode::checkDigit(const QString &serial)
{
    constexpr int Weights[8] = {8, 6, 4, 2, 3, 5, 9, 7};
    if (serial.size() != 8)
        return -1;
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        if (!isDigit(serial.at(i)))
            return -1;
        sum += Weights[i] * (serial.at(i).unicode() - '0');
    }
    // The remainder is 0 to 10, so check starts as 1 to 11; only 10 and 11 need replacing to leave
    // a single digit.
    const int check = 11 - sum % 11;
    return check == 10 ? 0 : check == 11 ? 5 : check;
}

QImage UpuS10Barcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    if (isGs1()) {
        setErrorString(QStringLiteral("UPU S10 has no GS1 mode."));
        return QImage();
    }
    // Checked before any work on the text: upper-casing two million 'ß' would take seconds.
    constexpr int MaxLength = 32; // the 13 characters and spaces between them
    const Content content(*this);
    if (LinearSymbol::length(content) > MaxLength) {
        setErrorString(
            QStringLiteral("A UPU S10 identifier has 13 characters, or 12 without its check digit."));
        return QImage();
    }
    QString id = content.text().toUpper();
    // The length is judged after this step, since upper-casing can lengthen the text ('ß' becomes
    // "SS") and dropping spaces shortens it.
    id.remove(QLatin1Char(' '));
    const bool withCheck = id.size() == 13;
    if (id.size() != 12 && !withCheck) {
        setErrorString(
            QStringLiteral("A UPU S10 identifier has 13 characters, or 12 without its check digit."));
        return QImage();
    }
    // The serial sits at the same place in both forms; the country is taken from the end because a
    // check digit shifts it by one.
    const QString serial = id.mid(2, 8);
    const QString country = id.right(2);
    const int check = checkDigit(serial);
    // A negative check means that the serial holds something other than digits. Position 10 is
    // tested only in the long form; in the short one it is the first country letter.
    if (!isCapital(id.at(0)) || !isCapital(id.at(1)) || check < 0 || !isCapital(country.at(0))
        || !isCapital(country.at(1)) || (withCheck && !isDigit(id.at(10)))) {
        setErrorString(
            QStringLiteral("A UPU S10 identifier is two letters, eight digits, a check digit and two "
                           "letters (RR123456785CH)."));
        return QImage();
    }
    if (withCheck && id.at(10).unicode() - '0' != check) {
        setErrorString(
            QStringLiteral("The check digit of the UPU S10 identifier is %1, not %2.").arg(check).arg(id.at(10)));
        return QImage();
    }
    // Both forms meet here as the same 13 characters, with the computed digit in place.
    const QString full = id.left(10) + QString::number(check) + country;
    const QString printed =
        QStringLiteral("%1 %2 %3 %4%5 %6")
            .arg(full.left(2), full.mid(2, 3), full.mid(5, 3), full.mid(8, 2), full.mid(10, 1), country);
    // The bars take rgb(), which is always opaque, while rgba() keeps the background's
    // transparency.
    return LinearSymbol::withText(this, printed,
                                  LinearSymbol::paint(encode(full.toLatin1()), AbstractBarcodePrivate::frame(this),
                                                      foregroundColor().rgb(), backgroundColor().rgba()));
}

} // namespace Linvar
