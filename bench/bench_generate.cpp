// SPDX-License-Identifier: BSD-3-Clause
// Content to one-module-per-pixel image, for Linvar and for other libraries on the same content.
// Every symbol is checked first: one pixel per module, and the content a reader finds in it.
// Names: Generate/<symbology>/<content>/<library>; counters width and height in modules.
#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "barcodefactory.h"
#include "decoder.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <BitMatrix.h>
#include <CharacterSet.h>
#include <MultiFormatWriter.h>
#include <dmtx.h>
#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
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
    // No white space at either end: the QR Code and Data Matrix generators trim text.
    const QByteArray text20 = repeated("Linvar barcode text.", 20);
    const QByteArray text1000 = repeated("Linvar barcode text, with digits 0123456789. ", 1000);
    const QByteArray text500 = text1000.left(500);
    const char *const code39Letters = "CODE39 TEST-123.ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Mixed text: words, digits, punctuation and both cases, as labels and URLs have them.
    const char *const mixed = "Order 4711: https://example.org/p?id=12345 - Ship to M. Smith, 22 Baker St. ";
    return {
        {"Code39", "CODE39TEST123", TypeCode39, "CODE39TEST123", false, BARCODE_CODE39, ZF::Code39},
        {"Code39", "40 characters", TypeCode39, repeated(code39Letters, 40), false, BARCODE_CODE39, ZF::Code39},
        {"Code39", "80 characters", TypeCode39, repeated(code39Letters, 80), false, BARCODE_CODE39, ZF::Code39},
        {"Code93", "TEST93abc", TypeCode93, "TEST93abc", false, BARCODE_CODE93, ZF::Code93},
        {"Code93", "16 mixed", TypeCode93, repeated(mixed, 16), false, BARCODE_CODE93, ZF::Code93},
        {"Code93", "40 mixed", TypeCode93, repeated(mixed, 40), false, BARCODE_CODE93, ZF::Code93},
        {"Code93", "76 upper", TypeCode93, repeated(code39Letters, 76), false, BARCODE_CODE93, ZF::Code93},
        {"Code128", "A12345678b", TypeCode128, "A12345678b", false, BARCODE_CODE128, ZF::Code128},
        {"Code128", "10 digits", TypeCode128, repeated("0123456789", 10), false, BARCODE_CODE128, ZF::Code128},
        {"Code128", "24 digits", TypeCode128, repeated("0123456789", 24), false, BARCODE_CODE128, ZF::Code128},
        {"Code128", "18 mixed", TypeCode128, repeated(mixed, 18), false, BARCODE_CODE128, ZF::Code128},
        {"Code128", "60 ASCII", TypeCode128, ascii60, false, BARCODE_CODE128, ZF::Code128},
        {"Code128", "80 mixed", TypeCode128, repeated(mixed, 80), false, BARCODE_CODE128, ZF::Code128},
        {"EAN13", "590123412345", TypeEan13, "590123412345", false, BARCODE_EANX, ZF::EAN13},
        {"EAN8", "9638507", TypeEan8, "9638507", false, BARCODE_EANX, ZF::EAN8},
        {"UPCA", "03600029145", TypeUpcA, "03600029145", false, BARCODE_UPCA, ZF::UPCA},
        {"UPCE", "0425261", TypeUpcE, "0425261", false, BARCODE_UPCE, ZF::UPCE},
        {"ITF", "15400141288763", TypeItf, "15400141288763", false, BARCODE_C25INTER, ZF::ITF},
        {"ITF", "40 digits", TypeItf, repeated("0123456789", 40), false, BARCODE_C25INTER, ZF::ITF},
        {"Codabar", "A40156B", TypeCodabar, "A40156B", false, BARCODE_CODABAR, ZF::Codabar},
        {"Codabar", "A+30 digits+B", TypeCodabar, "A" + repeated("0123456789", 30) + "B", false,
         BARCODE_CODABAR, ZF::Codabar},
        {"QRCode", "20 bytes", TypeQRCode, text20, false, BARCODE_QRCODE, ZF::QRCode},
        {"QRCode", "1000 bytes", TypeQRCode, text1000, false, BARCODE_QRCODE, ZF::QRCode},
        {"DataMatrix", "20 bytes", TypeDataMatrix, text20, false, BARCODE_DATAMATRIX, ZF::DataMatrix},
        {"DataMatrix", "1000 bytes", TypeDataMatrix, text1000, false, BARCODE_DATAMATRIX, ZF::DataMatrix},
        {"PDF417", "20 bytes", TypePdf417, text20, false, BARCODE_PDF417, ZF::PDF417},
        {"PDF417", "500 bytes", TypePdf417, text500, false, BARCODE_PDF417, ZF::PDF417},
        {"Aztec", "HELLO WORLD", TypeAztec, "HELLO WORLD", false, BARCODE_AZTEC, ZF::Aztec},
        {"Aztec", "16 mixed", TypeAztec, repeated(mixed, 16), false, BARCODE_AZTEC, ZF::Aztec},
        {"Aztec", "100 mixed", TypeAztec, repeated(mixed, 100), false, BARCODE_AZTEC, ZF::Aztec},
        {"Aztec", "300 mixed", TypeAztec, repeated(mixed, 300), false, BARCODE_AZTEC, ZF::Aztec},
        {"Aztec", "500 random bytes", TypeAztec, pseudoRandomBytes(500), true, BARCODE_AZTEC, ZF::Aztec},
        {"Aztec", "1000 letters", TypeAztec, repeated("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1000), false,
         BARCODE_AZTEC, ZF::Aztec},
        {"Aztec", "3000 letters", TypeAztec, repeated("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3000), false,
         BARCODE_AZTEC, ZF::Aztec},
        {"Aztec", "1000 random bytes", TypeAztec, pseudoRandomBytes(1000), true, BARCODE_AZTEC, ZF::Aztec},
        // Through libzint: compared with the bare ZBarcode_Encode that makes the same modules.
        {"MicroQRCode", "12345678", TypeMicroQRCode, "12345678", false, BARCODE_MICROQR, ZF::None},
        {"DataBar", "0950110153000", TypeDataBar, "0950110153000", false, BARCODE_DBAR_OMN, ZF::None},
        {"MaxiCode", "60 ASCII", TypeMaxiCode, ascii60, false, BARCODE_MAXICODE, ZF::None},
        {"HanXin", "500 bytes", TypeHanXin, text500, false, BARCODE_HANXIN, ZF::None},
        // A small symbol of each other family: matrix, stacked, linear, postal.
        {"RMQRCode", "RMQR 123", TypeRMQRCode, "RMQR 123", false, BARCODE_RMQR, ZF::None},
        {"DotCode", "DotCode 123", TypeDotCode, "DotCode 123", false, BARCODE_DOTCODE, ZF::None},
        {"MicroPDF417", "MicroPDF417", TypeMicroPdf417, "MicroPDF417", false, BARCODE_MICROPDF417, ZF::None},
        {"Code16K", "Code 16K", TypeCode16K, "Code 16K", false, BARCODE_CODE16K, ZF::None},
        {"CodablockF", "Codablock-F 1234", TypeCodablockF, "Codablock-F 1234", false, BARCODE_CODABLOCKF, ZF::None},
        {"Code11", "123-45", TypeCode11, "123-45", false, BARCODE_CODE11, ZF::None},
        {"Pharmacode", "1234", TypePharmacode, "1234", false, BARCODE_PHARMA, ZF::None},
        {"RM4SCC", "SN34RD1A", TypeRm4scc, "SN34RD1A", false, BARCODE_RM4SCC, ZF::None},
        {"USPSIntelligentMail", "20 digits", TypeUspsIntelligentMail, "01234567094987654321", false,
         BARCODE_USPS_IMAIL, ZF::None},
    };
}

// What one library made of a case: the symbol with one pixel per module, and what is wrong
// with it, if anything. Checked once, outside the timed loops.
struct Output {
    QImage modules;      // Format_Grayscale8, black modules on white; null when nothing was made
    std::string problem; // empty when the symbol is what the other libraries make too
};

QImage fromModules(int width, int height, const std::function<bool(int, int)> &isDark)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = isDark(x, y) ? 0 : 255;
    return image;
}

