#include "reedsolomon.h"

#include <vector>

namespace Linvar {

class ReedSolomonPrivate
{
public:
    ReedSolomonPrivate(int polynom, int symbolCount);

    // Product of a field element and α^exponent, exponent in 0 .. m_order - 1.
    int multiplyByPower(int element, int exponent) const
    {
        return element == 0 ? 0 : m_antiLogTable[m_logTable[element] + exponent];
    }

    void buildGenerator();
    void buildDigitProducts(int polynom);

    std::vector<int> m_logTable;     // 2^m entries: exponent of each non-zero element
    // 2 · (2^m - 1) entries: α^i, twice over, so that a sum of two exponents needs no modulo.
    std::vector<int> m_antiLogTable;
    std::vector<int> m_generator;    // m_symbolCount + 1 coefficients, x^0 first; the last is 1
    // The generator's coefficients below the leading one, highest first, times every value of
    // each 4-bit digit of a field element: row (digit · 16 + value) holds m_symbolCount products.
    // A product with any element is then the sum of one row per digit, which encode() adds to
    // whole runs of symbols at once instead of looking up logarithms symbol by symbol.
    std::vector<quint16> m_digitProducts;
    int m_symbolCount;               // check symbols per encode
    int m_symbolSize = 0;            // m, bits per symbol
    int m_digits = 0;                // 4-bit digits of a symbol
    int m_order = 0;                 // 2^m - 1, the order of the multiplicative group
};

ReedSolomonPrivate::ReedSolomonPrivate(int polynom, int symbolCount)
    : m_symbolCount(qMax(symbolCount, 0))
{
    while ((2 << m_symbolSize) <= polynom)
        ++m_symbolSize;
    m_digits = (m_symbolSize + 3) / 4;
    const int fieldSize = 1 << m_symbolSize;
    m_order = fieldSize - 1;

    m_logTable.assign(fieldSize, 0);
    m_antiLogTable.assign(2 * m_order, 0);
    int a = 1;
    for (int i = 0; i < m_order; ++i) {
        m_antiLogTable[i] = m_antiLogTable[i + m_order] = a;
        m_logTable[a] = i;
        a <<= 1;
        if (a & fieldSize)
            a ^= polynom;
    }
    buildGenerator();
    buildDigitProducts(polynom);
}

// g(x) = (x + α^1)(x + α^2) ... (x + α^n), multiplied out in place.
void ReedSolomonPrivate::buildGenerator()
{
    m_generator.assign(m_symbolCount + 1, 0);
    m_generator[0] = 1;
    for (int k = 1; k <= m_symbolCount; ++k) {
        const int exponent = k % m_order;
        m_generator[k] = 1;
        for (int j = k - 1; j >= 1; --j)
            m_generator[j] = multiplyByPower(m_generator[j], exponent) ^ m_generator[j - 1];
        m_generator[0] = multiplyByPower(m_generator[0], exponent);
    }
}

void ReedSolomonPrivate::buildDigitProducts(int polynom)
{
    const int n = m_symbolCount;
    const int bits = 4 * m_digits;
    // Row t: the coefficients times α^t (the element with only bit t set), each from the
    // one before by a shift and, on overflow, a reduction.
    std::vector<quint16> powers(size_t(bits) * n);
    for (int i = 0; i < n; ++i)
        powers[i] = quint16(m_generator[n - 1 - i]);
    for (int t = 1; t < bits; ++t) {
        for (int i = 0; i < n; ++i) {
            int value = powers[size_t(t - 1) * n + i] << 1;
            if (value & (m_order + 1))
                value ^= polynom;
            powers[size_t(t) * n + i] = quint16(value);
        }
    }
    // Row for digit value v: row of v without its lowest set bit, plus that bit's power row.
    m_digitProducts.assign(size_t(m_digits) * 16 * n, 0);
    for (int digit = 0; digit < m_digits; ++digit) {
        quint16 *rows = m_digitProducts.data() + size_t(digit) * 16 * n;
        for (int v = 1; v < 16; ++v) {
            const int lowest = v & -v;
            const int bit = lowest == 1 ? 0 : lowest == 2 ? 1 : lowest == 4 ? 2 : 3;
            const quint16 *rest = rows + size_t(v & (v - 1)) * n;
            const quint16 *power = powers.data() + size_t(4 * digit + bit) * n;
            quint16 *row = rows + size_t(v) * n;
            for (int i = 0; i < n; ++i)
                row[i] = rest[i] ^ power[i];
        }
    }
}

ReedSolomon::ReedSolomon(int polynom, int symbolCount)
    : d(new ReedSolomonPrivate(polynom, symbolCount))
{
}

ReedSolomon::~ReedSolomon()
{
    delete d;
}

BitVector ReedSolomon::encode(const BitVector &data) const
{
    const int n = d->m_symbolCount;
    const int m = d->m_symbolSize;
    BitVector result;
    if (n <= 0)
        return result;

    // Long division of data(x)·x^n by g(x): the data symbols, highest power first, then n
    // zeros; each symbol in turn, times g's lower coefficients, is added to the n symbols after
    // it. What is left in the last n is the remainder.
    const int symbols = data.size() / m;
    std::vector<quint16> dividend(size_t(symbols) + n, 0);
    for (int s = 0; s < symbols; ++s)
        dividend[s] = quint16(data.valueAtMSB(s * m, m));
    for (int s = 0; s < symbols; ++s) {
        const int factor = dividend[s];
        if (factor == 0)
            continue;
        quint16 *next = dividend.data() + s + 1;
        for (int digit = 0; digit < d->m_digits; ++digit) {
            const int value = (factor >> (4 * digit)) & 15;
            if (value == 0)
                continue;
            const quint16 *row = d->m_digitProducts.data() + size_t(digit * 16 + value) * n;
            for (int i = 0; i < n; ++i)
                next[i] ^= row[i];
        }
    }

    result.reserve(n * m);
    for (int i = 0; i < n; ++i)
        result.appendMSB(dividend[size_t(symbols) + i], m);
    return result;
}

} // namespace Linvar
