#include "reedsolomon.h"

#include <vector>

namespace Linvar {

class ReedSolomonPrivate
{
public:
    ReedSolomonPrivate(int polynom, int symbolCount);

    // Product of a field element and α^exponent.
    int multiplyByPower(int element, int exponent) const
    {
        return element == 0 ? 0 : m_antiLogTable[(m_logTable[element] + exponent) % m_order];
    }
    int multiply(int a, int b) const { return b == 0 ? 0 : multiplyByPower(a, m_logTable[b]); }

    std::vector<int> m_logTable;     // 2^m entries: exponent of each non-zero element
    std::vector<int> m_antiLogTable; // 2^m - 1 entries: α^i
    std::vector<int> m_generator;    // m_symbolCount + 1 coefficients, x^0 first; the last is 1
    int m_symbolCount;               // check symbols per encode
    int m_symbolSize = 0;            // m, bits per symbol
    int m_order = 0;                 // 2^m - 1, the order of the multiplicative group
};

ReedSolomonPrivate::ReedSolomonPrivate(int polynom, int symbolCount)
    : m_symbolCount(symbolCount)
{
    while ((2 << m_symbolSize) <= polynom)
        ++m_symbolSize;
    const int fieldSize = 1 << m_symbolSize;
    m_order = fieldSize - 1;

    m_logTable.assign(fieldSize, 0);
    m_antiLogTable.assign(m_order, 0);
    int a = 1;
    for (int i = 0; i < m_order; ++i) {
        m_antiLogTable[i] = a;
        m_logTable[a] = i;
        a <<= 1;
        if (a & fieldSize)
            a ^= polynom;
    }

    // g(x) = (x + α^1)(x + α^2) ... (x + α^n), multiplied out in place.
    m_generator.assign(qMax(symbolCount, 0) + 1, 0);
    m_generator[0] = 1;
    for (int k = 1; k <= symbolCount; ++k) {
        m_generator[k] = 1;
        for (int j = k - 1; j >= 1; --j)
            m_generator[j] = multiplyByPower(m_generator[j], k) ^ m_generator[j - 1];
        m_generator[0] = multiplyByPower(m_generator[0], k);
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

    // Remainder of data(x)·x^n divided by g(x), in a shift register.
    std::vector<int> remainder(n, 0);
    const int symbols = data.size() / m;
    for (int s = 0; s < symbols; ++s) {
        const int feedback = remainder[n - 1] ^ data.valueAtMSB(s * m, m);
        for (int j = n - 1; j >= 1; --j)
            remainder[j] = remainder[j - 1] ^ d->multiply(d->m_generator[j], feedback);
        remainder[0] = d->multiply(d->m_generator[0], feedback);
    }

    result.reserve(n * m);
    for (int j = n - 1; j >= 0; --j)
        result.appendMSB(remainder[j], m);
    return result;
}

} // namespace Linvar