// Decodes the symbol, enlarged so that the reader can find it, and compares its content.
std::string contentProblem(const Case &c, const QImage &modules)
{
    if (modules.isNull())
        return "no symbol";
    const int factor = 3;
    const int height = modules.height() == 1 ? 50 : modules.height() * factor;
    const QImage big = modules.scaled(modules.width() * factor, height);
    const TestSupport::Decoded decoded = TestSupport::decode(big, ZXing::BarcodeFormat::None, 4 * factor);
    if (!decoded.valid)
        return "unreadable: " + decoded.error.toStdString();
    bool same = decoded.bytes == c.content;
    // The reader adds the check digit.
    if (c.type == TypeEan13 || c.type == TypeEan8 || c.type == TypeUpcA || c.type == TypeUpcE || c.type == TypeDataBar)
        same = decoded.bytes.left(c.content.size()) == c.content;
    return same ? std::string() : "content differs";
}

Output check(const Case &c, const QImage &modules)
{
    return {modules, contentProblem(c, modules)};
}

void countModules(benchmark::State &state, const Output &output)
{
    state.counters["width"] = output.modules.width();
    state.counters["height"] = output.modules.height();
}

bool skipIfWrong(benchmark::State &state, const Output &output)
{
    if (output.problem.empty())
        return false;
    state.SkipWithError(output.problem.c_str());
    return true;
}

