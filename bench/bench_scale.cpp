// SPDX-License-Identifier: BSD-3-Clause
// toImage() of a cached symbol to about 1000 × 1000 pixels, against the floors: a fresh buffer
// of the output's size filled by memcpy, and an unsmoothed QPainter::drawImage.
// Names: Scale/<symbol>/<method>.
#include "abstractbarcode.h"

#include <benchmark/benchmark.h>

#include <QPainter>

#include <cstring>
#include <memory>

using namespace Linvar;

namespace {

// A two-dimensional generator whose symbol is a side × side checkerboard.
class Checkerboard : public AbstractBarcode
{
public:
    explicit Checkerboard(int side)
        : AbstractBarcode(DimensionsTwoD)
        , m_side(side)
    {
        setData(QStringLiteral("x"));
    }

protected:
    // Ignores the size asked for and paints one pixel per module, so any enlargement is left to
    // the code that uses the image. The content set in the constructor has no effect on the
    // pattern.
    QImage paintImage(const QSizeF &) override
    {
        QImage image(m_side, m_side, QImage::Format_ARGB32);
        for (int y = 0; y < m_side; ++y)
            for (int x = 0; x < m_side; ++x)
                image.setPixel(x, y, (x + y) % 2 ? foregroundColor().rgba() : backgroundColor().rgba());
        return image;
    }

private:
    int m_side;
};

const QSizeF Target(1000, 1000);

void linvar(benchmark::State &state, int side)
{
    Checkerboard barcode(side);
    barcode.trueMinimumSize(); // fill the cache outside the loop
    for (auto _ : state) {
        const QImage image = barcode.toImage(Target);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void memcpyFloor(benchmark::State &state, int side)
{
    // Integer division first gives the largest whole number of pixels per module, so the output is
    // the biggest multiple of side within 1000: side 21 gives 47 * 21 = 987, side 151 gives 6 *
    // 151 = 906. A side above 1000 would give 0.
    const size_t pixels = size_t(1000 / side * side) * size_t(1000 / side * side);
    // The trailing parentheses zero the source, so its memory is written before timing starts. The
    // buffer in the loop is left uninitialised, so memcpy is the only pass over it.
    const std::unique_ptr<quint32[]> source(new quint32[pixels]());
    for (auto _ : state) {
        std::unique_ptr<quint32[]> out(new quint32[pixels]);
        std::memcpy(out.get(), source.get(), pixels * sizeof(quint32));
        benchmark::DoNotOptimize(out.get());
    }
}

void painter(benchmark::State &state, int side)
{
    Checkerboard barcode(side);
    const QImage cache = barcode.toImage(QSizeF(side, side));
    // Same whole-multiple rule as memcpyFloor, so both floors write equally many pixels.
    const int outSide = 1000 / side * side;
    for (auto _ : state) {
        QImage out(outSide, outSide, cache.format());
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(out.rect(), cache, cache.rect());
        // Ends painting before the pixels are read; the allocation of out is timed too, as in
        // memcpyFloor.
        p.end();
        benchmark::DoNotOptimize(out.constBits());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Whole scale factors of 47, 9 and 6 for a 1000 pixel target.
    for (int side : {21, 105, 151}) {
        const std::string prefix = "Scale/" + std::to_string(side) + "x" + std::to_string(side) + '/';
        benchmark::RegisterBenchmark((prefix + "linvar").c_str(), linvar, side);
        benchmark::RegisterBenchmark((prefix + "memcpy").c_str(), memcpyFloor, side);
        benchmark::RegisterBenchmark((prefix + "qpainter").c_str(), painter, side);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
