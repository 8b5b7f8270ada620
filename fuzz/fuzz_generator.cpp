// SPDX-License-Identifier: BSD-3-Clause
// Bytes in, for the generator chosen at build time (LINVAR_FUZZ_TYPE), or, built with
// LINVAR_FUZZ_ZINT, for the libzint generator that the first byte picks (its value modulo their
// count, in table order), the input going on after it. The first byte of the rest picks the
// colours and how the rest is read as text; the rest is the content, set as bytes and then as
// text, each scaled to a range of sizes before and after a colour change.
//
// When the first byte's low two bits are both set, the content is long instead: the next three
// bytes give its length, up to 2^21 - 1 (first << 13 | second << 5 | third & 31), and the
// third's top bits how it is read as text; the bytes after them, repeated to that length, are
// the content. A long content is painted once as bytes and once as text and scaled only to
// requests that allocate nothing beyond the cache, so that an execution stays fast.

#include "abstractbarcode.h"
#include "barcodefactory.h"
#include "fuzzcheck.h"
#ifdef LINVAR_FUZZ_ZINT
#include "symbologytable_p.h"
#endif

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

using namespace Linvar;

namespace {

// Opaque, translucent, fully transparent and invalid colours; equal pairs too.
const QColor Palette[8] = {
    QColor(Qt::black), QColor(Qt::white), QColor(255, 0, 0, 128), QColor(Qt::transparent),
    QColor(0, 0, 255), QColor(),          QColor(16, 16, 16),     QColor(240, 240, 240, 1),
};

void checkScaled(AbstractBarcode &barcode, const QSizeF &module, const QSizeF &request)
{
    const QImage image = barcode.toImage(request);
    if (image.isNull())
        return;
    FUZZ_CHECK(!module.isEmpty());
    FUZZ_CHECK(image.width() <= request.width() && image.height() <= request.height());
    FUZZ_CHECK(image.width() % int(module.width()) == 0 && image.height() % int(module.height()) == 0);
    if (barcode.dimensions() == AbstractBarcode::DimensionsTwoD)
        FUZZ_CHECK(image.width() / int(module.width()) == image.height() / int(module.height()));
}

// Every size operation and a range of requests, sensible and not, for the current content;
// when long, only those that allocate nothing beyond the cache.
void exercise(AbstractBarcode &barcode, bool isLong)
{
    const QSizeF module = barcode.trueMinimumSize();
    if (module.isEmpty()) {
        FUZZ_CHECK(module == QSizeF(0, 0));
        FUZZ_CHECK(barcode.minimumSize() == QSizeF(-1, -1));
        FUZZ_CHECK(barcode.toImage(QSizeF(1000, 1000)).isNull());
        return;
    }
    if (barcode.dimensions() == AbstractBarcode::DimensionsOneD)
        FUZZ_CHECK(module.height() == 1);
    const QImage cache = barcode.toImage(module);
    FUZZ_CHECK(cache.size() == module.toSize());

    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    if (isLong) {
        const QSizeF requests[] = {
            QSizeF(module.width() - 1, module.height()),
            QSizeF(-1, -1),
            QSizeF(nan, nan),
            QSizeF(1e12, 1e12),
        };
        for (const QSizeF &request : requests)
            checkScaled(barcode, module, request);
        FUZZ_CHECK(barcode.minimumSize().width() >= module.width());
        return;
    }
    const QSizeF requests[] = {
        barcode.minimumSize(),
        barcode.preferredSize(1.0),
        barcode.preferredSize(2.0),
        QSizeF(module.width() * 3 + 1, module.height() * 2 + 0.5),
        QSizeF(module.width() - 1, module.height() * 4),
        QSizeF(module.width() * 2, 49.99),
        QSizeF(-1, -1),
        QSizeF(nan, nan),
        QSizeF(1e12, 1e12),
    };
    for (const QSizeF &request : requests)
        checkScaled(barcode, module, request);
}

// Exercises the content before and after a colour change; colours never change the geometry.
void exerciseWithColours(AbstractBarcode &barcode, uint8_t control)
{
    exercise(barcode, false);
    const QSizeF before = barcode.trueMinimumSize();
    barcode.setForegroundColor(Palette[control >> 2 & 7]);
    barcode.setBackgroundColor(Palette[control >> 5 & 7]);
    exercise(barcode, false);
    FUZZ_CHECK(barcode.trueMinimumSize() == before);
}

QString textFrom(const QByteArray &bytes, int reading)
{
    switch (reading & 3) {
    case 0:
        return QString::fromLatin1(bytes);
    case 1: // unpaired surrogates and all
        return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    default:
        return QString::fromUtf8(bytes);
    }
}

#ifdef LINVAR_FUZZ_ZINT
BarcodeType zintType(uint8_t pick)
{
    using namespace SymbologyTable;
    static const QList<BarcodeType> types = [] {
        QList<BarcodeType> list;
        for (const Row &row : Rows) {
            if (row.engine == Engine::Zint)
                list.append(BarcodeType(row.type));
        }
        return list;
    }();
    return types.at(pick % types.size());
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
#ifdef LINVAR_FUZZ_ZINT
    if (size < 2)
        return 0;
    const BarcodeType type = zintType(data[0]);
    ++data;
    --size;
#else
    if (size == 0)
        return 0;
    const BarcodeType type = LINVAR_FUZZ_TYPE;
#endif
    const uint8_t control = data[0];
    const bool isLong = (control & 3) == 3;
    int reading = control & 3;
    QByteArray bytes;
    if (isLong) {
        if (size < 5)
            return 0;
        const int length = data[1] << 13 | data[2] << 5 | (data[3] & 31);
        reading = data[3] >> 5;
        const QByteArray unit(reinterpret_cast<const char *>(data + 4), int(size - 4));
        bytes = unit.repeated(length / unit.size() + 1).left(length);
    } else {
        bytes = QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1));
    }
    const std::unique_ptr<AbstractBarcode> barcode(createBarcode(type));
    FUZZ_CHECK(barcode);

    if (isLong) {
        barcode->setData(bytes);
        exercise(*barcode, true);
        barcode->setData(textFrom(bytes, reading));
        exercise(*barcode, true);
        return 0;
    }

    barcode->setData(bytes);
    exerciseWithColours(*barcode, control);

    // The same content again paints the same symbol.
    const QImage first = barcode->toImage(barcode->trueMinimumSize());
    barcode->setData(bytes);
    FUZZ_CHECK(barcode->toImage(barcode->trueMinimumSize()) == first);

    barcode->setData(textFrom(bytes, reading));
    exerciseWithColours(*barcode, control);
    return 0;
}