// Content to trueMinimumSize(), which encodes and paints the cached image.
void setContent(AbstractBarcode &barcode, const Case &c, const QString &text)
{
    if (c.binary)
        barcode.setData(c.content);
    else
        barcode.setData(text);
}

Output linvarOutput(const Case &c)
{
    std::unique_ptr<AbstractBarcode> barcode(createBarcode(c.type));
    setContent(*barcode, c, QString::fromLatin1(c.content));
    const QImage image = barcode->toImage(barcode->trueMinimumSize());
    return check(c, image.convertToFormat(QImage::Format_Grayscale8));
}

std::unique_ptr<AbstractBarcode> optimalAztec()
{
    auto aztec = std::make_unique<AztecBarcode>();
    aztec->setEncodingMode(AztecBarcode::EncodingOptimal);
    return aztec;
}

Output optimalOutput(const Case &c)
{
    const std::unique_ptr<AbstractBarcode> barcode = optimalAztec();
    setContent(*barcode, c, QString::fromLatin1(c.content));
    const QImage image = barcode->toImage(barcode->trueMinimumSize());
    return check(c, image.convertToFormat(QImage::Format_Grayscale8));
}

// The Aztec generator with the optimal encoding.
void optimal(benchmark::State &state, const Case &c, const Output &output)
{
    if (skipIfWrong(state, output))
        return;
    const QString text = QString::fromLatin1(c.content);
    const std::unique_ptr<AbstractBarcode> barcode = optimalAztec();
    for (auto _ : state) {
        setContent(*barcode, c, text);
        benchmark::DoNotOptimize(barcode->trueMinimumSize());
    }
    countModules(state, output);
}

void linvar(benchmark::State &state, const Case &c, const Output &output)
{
    if (skipIfWrong(state, output))
        return;
    const QString text = QString::fromLatin1(c.content);
    const std::unique_ptr<AbstractBarcode> barcode(createBarcode(c.type));
    for (auto _ : state) {
        setContent(*barcode, c, text);
        benchmark::DoNotOptimize(barcode->trueMinimumSize());
    }
    countModules(state, output);
}

