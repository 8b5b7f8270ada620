// SPDX-License-Identifier: BSD-3-Clause
#include "moduleimage_p.h"
#include "zintutil_p.h"

#include <QRegularExpression>

#ifdef LINVAR_HAVE_ZINT
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#endif

namespace Linvar {
namespace ZintUtil {

#ifdef LINVAR_HAVE_ZINT

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using ZintSymbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The symbol of this thread, cleared of the last output and given libzint's own defaults for
// every input again (taken from a new symbol once), or nullptr when libzint cannot allocate.
zint_symbol *freshSymbol()
{
    static const ZintSymbol defaults(ZBarcode_Create());
    thread_local ZintSymbol symbol(ZBarcode_Create());
    if (!defaults || !symbol)
        return nullptr;
    zint_symbol *s = symbol.get();
    ZBarcode_Clear(s);
    const zint_symbol &d = *defaults;
    s->symbology = d.symbology;
    s->height = d.height;
    s->scale = d.scale;
    s->whitespace_width = d.whitespace_width;
    s->whitespace_height = d.whitespace_height;
    s->border_width = d.border_width;
    s->output_options = d.output_options;
    std::memcpy(s->fgcolour, d.fgcolour, sizeof(s->fgcolour));
    std::memcpy(s->bgcolour, d.bgcolour, sizeof(s->bgcolour));
    std::memcpy(s->primary, d.primary, sizeof(s->primary));
    s->option_1 = d.option_1;
    s->option_2 = d.option_2;
    s->option_3 = d.option_3;
    s->show_hrt = d.show_hrt;
    s->fontsize = d.fontsize;
    s->input_mode = d.input_mode;
    s->eci = d.eci;
    s->dot_size = d.dot_size;
    s->guard_descent = d.guard_descent;
    s->structapp = d.structapp;
    s->warn_level = d.warn_level;
    s->debug = d.debug;
    return s;
}

// libzint's number for each of our types, from TypeMicroQRCode on, in BarcodeType order.
constexpr int FirstType = TypeMicroQRCode;
constexpr int Symbologies[] = {
    BARCODE_MICROQR,     BARCODE_RMQR,       BARCODE_MAXICODE,    BARCODE_DBAR_OMN,    BARCODE_DBAR_STK,
    BARCODE_DBAR_OMNSTK, BARCODE_DBAR_LTD,   BARCODE_DBAR_EXP,    BARCODE_DBAR_EXPSTK, BARCODE_GS1_128_CC,
    BARCODE_MICROPDF417, BARCODE_PDF417COMP, BARCODE_DOTCODE,     BARCODE_HANXIN,      BARCODE_CODE16K,
    BARCODE_CODABLOCKF,  BARCODE_CODE11,     BARCODE_MSI_PLESSEY, BARCODE_TELEPEN,     BARCODE_TELEPEN_NUM,
    BARCODE_PHARMA,      BARCODE_PHARMA_TWO, BARCODE_HIBC_128,    BARCODE_HIBC_39,     BARCODE_HIBC_DM,
    BARCODE_HIBC_QR,     BARCODE_HIBC_PDF,   BARCODE_HIBC_MICPDF, BARCODE_HIBC_BLOCKF, BARCODE_HIBC_AZTEC,
    BARCODE_USPS_IMAIL,  BARCODE_RM4SCC,     BARCODE_MAILMARK,    BARCODE_AUSPOST,     BARCODE_KIX,
    BARCODE_JAPANPOST,
};
constexpr int SymbologyCount = int(sizeof(Symbologies) / sizeof(Symbologies[0]));
static_assert(FirstType + SymbologyCount - 1 == TypeJapanPost, "one libzint number for each type up to Japan Post");

int symbologyFor(BarcodeType type)
{
    const int index = int(type) - FirstType;
    return index >= 0 && index < SymbologyCount ? Symbologies[index] : 0;
}

bool isDark(const zint_symbol &symbol, int row, int column)
{
    return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

// libzint gives rows of height 0 an equal share of what the fixed ones leave of the height.
float flexibleShare(const zint_symbol &symbol)
{
    float fixed = 0;
    int flexible = 0;
    for (int row = 0; row < symbol.rows; ++row) {
        if (symbol.row_height[row] > 0)
            fixed += symbol.row_height[row];
        else
            ++flexible;
    }
    return flexible > 0 ? std::max(1.0f, (symbol.height - fixed) / flexible) : 1.0f;
}

// A row's height in whole modules, at least 1, given flexibleShare().
int rowHeight(const zint_symbol &symbol, int row, float share)
{
    const float height = symbol.row_height[row] > 0 ? symbol.row_height[row] : share;
    return std::max(1, int(std::lround(height)));
}

// Code 16K and Codablock-F bind their rows with bars one module high, which libzint leaves to
// its own renderer: one above the first row and one below the last, across the symbol, and a
// separator between each two rows. Code 16K's separators run across the row; Codablock-F's
// only between the start character and the stop character, whose patterns run on through them
// as columns of the symbol.
struct Binding {
    bool bound = false;
    int first = 0; // the separators' first column
    int end = 0;   // the column after their last
};

constexpr int CodablockStartModules = 11; // Code 128's start character
constexpr int CodablockStopModules = 13;  // its stop character and final bar

Binding bindingOf(const zint_symbol &symbol)
{
    Binding binding;
    if (symbol.rows < 2)
        return binding;
    switch (symbol.symbology) {
    case BARCODE_CODE16K:
        binding = {true, 0, symbol.width};
        break;
    case BARCODE_CODABLOCKF:
    case BARCODE_HIBC_BLOCKF:
        if (symbol.width > CodablockStartModules + CodablockStopModules)
            binding = {true, CodablockStartModules, symbol.width - CodablockStopModules};
        break;
    default:
        break;
    }
    return binding;
}

// Calls visit(row, height, first, end) for each band of pixel rows of the symbol, top to bottom:
// height pixel rows showing the modules of row, dark from column first to before end (first ==
// end for none). Module rows come as they are, binding bars and separators as one pixel row
// over the row above (below, for the bar above the first row). oneRow: the first row only, one
// pixel high or oneRowHeight, as linear symbols are drawn.
template<typename Visit>
void forEachBand(const zint_symbol &symbol, bool oneRow, Visit visit, int oneRowHeight = 1)
{
    if (oneRow) {
        visit(0, std::max(1, oneRowHeight), 0, 0);
        return;
    }
    const Binding binding = bindingOf(symbol);
    const float share = flexibleShare(symbol);
    if (binding.bound)
        visit(0, 1, 0, symbol.width);
    for (int row = 0; row < symbol.rows; ++row) {
        if (binding.bound && row > 0)
            visit(row - 1, 1, binding.first, binding.end);
        visit(row, rowHeight(symbol, row, share), 0, 0);
    }
    if (binding.bound)
        visit(symbol.rows - 1, 1, 0, symbol.width);
}

// MaxiCode from libzint's vector output: its hexagons and rings, moved to the symbol's corner.
void readMaxiCodeVector(zint_symbol *zint, Symbol *symbol)
{
    if (ZBarcode_Buffer_Vector(zint, 0) >= ZINT_ERROR || !zint->vector)
        return;
    const float scale = zint->scale > 0 ? zint->scale : 1.0f;
    // Vector units are half modules at scale 1 in libzint's raster convention; divide it out.
    const qreal unit = 2.0 * scale;
    const qreal left = zint->whitespace_width * unit;
    const qreal top = zint->whitespace_height * unit;
    int count = 0;
    for (const zint_vector_hexagon *hexagon = zint->vector->hexagons; hexagon; hexagon = hexagon->next)
        ++count;
    symbol->hexagons.reserve(count);
    for (const zint_vector_hexagon *hexagon = zint->vector->hexagons; hexagon; hexagon = hexagon->next)
        symbol->hexagons.append(
            {QPointF((hexagon->x - left) / unit, (hexagon->y - top) / unit), hexagon->diameter / unit});
    for (const zint_vector_circle *circle = zint->vector->circles; circle; circle = circle->next) {
        if (circle->colour == 0)
            symbol->rings.append({QPointF((circle->x - left) / unit, (circle->y - top) / unit),
                                  (circle->diameter + circle->width) / unit, circle->width / unit});
    }
    symbol->size = QSizeF((zint->vector->width - 2 * left) / unit, (zint->vector->height - 2 * top) / unit);
}

// Every MaxiCode symbol has its 33 rows of 30 hexagons, its finder and its size in the same
// places: what the vector output has shown of them is kept for the thread, and a symbol whose
// dark modules have all been seen is read without asking libzint for its vector output again,
// which costs about as much as the encoding, most of it in an allocation a hexagon. The
// hexagons come in the order of the dark modules, row by row, as the vector output gives them.
struct MaxiCodeGeometry {
    static constexpr int Rows = 33;
    static constexpr int Columns = 30;
    bool seen[Rows][Columns] = {};
    Hexagon hexagon[Rows][Columns];
    bool finder = false; // rings and size seen
    QVector<Ring> rings;
    QSizeF size;
};

void readMaxiCode(zint_symbol *zint, Symbol *symbol)
{
    thread_local MaxiCodeGeometry geometry;
    const bool grid = zint->rows == MaxiCodeGeometry::Rows && zint->width == MaxiCodeGeometry::Columns;
    const auto eachDark = [&](auto visit) {
        for (int row = 0; row < zint->rows; ++row) {
            for (int column = 0; column < zint->width; ++column) {
                if (isDark(*zint, row, column))
                    visit(row, column);
            }
        }
    };
    bool known = grid && geometry.finder;
    int dark = 0;
    if (grid) {
        eachDark([&](int row, int column) {
            known = known && geometry.seen[row][column];
            ++dark;
        });
    }
    if (known) {
        symbol->hexagons.reserve(dark);
        eachDark([&](int row, int column) { symbol->hexagons.append(geometry.hexagon[row][column]); });
        symbol->rings = geometry.rings;
        symbol->size = geometry.size;
        return;
    }
    readMaxiCodeVector(zint, symbol);
    // Learnt only when the hexagons match the dark modules one for one, rows downwards and
    // columns rightwards.
    if (!grid || symbol->hexagons.size() != dark)
        return;
    bool ordered = true;
    int i = 0;
    QPointF last(-1, -1);
    int lastRow = -1;
    eachDark([&](int row, int column) {
        const QPointF centre = symbol->hexagons.at(i++).centre;
        ordered = ordered && (row == lastRow ? centre.x() > last.x() : centre.y() > last.y());
        last = centre;
        lastRow = row;
    });
    if (!ordered)
        return;
    i = 0;
    eachDark([&](int row, int column) {
        geometry.hexagon[row][column] = symbol->hexagons.at(i++);
        geometry.seen[row][column] = true;
    });
    geometry.rings = symbol->rings;
    geometry.size = symbol->size;
    geometry.finder = true;
}

} // namespace

bool isAvailable()
{
    return true;
}

QString version()
{
    const int number = ZBarcode_Version(); // 21101 for 2.11.1
    return QStringLiteral("%1.%2.%3").arg(number / 10000).arg(number / 100 % 100).arg(number % 100 / 10);
}

namespace {

// libzint's symbol for request after the encoding, or nullptr with the reason in out->error.
zint_symbol *encodeInto(const Request &request, Symbol *out)
{
    const int symbology = symbologyFor(request.type);
    if (symbology == 0) {
        out->error = QStringLiteral("libzint makes no symbol of this type");
        return nullptr;
    }
    if (request.primary.size() >= int(sizeof(zint_symbol::primary))) {
        out->error =
            QStringLiteral("the primary message is longer than %1 bytes").arg(sizeof(zint_symbol::primary) - 1);
        return nullptr;
    }
    zint_symbol *const zint = freshSymbol();
    if (!zint) {
        out->error = QStringLiteral("libzint could not allocate a symbol");
        return nullptr;
    }
    zint->symbology = symbology;
    zint->input_mode = request.gs1 ? GS1_MODE | GS1PARENS_MODE : request.text ? UNICODE_MODE : DATA_MODE;
    zint->output_options |= COMPLIANT_HEIGHT;
    zint->show_hrt = request.humanReadable ? 1 : 0;
    if (request.option1 != -1)
        zint->option_1 = request.option1;
    if (request.option2 != 0)
        zint->option_2 = request.option2;
    std::memcpy(zint->primary, request.primary.constData(), size_t(request.primary.size()));
    zint->primary[request.primary.size()] = '\0';

    const auto *data = reinterpret_cast<const unsigned char *>(request.data.constData());
    if (ZBarcode_Encode(zint, data, request.data.size()) >= ZINT_ERROR) {
        // "Error 321: Invalid character in data (digits and "-" only)": the number is libzint's own.
        out->error = QString::fromUtf8(zint->errtxt).remove(QRegularExpression(QStringLiteral("^\\w+ \\d+: ")));
        if (out->error.isEmpty())
            out->error = QStringLiteral("libzint refused it");
        return nullptr;
    }
    out->columns = zint->width;
    // The bands forEachBand() visits: libzint's rows, and with binding a bar above, one below
    // and a separator between each two.
    out->rows = bindingOf(*zint).bound ? 2 * zint->rows + 1 : zint->rows;
    if (request.humanReadable && request.takeText)
        out->text = QString::fromUtf8(reinterpret_cast<const char *>(zint->text));
    return zint;
}

} // namespace

Symbol encode(const Request &request)
{
    Symbol out;
    zint_symbol *const zint = encodeInto(request, &out);
    if (!zint)
        return out;
    out.modules = QByteArray(out.rows * zint->width, Qt::Uninitialized);
    out.heights.reserve(out.rows);
    char *module = out.modules.data();
    forEachBand(*zint, false, [&](int row, int height, int first, int end) {
        for (int column = 0; column < zint->width; ++column)
            *module++ = char(isDark(*zint, row, column) || (column >= first && column < end));
        out.heights.append(height);
    });
    if (zint->symbology == BARCODE_MAXICODE)
        readMaxiCode(zint, &out);
    return out;
}

QImage paint(const Request &request, QRgb dark, QRgb light, const QMargins &quietZone, bool oneRow,
             Symbol *symbol, int barRows)
{
    const zint_symbol *const zint = encodeInto(request, symbol);
    if (!zint || zint->rows <= 0 || zint->width <= 0)
        return QImage();
    int height = 0;
    forEachBand(
        *zint, oneRow, [&](int, int rows, int, int) { height += rows; }, barRows);
    const int columns = zint->width;
    thread_local QImage slot;
    const int width = columns + quietZone.left() + quietZone.right();
    QImage image = ModuleImage::take(slot, width, height + quietZone.top() + quietZone.bottom());
    if (image.isNull())
        return image;
    // Each pixel written once, the quiet zone with the rest: a small symbol's time is mostly
    // such fixed costs, QImage::fill() and scanLine() among them.
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto lineAt = [&](int y) { return reinterpret_cast<QRgb *>(bits + y * stride); };
    for (int y = 0; y < quietZone.top(); ++y)
        std::fill_n(lineAt(y), width, light);
    for (int y = image.height() - quietZone.bottom(); y < image.height(); ++y)
        std::fill_n(lineAt(y), width, light);
    // Dark or light by a mask rather than a branch: modules alternate unpredictably.
    const QRgb difference = dark ^ light;
    // The two pixels of each two modules, first module in the lowest bit.
    const QRgb pairs[4][2] = {{light, light}, {dark, light}, {light, dark}, {dark, dark}};
    int y = quietZone.top();
    forEachBand(
        *zint, oneRow,
        [&](int row, int repeats, int first, int end) {
            QRgb *const whole = lineAt(y);
            std::fill_n(whole, quietZone.left(), light);
            QRgb *const line = whole + quietZone.left();
            const unsigned char *modules = zint->encoded_data[row];
            // Eight modules a byte, the first in its lowest bit: a whole byte as four copies of
            // two pixels, the rest a pixel at a time.
            const int bytes = columns & ~7;
            for (int column = 0; column < bytes; column += 8) {
                const unsigned byte = modules[column >> 3];
                QRgb *const pixel = line + column;
                std::memcpy(pixel, pairs[byte & 3u], sizeof(pairs[0]));
                std::memcpy(pixel + 2, pairs[(byte >> 2) & 3u], sizeof(pairs[0]));
                std::memcpy(pixel + 4, pairs[(byte >> 4) & 3u], sizeof(pairs[0]));
                std::memcpy(pixel + 6, pairs[byte >> 6], sizeof(pairs[0]));
            }
            for (int column = bytes; column < columns; ++column)
                line[column] = light ^ (difference & (0u - ((modules[column >> 3] >> (column & 7)) & 1u)));
            std::fill(line + first, line + end, dark);
            std::fill_n(line + columns, quietZone.right(), light);
            for (int repeat = 1; repeat < repeats; ++repeat)
                std::memcpy(lineAt(y + repeat), whole, size_t(width) * sizeof(QRgb));
            y += repeats;
        },
        barRows);
    ModuleImage::keep(slot, image);
    return image;
}

#else

bool isAvailable()
{
    return false;
}

QString version()
{
    return QString();
}

Symbol encode(const Request &)
{
    Symbol out;
    out.error = QStringLiteral("this build of Linvar is without libzint");
    return out;
}

QImage paint(const Request &request, QRgb, QRgb, const QMargins &, bool, Symbol *symbol, int)
{
    *symbol = encode(request);
    return QImage();
}

#endif

} // namespace ZintUtil
} // namespace Linvar
