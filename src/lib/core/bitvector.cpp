// SPDX-License-Identifier: BSD-3-Clause
#include "bitvector.h"
#include "logging.h"

#include <QDebug>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Linvar {

namespace {

// Bytes for bits bits, written so that INT_MAX bits do not overflow.
int byteCount(int bits)
{
    return (bits >> 3) + ((bits & 7) != 0 ? 1 : 0);
}

// Whether bits more bits fit into the int count after size bits; warns when they do not, so
// that an encoder that lost track of its length says so instead of wrapping the count.
bool fitsAfter(int size, qint64 bits)
{
    if (bits <= std::numeric_limits<int>::max() - size)
        return true;
    qCWarning(Log) << "BitVector: appending" << bits << "bits to" << size
                   << "would pass the limit of 2147483647 bits; nothing appended";
    return false;
}

// Whether bits is a width appendMSB and appendLSB take (0 to 32); warns when it is not.
bool isWidth(int bits)
{
    if (bits >= 0 && bits <= 32)
        return true;
    qCWarning(Log) << "BitVector: a width of" << bits << "bits is outside 0 to 32; nothing appended";
    return false;
}

// Makes the storage hold size bits, the new bytes zero, and returns it for writing. It takes
// all of what reserve() set aside, else grows by half again at least, so that appending a bit
// at a time rarely reallocates.
char *storageFor(QByteArray &bytes, int size)
{
    const int needed = byteCount(size);
    const int held = bytes.size();
    if (needed > held) {
        // Held is at most 2^28 bytes, so growing by half cannot overflow.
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

// Sets the lowest bits bits of value (bits: 1 to 32) into the zero bits from position on,
// the lowest bit first.
void orBits(char *bytes, int position, quint32 value, int bits)
{
    const quint64 mask = (quint64(1) << bits) - 1;
    quint64 chunk = (value & mask) << (position & 7);
    for (char *byte = bytes + (position >> 3); chunk != 0; chunk >>= 8, ++byte)
        *byte = char(*byte | char(chunk));
}

} // namespace

BitVector::BitVector() = default;

BitVector::~BitVector() = default;

void BitVector::appendBit(bool bit)
{
    if (!fitsAfter(m_size, 1))
        return;
    char *bytes = storageFor(m_bytes, m_size + 1);
    if (bit)
        bytes[m_size >> 3] |= char(1 << (m_size & 7));
    ++m_size;
}

// The bits go into the storage a byte at a time: a call or a branch per bit would cost more
// than the bit.
void BitVector::appendMSB(int data, int bits)
{
    if (!isWidth(bits) || bits == 0 || !fitsAfter(m_size, bits))
        return;
    char *bytes = storageFor(m_bytes, m_size + bits);
    orBits(bytes, m_size, reversed(quint32(data), bits), bits);
    m_size += bits;
}

void BitVector::appendLSB(int data, int bits)
{
    if (!isWidth(bits) || bits == 0 || !fitsAfter(m_size, bits))
        return;
    char *bytes = storageFor(m_bytes, m_size + bits);
    orBits(bytes, m_size, quint32(data), bits);
    m_size += bits;
}

void BitVector::append(const BitVector &other)
{
    const int count = other.m_size; // other may be this vector
    if (count == 0 || !fitsAfter(m_size, count))
        return;
    char *bytes = storageFor(m_bytes, m_size + count);
    if ((m_size & 7) == 0) {
        // Whole bytes line up: copied as they are, the zero bits past count included. Source
        // and target do not overlap even when other is this vector.
        std::memcpy(bytes + (m_size >> 3), other.m_bytes.constData(), size_t(byteCount(count)));
        m_size += count;
        return;
    }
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
    if (size > 0)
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