// A symbol reused for every encoding, drawn at one pixel per module (zint's scale 1 draws two)
// without text, a linear one a single row high.
struct ZintSymbol {
    explicit ZintSymbol(const Case &c)
        : symbol(ZBarcode_Create())
    {
        symbol->symbology = c.zintSymbology;
        symbol->scale = 0.5f;
        symbol->height = 1;
        symbol->show_hrt = 0;
        symbol->guard_descent = 0; // EAN-13 guard bars would add rows
    }
    ~ZintSymbol() { ZBarcode_Delete(symbol); }
    bool encode(const QByteArray &content)
    {
        ZBarcode_Clear(symbol);
        return ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(content.constData()), content.size())
            < ZINT_ERROR
            && ZBarcode_Buffer(symbol, 0) < ZINT_ERROR;
    }
    zint_symbol *const symbol;
};

Output zintOutput(const Case &c)
{
    ZintSymbol zint(c);
    if (!zint.encode(c.content))
        return {QImage(), std::string("zint failed: ") + zint.symbol->errtxt};
    const zint_symbol *s = zint.symbol;
    // Widths differ by quiet zones (EAN-13 has them), heights only by scale.
    if (s->bitmap_height != s->rows)
        return {QImage(), "not one pixel per module"};
    // Red, green and blue bytes per pixel.
    return check(c, fromModules(s->bitmap_width, s->bitmap_height, [s](int x, int y) {
                     return s->bitmap[3 * (y * s->bitmap_width + x)] < 128;
                 }));
}

void zint(benchmark::State &state, const Case &c, const Output &output)
{
    if (skipIfWrong(state, output))
        return;
    ZintSymbol zint(c);
    for (auto _ : state) {
        zint.encode(c.content);
        benchmark::DoNotOptimize(zint.symbol->bitmap);
    }
    countModules(state, output);
}

// The bare libzint call behind ZintBarcode: the modules only, in the input mode it uses, on a
// symbol reused for every encoding. Symbologies no other reader here reads are not checked.
void zintEncode(benchmark::State &state, const Case &c, const Output &output)
{
    if (skipIfWrong(state, output))
        return;
    zint_symbol *const symbol = ZBarcode_Create();
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        symbol->symbology = c.zintSymbology;
        symbol->input_mode = UNICODE_MODE;
        symbol->output_options = COMPLIANT_HEIGHT;
        benchmark::DoNotOptimize(ZBarcode_Encode(symbol,
                                                 reinterpret_cast<const unsigned char *>(c.content.constData()),
                                                 c.content.size()));
        // MaxiCode's hexagons come from libzint's vector output, which ZintBarcode asks for too.
        if (c.zintSymbology == BARCODE_MAXICODE)
            benchmark::DoNotOptimize(ZBarcode_Buffer_Vector(symbol, 0));
    }
    ZBarcode_Delete(symbol);
    countModules(state, output);
}

// The engine a Linvar wrapper calls, making the same symbol, and the one copy of its modules
// into a one-pixel-per-module ARGB32 image (with the quiet zone Linvar's image has) that no
// wrapper can avoid: what "engine" stands for in the tables, the floor of a wrapper's time.
template<typename IsDark>
QImage moduleCopy(int width, int height, int quiet, IsDark isDark)
{
    QImage image(width + 2 * quiet, height + (height > 1 ? 2 * quiet : 0), QImage::Format_ARGB32);
    image.fill(0xffffffffu);
    const int top = height > 1 ? quiet : 0;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y + top)) + quiet;
        for (int x = 0; x < width; ++x)
            row[x] = isDark(x, y) ? 0xff000000u : 0xffffffffu;
    }
    return image;
}

