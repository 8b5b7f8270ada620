#include "bitvector.h"

#include <QDebug>

namespace Linvar {

BitVector::BitVector() = default;

BitVector::~BitVector() = default;

void BitVector::appendBit(bool bit)
{
    if ((m_size & 7) == 0)
        m_bytes.append('\0');
    if (bit)
        m_bytes.data()[m_bytes.size() - 1] |= char(1 << (m_size & 7));
    ++m_size;
}

void BitVector::appendMSB(int data, int bits)
{
    for (int i = bits - 1; i >= 0; --i)
        appendBit((data >> i) & 1);
}

void BitVector::appendLSB(int data, int bits)
{
    for (int i = 0; i < bits; ++i)
        appendBit((data >> i) & 1);
}

void BitVector::append(const BitVector &other)
{
    reserve(m_size + other.m_size);
    for (bool bit : other)
        appendBit(bit);
}

void BitVector::clear()
{
    m_bytes.clear();
    m_size = 0;
}

void BitVector::reserve(int size)
{
    m_bytes.reserve(size / 8 + 1);
}

int BitVector::valueAtMSB(int index, int size) const
{
    int result = 0;
    for (int p = index; p < index + size; ++p)
        result = result * 2 + at(p);
    return result;
}

bool BitVector::operator==(const BitVector &other) const
{
    return m_size == other.m_size && m_bytes == other.m_bytes;
}

QDebug operator<<(QDebug debug, const BitVector &v)
{
    debug << v.m_bytes.toHex();
    return debug;
}

} // namespace Linvar
