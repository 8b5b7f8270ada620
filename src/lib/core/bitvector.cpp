#include "bitvector.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace Linvar {

namespace {

int byteCount(int bits)
{
    return (bits + 7) >> 3;
}

// Makes the storage hold size bits, the new bytes zero, and returns it for writing. It takes
// all of what reserve() set aside, else grows by half again at least, so that appending a bit
// at a time rarely reallocates.
char *storageFor(QByteArray &bytes, int size)
{
    const int needed = byteCount(size);
    const int held = bytes.size();
    if (needed > held) {
        const int grown = needed <= bytes.capacity() ? bytes.capacity() : std::max(needed, held + held / 2 + 8);
        bytes.resize(grown);
        std::memset(bytes.data() + held, 0, size_t(grown - held));
    }
    return bytes.data();
}

// The lowest bits bits of value (bits: 1 to 32) in reverse order; the others are dropped.
quint32 reversed(quint32 value, int bits)
{
    value = ((value >> 1) & 0x55555555u) | ((value & 0x55555555u) << 1);
    value = ((value >> 2) & 0x33333333u) | ((value & 0x33333333u) << 2);
    value = ((value >> 4) & 0x0F0F0F0Fu) | ((value & 0x0F0F0F0Fu) << 4);
    value = ((value >> 8) & 0x00FF00FFu) | ((value & 0x00FF00FFu) << 8);
    value = (value >> 16) | (value << 16);
    return value >> (32 - bits);
}

// Sets the lowest bits bits of value (bits: 1 to 31) into the zero bits from position on,
// the lowest bit first.
void orBits(char *bytes, int position, quint32 value, int bits)
{
    quint64 chunk = quint64(value & ((1u << bits) - 1)) << (position & 7);
    for (char *byte = bytes + (position >> 3); chunk != 0; chunk >>= 8, ++byte)
        *byte = char(*byte | char(chunk));
}

} // namespace

BitVector::BitVector() = default;

BitVector::~BitVector() = default;

void BitVector::appendBit(bool bit)
{
    char *bytes = storageFor(m_bytes, m_size + 1);
    if (bit)
        bytes[m_size >> 3] |= char(1 << (m_size & 7));
    ++m_size;
}

// The bits go into the storage a byte at a time: a call or a branch per bit would cost more
// than the bit.
void BitVector::appendMSB(int data, int bits)
{
    if (bits <= 0)
        return;
    char *bytes = storageFor(m_bytes, m_size + bits);
    orBits(bytes, m_size, reversed(quint32(data), bits), bits);
    m_size += bits;
}

void BitVector::appendLSB(int data, int bits)
{
    if (bits <= 0)
        return;
    char *bytes = storageFor(m_bytes, m_size + bits);
    orBits(bytes, m_size, quint32(data), bits);
    m_size += bits;
}

void BitVector::append(const BitVector &other)
{
    const int count = other.m_size; // other may be this vector
    char *bytes = storageFor(m_bytes, m_size + count);
    // A byte of other holds eight consecutive bits, lowest first, as the storage does. Should
    // other be this vector, its last byte is read after bits of the copy went into it: those
    // lie above the count bits taken.
    for (int i = 0; i < count; i += 8)
        orBits(bytes, m_size + i, quint8(other.m_bytes.at(i >> 3)), std::min(8, count - i));
    m_size += count;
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
    if (size <= 0)
        return 0;
    // The bytes holding the bits, lowest bit first, then the bits turned round.
    quint64 chunk = 0;
    for (int byte = (index + size - 1) >> 3; byte >= index >> 3; --byte)
        chunk = chunk << 8 | quint8(m_bytes.at(byte));
    return int(reversed(quint32(chunk >> (index & 7)), size));
}

bool BitVector::operator==(const BitVector &other) const
{
    return m_size == other.m_size
        && std::memcmp(m_bytes.constData(), other.m_bytes.constData(), size_t(byteCount(m_size))) == 0;
}

QDebug operator<<(QDebug debug, const BitVector &v)
{
    debug << v.m_bytes.left(byteCount(v.m_size)).toHex();
    return debug;
}

} // namespace Linvar