// The same bare call and the one copy of its module rows into a one-pixel-per-module ARGB32
// image (see moduleCopy below), each row as many pixels high as libzint makes it (a linear
// symbol one row), with the quiet zone of Linvar's image: the floor of ZintBarcode's time.
// Code 16K and Codablock-F get their binding bars too, which libzint leaves to its renderer:
// a pixel row above and below, and one between each two rows, dark from first to before end
// over the row above (Codablock-F's start and stop characters run on through it).
// MaxiCode's hexagons are no module rows; it has no such row.
void zintEngine(benchmark::State &state, const Case &c, const Output &output)
{
    if (skipIfWrong(state, output))
        return;
    zint_symbol *const symbol = ZBarcode_Create();
    const bool linear = output.modules.height() == 1;
    struct Line {
        int row; // the module row shown
        int first, end;
    };
    std::vector<Line> lines; // each pixel row
    const auto made = [&] {
        ZBarcode_Clear(symbol);
        symbol->symbology = c.zintSymbology;
        symbol->input_mode = UNICODE_MODE;
        symbol->output_options = COMPLIANT_HEIGHT;
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(c.content.constData()), c.content.size());
        lines.clear();
        if (linear) {
            lines.push_back({0, 0, 0});
        } else {
            const bool codablock = c.zintSymbology == BARCODE_CODABLOCKF;
            const bool bound = symbol->rows > 1 && (codablock || c.zintSymbology == BARCODE_CODE16K);
            const Line separator{0, codablock ? 11 : 0, symbol->width - (codablock ? 13 : 0)};
            if (bound)
                lines.push_back({0, 0, symbol->width});
            // Rows of height 0 share what the others leave, as ZintBarcode draws them.
            float fixed = 0;
            int flexible = 0;
            for (int row = 0; row < symbol->rows; ++row) {
                fixed += symbol->row_height[row];
                flexible += symbol->row_height[row] > 0 ? 0 : 1;
            }
            const float share = flexible > 0 ? std::max(1.0f, (symbol->height - fixed) / flexible) : 1.0f;
            for (int row = 0; row < symbol->rows; ++row) {
                if (bound && row > 0)
                    lines.push_back({row - 1, separator.first, separator.end});
                const float height = symbol->row_height[row] > 0 ? symbol->row_height[row] : share;
                lines.insert(lines.end(), size_t(std::max(1, int(std::lround(height)))), Line{row, 0, 0});
            }
            if (bound)
                lines.push_back({symbol->rows - 1, 0, symbol->width});
        }
        const int quiet = (output.modules.width() - symbol->width) / 2;
        return moduleCopy(symbol->width, int(lines.size()), quiet, [&](int x, int y) {
            const Line &line = lines[size_t(y)];
            return ((symbol->encoded_data[line.row][x >> 3] >> (x & 7)) & 1) || (x >= line.first && x < line.end);
        });
    };
    // The floor counts only when it is Linvar's symbol.
    if (made().convertToFormat(QImage::Format_Grayscale8) != output.modules) {
        state.SkipWithError("the engine's copy is not Linvar's image");
    } else {
        for (auto _ : state)
            benchmark::DoNotOptimize(made().constBits());
    }
    ZBarcode_Delete(symbol);
    countModules(state, output);
}

// Latin-1 code units, so that binary content reaches the writer byte for byte.
std::wstring wideText(const QByteArray &content)
{
    std::wstring text;
    for (char byte : content)
        text += wchar_t(quint8(byte));
    return text;
}

ZXing::MultiFormatWriter zxingWriter(const Case &c)
{
    ZXing::MultiFormatWriter writer(c.zxingFormat);
    writer.setMargin(0).setEncoding(ZXing::CharacterSet::ISO8859_1);
    return writer;
}

Output zxingOutput(const Case &c)
{
    try {
        const ZXing::BitMatrix matrix = zxingWriter(c).encode(wideText(c.content), 0, 0);
        return check(c, fromModules(matrix.width(), matrix.height(), [&matrix](int x, int y) {
                         return matrix.get(x, y);
                     }));
    } catch (const std::exception &e) {
        return {QImage(), e.what()};
    }
}

