// SPDX-License-Identifier: BSD-3-Clause
#include "format.h"

#include "../lib/core/symbologytable_p.h"

#include <QMetaEnum>

namespace Linvar {
namespace Format {

// The enumeration's own keys, so that the names cannot drift from it.
QString name(BarcodeFormat format)
{
    return QString::fromLatin1(QMetaEnum::fromType<BarcodeFormat>().valueToKey(format));
}

// The one name parser of both libraries, over the symbology table: a row's Format key, title or
// aliases; a row the scanner does not report gives NoFormat.
BarcodeFormat fromName(const QString &name)
{
    const SymbologyTable::Row *row = SymbologyTable::find(name);
    return row ? BarcodeFormat(row->format) : NoFormat;
}

namespace {

#define LINVAR_CHECK_FORMAT(typeId, type, formatId, format, engine, capabilities, title, aliases) \
    static_assert(formatId == format, "Format " #formatId " differs from its row");
LINVAR_SYMBOLOGIES(LINVAR_CHECK_FORMAT)
#undef LINVAR_CHECK_FORMAT

} // namespace

} // namespace Format
} // namespace Linvar
