// SPDX-License-Identifier: BSD-3-Clause
#include "reedsolomon.h"
#include "logging.h"
#include "streambits_p.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Linvar {

namespace {

constexpr int MinSymbolSize = 2;
constexpr int MaxSymbolSize = 12;

// Bits of a symbol of the field polynom describes: the index of its highest set bit.
int symbolSizeOf(int polynom)
{
    int m = 0;
    while (m < 30 && (2 << m) <= polynom)
        ++m;
    return m;
}

// The field's logarithm tables.
struct Field {
    explicit Field(int polynom);

    // False when polynom is not primitive: α = x does not run through every non-zero element.
    bool isValid() const { return primitive; }

    // Product of a field element and α^exponent, exponent in 0 .. order - 1.
    int multiplyByPower(int element, int exponent) const
    {
        return element == 0 ? 0 : antiLogTable[logTable[element] + exponent];
    }

    int symbolSize = 0; // m, bits per symbol
    int order = 0;      // 2^m - 1, the order of the multiplicative group
    bool primitive = true;
    std::vector<int> logTable; // 2^m entries: exponent of each non-zero element
    // 2 · (2^m - 1) entries: α^i, twice over, so that a sum of two exponents needs no modulo.
    std::vector<int> antiLogTable;
};

Field::Field(int polynom)
    : symbolSize(symbolSizeOf(polynom))
{
    const int fieldSize = 1 << symbolSize;
    order = fieldSize - 1;
    logTable.assign(fieldSize, 0);
    antiLogTable.assign(2 * order, 0);
    int a = 1;
    for (int i = 0; i < order; ++i) {
        // Back at 1 (or at 0) before the last power: a reducible or non-primitive polynomial.
        if (a == 0 || (i > 0 && a == 1)) {
            primitive = false;
            return;
        }
        antiLogTable[i] = antiLogTable[i + order] = a;
        logTable[a] = i;
        a <<= 1;
        if (a & fieldSize)
            a ^= polynom;
    }
    primitive = a == 1;
}

// g(x) = (x + α^1)(x + α^2) ... (x + α^n), multiplied out in place; x^0 first, the last is 1.
std::vector<int> generatorPolynomial(const Field &field, int n)
{
    std::vector<int> g(n + 1, 0);
    g[0] = 1;
    for (int k = 1; k <= n; ++k) {
        const int exponent = k % field.order;
        g[k] = 1;
        for (int j = k - 1; j >= 1; --j)
            g[j] = field.multiplyByPower(g[j], exponent) ^ g[j - 1];
        g[0] = field.multiplyByPower(g[0], exponent);
    }
    return g;
}

constexpr int MaxDigits = 4; // 4-bit digits of a symbol of up to 16 bits

// What encoding by one generator needs: its coefficients below the leading one, highest
// first, times every value of each 4-bit digit of a field element. Row (digit · 16 + value)
// holds the n products; a product with any element is then the sum of one row per digit,
// added to whole runs of symbols at once instead of looking up logarithms symbol by symbol.
struct Divisor {
    Divisor(const Field &field, int polynom, int symbolCount);