void zxing(benchmark::State &state, const Case &c, const Output &output)
{
    if (skipIfWrong(state, output))
        return;
    const std::wstring text = wideText(c.content);
    const ZXing::MultiFormatWriter writer = zxingWriter(c);
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.encode(text, 0, 0).width());
    countModules(state, output);
}

using QrCodePtr = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

QrCodePtr qrencodeSymbol(const QByteArray &content)
{
    // NUL-terminated by QByteArray.
    return QrCodePtr(QRcode_encodeString(content.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1), &QRcode_free);
}

Output qrencodeOutput(const Case &c)
{
    const QrCodePtr code = qrencodeSymbol(c.content);
    if (!code)
        return {QImage(), "libqrencode failed"};
    const QRcode *q = code.get();
    return check(c, fromModules(q->width, q->width, [q](int x, int y) { return q->data[y * q->width + x] & 1; }));
}

void qrencode(benchmark::State &state, const Case &c, const Output &output)
{
    if (skipIfWrong(state, output))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(qrencodeSymbol(c.content)->data);
    countModules(state, output);
}

using DmtxEncodePtr = std::unique_ptr<DmtxEncode, void (*)(DmtxEncode *)>;

DmtxEncodePtr dmtxSymbol(QByteArray content)
{
    DmtxEncodePtr encode(dmtxEncodeCreate(), [](DmtxEncode *e) { dmtxEncodeDestroy(&e); });
    dmtxEncodeSetProp(encode.get(), DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(encode.get(), DmtxPropMarginSize, 0);
    if (dmtxEncodeDataMatrix(encode.get(), content.size(), reinterpret_cast<unsigned char *>(content.data())) != DmtxPass)
        return DmtxEncodePtr(nullptr, [](DmtxEncode *) {});
    return encode;
}

Output dmtxOutput(const Case &c)
{
    const DmtxEncodePtr encode = dmtxSymbol(c.content);
    if (!encode)
        return {QImage(), "libdmtx failed"};
    DmtxImage *image = encode->image;
    const int width = dmtxImageGetProp(image, DmtxPropWidth);
    const int height = dmtxImageGetProp(image, DmtxPropHeight);
    // The image's first row is the symbol's bottom one.
    return check(c, fromModules(width, height, [image, height](int x, int y) {
                     int value = 0;
                     dmtxImageGetPixelValue(image, x, height - 1 - y, 0, &value);
                     return value < 128;
                 }));
}

void dmtx(benchmark::State &state, const Case &c, const Output &output)
{
    if (skipIfWrong(state, output))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(dmtxSymbol(c.content)->image);
    countModules(state, output);
}

// Side of the Aztec symbol each library makes for content, 0 when it makes none: Linvar greedy
// and optimal at 23 %, zint at its default (23 % and three words), the zxing-cpp writer at
// levels 2 and 3 of 8, the two around Linvar's share; it counts its share of the data bits.
struct AztecSides {
    int greedy = 0;
    int optimal = 0;
    int zint = 0;
    int zxing = 0;     // level 2: 25 % of the data bits, less than Linvar's 23 % of the symbol
    int zxingMore = 0; // level 3: 37.5 % of the data bits, at least Linvar's share at every size
};

AztecSides aztecSides(const QByteArray &content)
{
    AztecSides sides;
    AztecBarcode greedy;
    greedy.setData(content);
    sides.greedy = int(greedy.trueMinimumSize().width());
    AztecBarcode optimal;
    optimal.setEncodingMode(AztecBarcode::EncodingOptimal);
    optimal.setData(content);
    sides.optimal = int(optimal.trueMinimumSize().width());
    Case c{"Aztec", "", TypeAztec, content, true, BARCODE_AZTEC, ZXing::BarcodeFormat::Aztec};
    ZintSymbol zint(c);
    if (zint.encode(content))
        sides.zint = zint.symbol->width;
    try {
        sides.zxing = zxingWriter(c).setEccLevel(2).encode(wideText(content), 0, 0).width();
        sides.zxingMore = zxingWriter(c).setEccLevel(3).encode(wideText(content), 0, 0).width();
    } catch (const std::exception &) {
    }
    return sides;
}

// Seeded contents of one kind: runs from the kind's pools, 1 to 300 bytes.
QByteArray seededContent(quint32 &state, const std::vector<QByteArray> &pools)
{
    const auto next = [&state](int bound) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % quint32(bound));
    };
    const int length = next(4) == 0 ? 1 + next(300) : 1 + next(60);
    QByteArray out;
    while (out.size() < length) {
        const QByteArray &pool = pools[size_t(next(int(pools.size())))];
        for (int run = 1 + next(12); run > 0; --run)
            out += pool.at(next(pool.size()));
    }
    return out.left(length);
}

