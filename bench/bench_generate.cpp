// Content to one-module-per-pixel image, for Linvar and for other libraries on the same content.
// Names: Generate/<symbology>/<content>/<library>.
#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <benchmark/benchmark.h>

#include <BitMatrix.h>
#include <CharacterSet.h>
#include <MultiFormatWriter.h>
#include <dmtx.h>
#include <qrencode.h>
#include <zint.h>

#include <memory>
#include <string>
#include <vector>

using namespace Linvar;

namespace {

struct Case {
    const char *symbology;
    std::string label;
    BarcodeType type;
    QByteArray content;
    bool binary; // set as bytes rather than text
    int zintSymbology;
    ZXing::BarcodeFormat zxingFormat;
};

QByteArray repeated(const char *alphabet, int length)
{
    const QByteArray letters(alphabet);
    QByteArray out;
    for (int i = 0; i < length; ++i)
        out += letters.at(i % letters.size());
    return out;
}

// Fixed pseudo-random bytes, the same on every run.
QByteArray pseudoRandomBytes(int length)
{
    QByteArray out(length, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &c : out) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 16);
    }
    return out;
}

std::vector<Case> cases()
{
    using ZF = ZXing::BarcodeFormat;
    const QByteArray ascii60 = repeated("The quick brown fox 0123456789 jumps over; LAZY dogs!", 60);
    const QByteArray text20 = repeated("Linvar barcode text ", 20);
    const QByteArray text1000 = repeated("Linvar barcode text, with digits 0123456789. ", 1000);
    const QByteArray text500 = text1000.left(500);
    return {
        {"Code39", "CODE39TEST123", TypeCode39, "CODE39TEST123", false, BARCODE_CODE39, ZF::Code39},
        {"Code93", "TEST93abc", TypeCode93, "TEST93abc", false, BARCODE_CODE93, ZF::Code93},
        {"Code128", "A12345678b", TypeCode128, "A12345678b", false, BARCODE_CODE128, ZF::Code128},
        {"Code128", "60 ASCII", TypeCode128, ascii60, false, BARCODE_CODE128, ZF::Code128},
        {"EAN13", "590123412345", TypeEan13, "590123412345", false, BARCODE_EANX, ZF::EAN13},
        {"QRCode", "20 bytes", TypeQRCode, text20, false, BARCODE_QRCODE, ZF::QRCode},
        {"QRCode", "1000 bytes", TypeQRCode, text1000, false, BARCODE_QRCODE, ZF::QRCode},
        {"DataMatrix", "20 bytes", TypeDataMatrix, text20, false, BARCODE_DATAMATRIX, ZF::DataMatrix},
        {"DataMatrix", "1000 bytes", TypeDataMatrix, text1000, false, BARCODE_DATAMATRIX, ZF::DataMatrix},
        {"PDF417", "20 bytes", TypePdf417, text20, false, BARCODE_PDF417, ZF::PDF417},
        {"PDF417", "500 bytes", TypePdf417, text500, false, BARCODE_PDF417, ZF::PDF417},
        {"Aztec", "HELLO WORLD", TypeAztec, "HELLO WORLD", false, BARCODE_AZTEC, ZF::Aztec},
        {"Aztec", "1000 letters", TypeAztec, repeated("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1000), false,
         BARCODE_AZTEC, ZF::Aztec},
        {"Aztec", "3000 letters", TypeAztec, repeated("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3000), false,
         BARCODE_AZTEC, ZF::Aztec},
        {"Aztec", "1000 random bytes", TypeAztec, pseudoRandomBytes(1000), true, BARCODE_AZTEC, ZF::Aztec},
    };
}

void linvar(benchmark::State &state, const Case &c)
{
    const QString text = QString::fromLatin1(c.content);
    for (auto _ : state) {
        std::unique_ptr<AbstractBarcode> barcode(createBarcode(c.type));
        if (!barcode) {
            state.SkipWithError("no generator");
            return;
        }
        if (c.binary)
            barcode->setData(c.content);
        else
            barcode->setData(text);
        const QSizeF size = barcode->trueMinimumSize();
        if (size.isEmpty()) {
            state.SkipWithError("no symbol");
            return;
        }
        benchmark::DoNotOptimize(size);
    }
}

void zint(benchmark::State &state, const Case &c)
{
    const auto *data = reinterpret_cast<const unsigned char *>(c.content.constData());
    for (auto _ : state) {
        zint_symbol *symbol = ZBarcode_Create();
        symbol->symbology = c.zintSymbology;
        symbol->scale = 1;
        const bool ok = ZBarcode_Encode(symbol, data, c.content.size()) < ZINT_ERROR
                        && ZBarcode_Buffer(symbol, 0) < ZINT_ERROR;
        benchmark::DoNotOptimize(symbol->bitmap);
        ZBarcode_Delete(symbol);
        if (!ok) {
            state.SkipWithError("zint failed");
            return;
        }
    }
}

void zxingWriter(benchmark::State &state, const Case &c)
{
    // Latin-1 code units, so that binary content reaches the writer byte for byte.
    std::wstring text;
    for (char byte : c.content)
        text += wchar_t(quint8(byte));
    for (auto _ : state) {
        try {
            ZXing::MultiFormatWriter writer(c.zxingFormat);
            writer.setMargin(0).setEncoding(ZXing::CharacterSet::ISO8859_1);
            const ZXing::BitMatrix matrix = writer.encode(text, 0, 0);
            benchmark::DoNotOptimize(matrix.width());
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}

void qrencode(benchmark::State &state, const Case &c)
{
    const QByteArray text = c.content; // NUL-terminated by QByteArray
    for (auto _ : state) {
        QRcode *code = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1);
        if (!code) {
            state.SkipWithError("libqrencode failed");
            return;
        }
        benchmark::DoNotOptimize(code->data);
        QRcode_free(code);
    }
}

void dmtx(benchmark::State &state, const Case &c)
{
    QByteArray data = c.content;
    for (auto _ : state) {
        DmtxEncode *encode = dmtxEncodeCreate();
        dmtxEncodeSetProp(encode, DmtxPropModuleSize, 1);
        dmtxEncodeSetProp(encode, DmtxPropMarginSize, 0);
        const bool ok = dmtxEncodeDataMatrix(encode, data.size(),
                                             reinterpret_cast<unsigned char *>(data.data()))
                        == DmtxPass;
        benchmark::DoNotOptimize(encode->image);
        dmtxEncodeDestroy(&encode);
        if (!ok) {
            state.SkipWithError("libdmtx failed");
            return;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    static const std::vector<Case> all = cases();
    for (const Case &c : all) {
        const std::string prefix = std::string("Generate/") + c.symbology + '/' + c.label + '/';
        benchmark::RegisterBenchmark((prefix + "linvar").c_str(), linvar, c);
        benchmark::RegisterBenchmark((prefix + "zint").c_str(), zint, c);
        benchmark::RegisterBenchmark((prefix + "zxing").c_str(), zxingWriter, c);
        if (c.type == TypeQRCode)
            benchmark::RegisterBenchmark((prefix + "libqrencode").c_str(), qrencode, c);
        if (c.type == TypeDataMatrix)
            benchmark::RegisterBenchmark((prefix + "libdmtx").c_str(), dmtx, c);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
