// SPDX-License-Identifier: BSD-3-Clause
// Linear symbols of growing content, up to each symbology's length cap, so that the reported
// complexity shows the encoders stay linear in the content length (Code 128's digit runs and
// look-aheads once made it quadratic). Names: Linear/<symbology>/<content>/<length>.
#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <memory>

using namespace Linvar;

namespace {

QString repeated(const char *pattern, int length)
{
    const QString unit = QString::fromLatin1(pattern);
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += unit;
    text.truncate(length);
    return text;
}

// Encodes and paints the cache image of content, once per iteration.
void encodeAndPaint(benchmark::State &state, BarcodeType type, const char *pattern)
{
    const QString content = repeated(pattern, int(state.range(0)));
    const std::unique_ptr<AbstractBarcode> barcode(createBarcode(type));
    for (auto _ : state) {
        barcode->setData(content);
        const QSizeF size = barcode->trueMinimumSize();
        if (size.isEmpty()) {
            state.SkipWithError(qPrintable(barcode->errorString()));
            return;
        }
        benchmark::DoNotOptimize(size);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

// One long digit run: code set C throughout.
BENCHMARK_CAPTURE(encodeAndPaint, Code128 / digits, TypeCode128, "0123456789")
    ->RangeMultiplier(4)
    ->Range(1000, 60000)
    ->Complexity();
// Six-digit runs between letters: a latch to C and a look-ahead back out at every run.
BENCHMARK_CAPTURE(encodeAndPaint, Code128 / digit runs, TypeCode128, "X123456")
    ->RangeMultiplier(4)
    ->Range(1000, 60000)
    ->Complexity();
// Latin-1: FNC4 before every other character.
BENCHMARK_CAPTURE(encodeAndPaint, Code128 / Latin - 1, TypeCode128,
                  "Gr\xfc\xdf"
                  "e ")
    ->RangeMultiplier(4)
    ->Range(1000, 60000)
    ->Complexity();
BENCHMARK_CAPTURE(encodeAndPaint, Code39 / letters, TypeCode39, "CODE39 ")
    ->RangeMultiplier(4)
    ->Range(1000, 100000)
    ->Complexity();
BENCHMARK_CAPTURE(encodeAndPaint, Code93 / lower case, TypeCode93, "code93 ")
    ->RangeMultiplier(4)
    ->Range(1000, 100000)
    ->Complexity();

BENCHMARK_MAIN();
