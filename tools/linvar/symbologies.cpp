// SPDX-License-Identifier: BSD-3-Clause
#include "symbologies.h"

namespace Symbologies {

namespace {

using namespace Linvar;

// In the scanner's Format order. Aliases beyond these forms need no row: find() compares
// after dropping case, '-' and '_'.
constexpr Symbology Table[] = {
    {"Aztec", "aztec", TypeAztec},
    {"Codabar", "codabar", TypeCodabar},
    {"Code39", "code39", TypeCode39},
    {"Code93", "code93", TypeCode93},
    {"Code128", "code128", TypeCode128},
    {"DataBar", nullptr, TypeNone},
    {"DataBarExpanded", nullptr, TypeNone},
    {"DataMatrix", "datamatrix", TypeDataMatrix},
    {"EAN8", "ean8", TypeEan8},
    {"EAN13", "ean13", TypeEan13},
    {"ITF", "itf", TypeItf},
    {"MaxiCode", nullptr, TypeNone},
    {"PDF417", "pdf417", TypePdf417},
    {"QRCode", "qr", TypeQRCode},
    {"UPCA", "upca", TypeUpcA},
    {"UPCE", "upce", TypeUpcE},
};

QString folded(const QString &name)
{
    QString out = name.toLower();
    out.remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    return out;
}

} // namespace

const Symbology *find(const QString &name)
{
    const QString key = folded(name.trimmed());
    for (const Symbology &entry : Table) {
        if (key == folded(QLatin1String(entry.format)) || (entry.typeName && key == QLatin1String(entry.typeName)))
            return &entry;
    }
    return nullptr;
}

QString typeNames()
{
    QStringList names;
    for (const Symbology &entry : Table) {
        if (entry.typeName)
            names.append(QLatin1String(entry.typeName));
    }
    return names.join(QLatin1String(", "));
}

QString formatNames()
{
    QStringList names;
    for (const Symbology &entry : Table)
        names.append(QLatin1String(entry.format));
    return names.join(QLatin1String(", "));
}

} // namespace Symbologies