// The optimal Aztec symbol against the others, on 1000 seeded contents of every kind; printed
// as "density:" lines, which scripts/bench.sh shows after the tables. Sizes of ties count as
// not larger.
void compareAztecDensity()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QByteArray upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
    const QByteArray lower = "abcdefghijklmnopqrstuvwxyz ";
    const QByteArray digits = "0123456789";
    const QByteArray punct = ".,:;!?-/()\r\n ";
    const struct {
        const char *name;
        std::vector<QByteArray> pools;
    } kinds[] = {
        {"upper-case text", {upper}},
        {"text", {upper, lower, digits, punct}},
        {"digits", {digits, digits + ".,"}},
        {"URLs", {lower, digits, "/:.?=&-_", "https://www."}},
        {"bytes", {all}},
        {"text and bytes", {lower, upper, digits, all.mid(128)}},
    };
    std::printf("density: | content | contents | mean side greedy | optimal | zint | zxing-cpp 2 | zxing-cpp "
                "3 | optimal "
                "larger than zint | than zxing-cpp 2 | than zxing-cpp 3 | than greedy |\n");
    quint32 state = 20261226;
    for (const auto &kind : kinds) {
        const int count = 1000;
        double sum[5] = {};
        int largerZint = 0, largerZxing = 0, largerZxingMore = 0, largerGreedy = 0, made = 0;
        for (int i = 0; i < count; ++i) {
            const AztecSides s = aztecSides(seededContent(state, kind.pools));
            if (!s.optimal)
                continue;
            ++made;
            sum[0] += s.greedy;
            sum[1] += s.optimal;
            sum[2] += s.zint;
            sum[3] += s.zxing;
            sum[4] += s.zxingMore;
            largerZxingMore += s.zxingMore && s.optimal > s.zxingMore;
            largerZint += s.zint && s.optimal > s.zint;
            largerZxing += s.zxing && s.optimal > s.zxing;
            largerGreedy += s.optimal > s.greedy;
        }
        std::printf("density: | %s | %d | %.1f | %.1f | %.1f | %.1f | %.1f | %d | %d | %d | %d |\n",
                    kind.name, made, sum[0] / made, sum[1] / made, sum[2] / made, sum[3] / made,
                    sum[4] / made, largerZint, largerZxing, largerZxingMore, largerGreedy);
    }
    std::fflush(stdout);
}

void zxingEngine(benchmark::State &state, const Case &c, const Output &output)
{
    if (skipIfWrong(state, output))
        return;
    const std::wstring text = wideText(c.content);
    const ZXing::MultiFormatWriter writer = zxingWriter(c);
    for (auto _ : state) {
        const ZXing::BitMatrix matrix = writer.encode(text, 0, 0);
        benchmark::DoNotOptimize(moduleCopy(matrix.width(), matrix.height(), 0, [&matrix](int x, int y) {
                                     return matrix.get(x, y);
                                 }).constBits());
    }
    countModules(state, output);
}

void qrencodeEngine(benchmark::State &state, const Case &c, const Output &output)
{
    if (skipIfWrong(state, output))
        return;
    for (auto _ : state) {
        const QrCodePtr code = qrencodeSymbol(c.content);
        const QRcode *q = code.get();
        benchmark::DoNotOptimize(moduleCopy(q->width, q->width, 4, [q](int x, int y) {
                                     return q->data[y * q->width + x] & 1;
                                 }).constBits());
    }
    countModules(state, output);
}

