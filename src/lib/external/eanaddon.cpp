// SPDX-License-Identifier: BSD-3-Clause
#include "eanaddon_p.h"

#include <QVector>

#include <algorithm>
#include <cstring>

namespace Linvar {
namespace EanAddOn {

namespace {

// The digits' odd-parity (L) patterns, seven modules from the left; even parity (G) is the
// reversed complement.
constexpr quint8 OddPatterns[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
// Five digits: which are even, by the check sum, the first digit's bit the highest.
constexpr quint8 FiveParities[10] = {0x18, 0x14, 0x12, 0x11, 0x0C, 0x06, 0x03, 0x0A, 0x09, 0x05};

quint8 evenPattern(int digit)
{
    quint8 reversed = 0;
    const quint8 complement = quint8(~OddPatterns[digit] & 0x7F);
    for (int i = 0; i < 7; ++i) {
        if (complement & (1 << i))
            reversed |= quint8(1 << (6 - i));
    }
    return reversed;
}

void appendBits(QVector<bool> *out, quint8 pattern, int count)
{
    for (int i = count - 1; i >= 0; --i)
        out->append((pattern >> i) & 1);
}

} // namespace

QString refusal(const QString &digits)
{
    const bool allDigits =
        std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; });
    if ((digits.size() != 2 && digits.size() != 5) || !allDigits)
        return QStringLiteral("The add-on after the space takes 2 or 5 digits, not '%1'.").arg(digits);
    return QString();
}

QVector<bool> modules(const QString &digits)
{
    QVector<bool> out;
    const int count = digits.size();
    int value[5] = {};
    for (int i = 0; i < count; ++i)
        value[i] = digits.at(i).unicode() - '0';
    // Bit (count - 1 - i) set: digit i in even parity.
    int parities = 0;
    if (count == 2) {
        // 00 LL, 01 LG, 10 GL, 11 GG for the value modulo 4.
        parities = (value[0] * 10 + value[1]) % 4;
    } else {
        const int sum = 3 * (value[0] + value[2] + value[4]) + 9 * (value[1] + value[3]);
        parities = FiveParities[sum % 10];
    }
    appendBits(&out, 0x0B, 4); // guard 1011
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            appendBits(&out, 0x01, 2); // delineator 01
        const bool even = parities & (1 << (count - 1 - i));
        appendBits(&out, even ? evenPattern(value[i]) : OddPatterns[value[i]], 7);
    }
    return out;
}

QImage append(const QImage &main, int rightQuietZone, const QString &digits, QRgb bar, QRgb space, int rows)
{
    const QVector<bool> addOn = modules(digits);
    const int kept = main.width() - rightQuietZone;
    QImage out(kept + Gap + addOn.size() + rightQuietZone, rows, QImage::Format_ARGB32);
    if (out.isNull() || kept <= 0)
        return QImage();
    const QImage row = main.convertToFormat(QImage::Format_ARGB32);
    auto *pixel = reinterpret_cast<QRgb *>(out.scanLine(0));
    const auto *in = reinterpret_cast<const QRgb *>(row.constScanLine(0));
    pixel = std::copy_n(in, kept, pixel);
    pixel = std::fill_n(pixel, Gap, space);
    for (const bool isBar : addOn)
        *pixel++ = isBar ? bar : space;
    std::fill_n(pixel, rightQuietZone, space);
    const size_t rowBytes = size_t(out.width()) * sizeof(QRgb);
    for (int y = 1; y < rows; ++y)
        std::memcpy(out.scanLine(y), out.constScanLine(0), rowBytes);
    return out;
}

} // namespace EanAddOn
} // namespace Linvar