    int polynom;
    int symbolCount; // n, check symbols per encode
    int symbolSize;  // m
    int digits;      // 4-bit digits of a symbol, 1 to MaxDigits
    std::vector<quint16> digitProducts;
};

Divisor::Divisor(const Field &field, int polynom, int symbolCount)
    : polynom(polynom)
    , symbolCount(symbolCount)
{
    symbolSize = field.symbolSize;
    digits = std::min((symbolSize + 3) / 4, MaxDigits);
    const std::vector<int> g = generatorPolynomial(field, symbolCount);
    const int n = symbolCount;
    const int bits = 4 * digits;

    // Row t: the coefficients times α^t (the element with only bit t set), each from the one
    // before by a shift and, on overflow, a reduction.
    std::vector<quint16> powers(size_t(bits) * n);
    for (int i = 0; i < n; ++i)
        powers[i] = quint16(g[n - 1 - i]);
    for (int t = 1; t < bits; ++t) {
        for (int i = 0; i < n; ++i) {
            int value = powers[size_t(t - 1) * n + i] << 1;
            if (value & (field.order + 1))
                value ^= polynom;
            powers[size_t(t) * n + i] = quint16(value);
        }
    }
    // Row for digit value v: the row of v without its lowest set bit, plus that bit's row.
    digitProducts.assign(size_t(digits) * 16 * n, 0);
    for (int digit = 0; digit < digits; ++digit) {
        quint16 *rows = digitProducts.data() + size_t(digit) * 16 * n;
        for (int v = 1; v < 16; ++v) {
            const int bit = v & 1 ? 0 : v & 2 ? 1 : v & 4 ? 2 : 3;
            const quint16 *rest = rows + size_t(v & (v - 1)) * n;
            const quint16 *power = powers.data() + size_t(4 * digit + bit) * n;
            quint16 *row = rows + size_t(v) * n;
            for (int i = 0; i < n; ++i)
                row[i] = rest[i] ^ power[i];
        }
    }
}

// The divisor for polynom and symbolCount, or null with a warning when they describe no
// Reed–Solomon code this class makes. A symbol size asks for the same one again and again,
// and building it costs O(n²): each thread keeps the few it used last.
std::shared_ptr<const Divisor> divisorFor(int polynom, int symbolCount)
{
    const int m = symbolSizeOf(polynom);
    if (m < MinSymbolSize || m > MaxSymbolSize) {
        qCWarning(Log) << "Reed-Solomon field polynomial out of range:" << Qt::hex << polynom;
        return nullptr;
    }
    // A code word holds at most 2^m - 1 symbols, one of them data at least.
    const int maxSymbolCount = (1 << m) - 2;
    if (symbolCount < 1 || symbolCount > maxSymbolCount) {
        qCWarning(Log) << "Reed-Solomon check symbol count out of range:" << symbolCount << "for" << m << "bits";
        return nullptr;
    }

    constexpr size_t Kept = 4;
    thread_local std::vector<std::shared_ptr<const Divisor>> recent;
    const auto found = std::find_if(recent.begin(), recent.end(), [&](const std::shared_ptr<const Divisor> &d) {
        return d->polynom == polynom && d->symbolCount == symbolCount;
    });
    std::shared_ptr<const Divisor> divisor;
    if (found != recent.end()) {
        divisor = *found;
    } else {
        const Field field(polynom);
        if (!field.isValid()) {
            qCWarning(Log) << "Reed-Solomon field polynomial is not primitive:" << Qt::hex << polynom;
            return nullptr;
        }
        divisor = std::make_shared<const Divisor>(field, polynom, symbolCount);
    }
    if (found != recent.end())
        recent.erase(found);
    else if (recent.size() == Kept)
        recent.pop_back();
    recent.insert(recent.begin(), divisor);
    return divisor;
}

} // namespace

class ReedSolomonPrivate
{
public:
    std::shared_ptr<const Divisor> m_divisor; // null for arguments out of range
};

ReedSolomon::ReedSolomon(int polynom, int symbolCount)
    : d(new ReedSolomonPrivate{divisorFor(polynom, symbolCount)})
{
}

ReedSolomon::~ReedSolomon()
{
    delete d;
}

BitVector ReedSolomon::encode(const BitVector &data) const
{
    BitVector result;
    if (!d->m_divisor)
        return result;
    const Divisor &divisor = *d->m_divisor;
    const int n = divisor.symbolCount;
    const int m = divisor.symbolSize;
    const int symbols = data.size() / m;
    if (symbols > (1 << m) - 1 - n) {
        qCWarning(Log) << "Reed-Solomon code word too long:" << symbols << "data symbols and" << n
                       << "check symbols of" << m << "bits";
        return result;
    }

    // Long division of data(x)·x^n by g(x): the data symbols, highest power first, then n
    // zeros; each symbol in turn, times g's lower coefficients, is added to the n symbols after
    // it. What is left in the last n is the remainder.
    std::vector<quint16> dividend(size_t(symbols) + n, 0);
    for (int s = 0; s < symbols; ++s)
        dividend[s] = quint16(data.valueAtMSB(s * m, m));
    for (int s = 0; s < symbols; ++s) {
        const int factor = dividend[s];
        if (factor == 0)
            continue;
        // Digits past the symbol size read a row of value 0, which is all zeros.
        const quint16 *rows[MaxDigits];
        for (int digit = 0; digit < MaxDigits; ++digit) {
            const int block = std::min(digit, divisor.digits - 1);
            const int value = digit < divisor.digits ? (factor >> (4 * digit)) & 15 : 0;
            rows[digit] = divisor.digitProducts.data() + size_t(block * 16 + value) * n;
        }
        const quint16 *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
        quint16 *next = dividend.data() + s + 1;
        for (int i = 0; i < n; ++i)
            next[i] ^= r0[i] ^ r1[i] ^ r2[i] ^ r3[i];
    }

    Aztec::StreamBits check(false);
    check.reserve(n * m);
    for (int i = 0; i < n; ++i)
        check.appendMSB(dividend[size_t(symbols) + i], m);
    return check.toBitVector();
}

} // namespace Linvar