void dmtxEngine(benchmark::State &state, const Case &c, const Output &output)
{
    if (skipIfWrong(state, output))
        return;
    for (auto _ : state) {
        const DmtxEncodePtr encode = dmtxSymbol(c.content);
        const DmtxImage *image = encode->image;
        const int width = image->width;
        const int height = image->height;
        // Rows as libdmtx stores them, bottom first; the copy reads its green byte.
        benchmark::DoNotOptimize(
            moduleCopy(width, height, 2, [image, height](int x, int y) {
                return image->pxl[(height - 1 - y) * image->rowSizeBytes + x * image->bytesPerPixel + 1] < 128;
            }).constBits());
    }
    countModules(state, output);
}

using Runner = void (*)(benchmark::State &, const Case &, const Output &);

void registerBenchmark(const std::string &name, Runner run, const Case &c, const Output &output)
{
    if (!output.problem.empty())
        std::fprintf(stderr, "%s: %s\n", name.c_str(), output.problem.c_str());
    benchmark::RegisterBenchmark(name.c_str(), run, c, output);
}

} // namespace

int main(int argc, char **argv)
{
    // The content check draws and decodes images.
    QGuiApplication app(argc, argv);
    // LINVAR_AZTEC_DENSITY=0 leaves out the size comparison (the brief CI run does).
    if (qEnvironmentVariable("LINVAR_AZTEC_DENSITY") != QLatin1String("0"))
        compareAztecDensity();
    static const std::vector<Case> all = cases();
    for (const Case &c : all) {
        const std::string prefix = std::string("Generate/") + c.symbology + '/' + c.label + '/';
        if (c.zxingFormat == ZXing::BarcodeFormat::None) {
            const Output made = linvarOutput(c);
            const bool readable = made.problem.empty();
            // What the reader cannot read is timed without the content check.
            const Output timed = readable ? made : Output{made.modules, made.modules.isNull() ? made.problem : ""};
            registerBenchmark(prefix + "linvar", linvar, c, timed);
            registerBenchmark(prefix + "zint-encode", zintEncode, c, timed);
            // MaxiCode's hexagons have no module rows to copy: its floor is libzint's own raster
            // instead, drawn at half a pixel scale (some five pixels a module, Linvar's six).
            if (c.type != TypeMaxiCode)
                registerBenchmark(prefix + "engine", zintEngine, c, timed);
            else
                registerBenchmark(prefix + "zint", zint, c, timed);
            continue;
        }
        registerBenchmark(prefix + "linvar", linvar, c, linvarOutput(c));
        if (c.type == TypeAztec)
            registerBenchmark(prefix + "optimal", optimal, c, optimalOutput(c));
        registerBenchmark(prefix + "zint", zint, c, zintOutput(c));
        const Output zxingMade = zxingOutput(c);
        registerBenchmark(prefix + "zxing", zxing, c, zxingMade);
        const bool zxingWrapped = c.type == TypeEan13 || c.type == TypeEan8 || c.type == TypeUpcA
            || c.type == TypeUpcE || c.type == TypeItf || c.type == TypeCodabar || c.type == TypePdf417;
        if (zxingWrapped)
            registerBenchmark(prefix + "engine", zxingEngine, c, zxingMade);
        if (c.type == TypeQRCode) {
            const Output made = qrencodeOutput(c);
            registerBenchmark(prefix + "libqrencode", qrencode, c, made);
            registerBenchmark(prefix + "engine", qrencodeEngine, c, made);
        }
        if (c.type == TypeDataMatrix) {
            const Output made = dmtxOutput(c);
            registerBenchmark(prefix + "libdmtx", dmtx, c, made);
            registerBenchmark(prefix + "engine", dmtxEngine, c, made);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
