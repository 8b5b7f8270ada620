#ifndef LINVAR_BITVECTOR_H
#define LINVAR_BITVECTOR_H

#include "linvar_export.h"

#include <QByteArray>

class QDebug;

namespace Linvar {

// A growable string of bits, appended at the end and read by position. Bit i lives in byte
// i / 8 at bit position i % 8, counted from the least significant bit. It holds at most
// 2147483647 bits (its count is an int): an append that would pass that appends nothing and
// writes a warning.
class LINVAR_EXPORT BitVector
{
public:
    // Forward, read-only walk over the bits.
    class iterator
    {
    public:
        iterator(const BitVector *vector, int position)
            : m_vector(vector)
            , m_position(position)
        {
        }
        bool operator*() const { return m_vector->at(m_position); }
        iterator &operator++()
        {
            ++m_position;
            return *this;
        }
        bool operator==(const iterator &other) const { return m_position == other.m_position; }
        bool operator!=(const iterator &other) const { return m_position != other.m_position; }

    private:
        const BitVector *m_vector;
        int m_position;
    };

    BitVector();
    ~BitVector();

    void appendBit(bool bit);
    // Appends the lowest bits bits of data, most significant first (bits: 0 to 32; outside that
    // nothing is appended and a warning written).
    void appendMSB(int data, int bits);
    // Appends the lowest bits bits of data, least significant first (bits as for appendMSB).
    void appendLSB(int data, int bits);
    void append(const BitVector &other);

    // No range check: index must be in 0 .. size() - 1.
    bool at(int index) const
    {
        Q_ASSERT(index >= 0 && index < m_size);
        return (quint8(m_bytes.at(index >> 3)) >> (index & 7)) & 1;
    }
    void clear();
    void reserve(int size);
    int size() const { return m_size; }
    // size bits from index, the first one most significant; 0 when size <= 0.
    int valueAtMSB(int index, int size) const;

    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, m_size); }

    bool operator==(const BitVector &other) const;
    bool operator!=(const BitVector &other) const { return !(*this == other); }

private:
    friend LINVAR_EXPORT QDebug operator<<(QDebug debug, const BitVector &v);

    QByteArray m_bytes; // at least (m_size + 7) / 8 bytes; every bit past m_size is 0
    int m_size = 0;     // number of bits held
};

// Writes the storage bytes in hexadecimal, as QDebug writes any QByteArray.
LINVAR_EXPORT QDebug operator<<(QDebug debug, const BitVector &v);

} // namespace Linvar

#endif
