// SPDX-License-Identifier: BSD-3-Clause
#include "ean13barcode.h"
#include "abstractbarcode_p.h"
#include "content_p.h"
#include "gs1_p.h"
#include "onedcontent_p.h"
#include "zxingonedbarcode_p.h"

#include <algorithm>
#include <utility>

namespace Linvar {

namespace {

// GS1 General Specifications, quiet zones of EAN-13, in modules.
constexpr int LeftQuietZone = 11;
constexpr int RightQuietZone = 7;

// The EAN layout, in modules of the image: the first digit in the left quiet zone, the other
// twelve in two groups of six under the halves, the three guard patterns reaching down
// between them. Left guard 3 modules, six digits of 7, centre guard 5, six digits, right guard 3.
// Every symbol makes one, so the parts that never change are shared rather than built: the
// first group's one-digit strings and the guards.
HumanReadableText humanReadable(const QString &digits)
{
    static const QString Digits[10] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                       QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                       QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                                       QStringLiteral("9")};
    constexpr int Left = LeftQuietZone;
    constexpr int Half = 3 + 6 * 7;
    static const QVector<std::pair<int, int>> Guards = {{Left, Left + 3},
                                                        {Left + Half, Left + Half + 5},
                                                        {Left + 2 * Half + 2, Left + 2 * Half + 5}};
    QString second(6, Qt::Uninitialized);
    std::copy_n(digits.constData() + 7, 5, second.data());
    second[5] = digits.size() == 13
        ? digits.at(12)
        : QChar(QLatin1Char(char('0' + Gs1::checkDigit(QStringView(digits).left(12)))));
    HumanReadableText layout;
    layout.groups.reserve(3);
    layout.groups.append({Digits[digits.at(0).unicode() - '0'], 0, Left - 1});
    layout.groups.append({digits.mid(1, 6), Left + 3, Left + Half});
    layout.groups.append({std::move(second), Left + Half + 5, Left + 2 * Half + 5 - 3});
    layout.guards = Guards;
    return layout;
}

} // namespace

Ean13Barcode::Ean13Barcode()
    : ZXingOneDBarcode(new ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat::Ean13, LeftQuietZone, RightQuietZone))
{
}

Ean13Barcode::~Ean13Barcode() = default;

QImage Ean13Barcode::paintImage(const QSizeF &size)
{
    // Checked here rather than left to the writer, so that the refusal can say what is wrong.
    const QString digits = Content(*this).text();
    const QString refusal = OneDContent::ean13Refusal(digits);
    if (!refusal.isEmpty()) {
        setErrorString(refusal);
        return QImage();
    }
    const QImage image = ZXingOneDBarcode::paintImage(size);
    if (!image.isNull())
        AbstractBarcodePrivate::get(this)->m_text = humanReadable(digits);
    return image;
}

} // namespace Linvar
