// SPDX-License-Identifier: BSD-3-Clause
// SVG of a 151 × 151 Aztec symbol (32 layers): Linvar's toSvg() against zint's SVG of the same
// content, in bytes, and in time against toImage() of the same symbol to 1000 × 1000 pixels.
// Both SVG documents are checked first: Linvar's rendered back and read, zint's the same size.
// Names: Svg/Aztec151/linvar (toSvg) and Svg/Aztec151/toImage (1000 × 1000); counter bytes of
// the output, and zint_bytes, the size of zint's SVG, on linvar.
#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "decoder.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <zint.h>

#include <cstdio>
#include <string>

using namespace Linvar;

namespace {

constexpr int Side = 151; // modules of a 32-layer full-range symbol

// The shortest run of letters whose symbol is Side modules wide: a 151 × 151 symbol that zint
// can make too, with its own error correction.
QByteArray contentFor151()
{
    AztecBarcode barcode;
    QByteArray letters;
    for (int length = 1500; length < 4000; length += 10) {
        letters.resize(length);
        for (int i = 0; i < length; ++i)
            letters[i] = char('A' + i % 26);
        barcode.setData(QString::fromLatin1(letters));
        const int side = int(barcode.trueMinimumSize().width());
        if (side == Side)
            return letters;
        if (side > Side || side == 0)
            break;
    }
    return QByteArray();
}

struct Peer {
    QByteArray zintSvg;
    std::string problem; // empty when both documents are what they should be
};

// zint 2.11 writes SVG to a file only.
QByteArray zintSvg(const QByteArray &content, std::string *problem)
{
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("zint.svg")));
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_AZTEC;
    symbol->option_2 = 36; // full range, 32 layers
    qstrncpy(symbol->outfile, file.constData(), sizeof(symbol->outfile));
    const int error =
        ZBarcode_Encode_and_Print(symbol, reinterpret_cast<const unsigned char *>(content.constData()),
                                  content.size(), 0);
    const int rows = symbol->rows;
    const std::string message = symbol->errtxt;
    ZBarcode_Delete(symbol);
    if (error >= ZINT_ERROR || rows != Side) {
        *problem = "zint made no 151-module symbol: " + std::to_string(rows) + " rows, " + message;
        return QByteArray();
    }
    QFile in(QString::fromLocal8Bit(file));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

std::string linvarProblem(const QByteArray &svg, const QByteArray &content)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return "Linvar's SVG does not load";
    QImage image(Side * 4, Side * 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const TestSupport::Decoded decoded = TestSupport::decode(image);
    if (!decoded.valid)
        return "Linvar's SVG is unreadable: " + decoded.error.toStdString();
    return decoded.bytes == content ? std::string() : "content differs";
}

void svg(benchmark::State &state, const QByteArray *content, const Peer *peer)
{
    if (!peer->problem.empty()) {
        state.SkipWithError(peer->problem.c_str());
        return;
    }
    AztecBarcode barcode;
    barcode.setData(QString::fromLatin1(*content));
    barcode.trueMinimumSize(); // encoded outside the loop, as for toImage
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray document = barcode.toSvg(QSizeF(1000, 1000));
        bytes = document.size();
        benchmark::DoNotOptimize(document.constData());
    }
    state.counters["bytes"] = double(bytes);
    state.counters["zint_bytes"] = double(peer->zintSvg.size());
}

void image(benchmark::State &state, const QByteArray *content, const Peer *peer)
{
    if (!peer->problem.empty()) {
        state.SkipWithError(peer->problem.c_str());
        return;
    }
    AztecBarcode barcode;
    barcode.setData(QString::fromLatin1(*content));
    barcode.trueMinimumSize();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QImage raster = barcode.toImage(QSizeF(1000, 1000));
        bytes = raster.sizeInBytes();
        benchmark::DoNotOptimize(raster.constBits());
    }
    state.counters["bytes"] = double(bytes);
}

} // namespace

int main(int argc, char **argv)
{
    // The check renders SVG and decodes images.
    QGuiApplication app(argc, argv);
    static const QByteArray content = contentFor151();
    static Peer peer;
    if (content.isEmpty()) {
        peer.problem = "no content gives a 151-module symbol";
    } else {
        peer.zintSvg = zintSvg(content, &peer.problem);
        if (peer.problem.empty()) {
            AztecBarcode barcode;
            barcode.setData(QString::fromLatin1(content));
            peer.problem = linvarProblem(barcode.toSvg(QSizeF(1000, 1000)), content);
        }
    }
    if (!peer.problem.empty())
        std::fprintf(stderr, "Svg/Aztec151: %s\n", peer.problem.c_str());
    // linvar is toSvg(); the report gives its time over that of toImage().
    benchmark::RegisterBenchmark("Svg/Aztec151/linvar", svg, &content, &peer);
    benchmark::RegisterBenchmark("Svg/Aztec151/toImage", image, &content, &peer);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
