// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_BITVECTOR_H
#define LINVAR_BITVECTOR_H

#include "linvar_export.h"

#include <QByteArray>

class QDebug;

namespace Linvar {

/// A growable string of bits, appended at the end and read by position. Bit i lives in byte
/// i / 8 at bit position i % 8, counted from the least significant bit. It holds at most
/// 2147483647 bits (its count is an int): an append that would pass that appends nothing and
/// writes a warning.
class LINVAR_EXPORT BitVector
{
public:
    /// Forward, read-only walk over the bits.
    class iterator
    {
    public:
        /// An iterator at bit position of vector.
        iterator(const BitVector *vector, int position)
            : m_vector(vector)
            , m_position(position)
        {
        }
        /// The bit at the iterator's position.
        bool operator*() const { return m_vector->at(m_position); }
        /// Moves to the next bit.
        iterator &operator++()
        {
            ++m_position;
            return *this;
        }
        /// True when both stand at the same position.
        bool operator==(const iterator &other) const { return m_position == other.m_position; }
        /// True when they stand at different positions.
        bool operator!=(const iterator &other) const { return m_position != other.m_position; }

    private:
        const BitVector *m_vector;
        int m_position;
    };

    /// An empty bit string.
    BitVector();
    ~BitVector();

    /// Appends one bit.
    void appendBit(bool bit);
    /// Appends the lowest bits bits of data, most significant first (bits: 0 to 32; outside that
    /// nothing is appended and a warning written).
    void appendMSB(int data, int bits);
    /// Appends the lowest bits bits of data, least significant first (bits as for appendMSB).
    void appendLSB(int data, int bits);
    /// Appends every bit of other, in order.
    void append(const BitVector &other);

    /// No range check: index must be in 0 .. size() - 1.
    bool at(int index) const
    {
        Q_ASSERT(index >= 0 && index < m_size);
        return (quint8(m_bytes.at(index >> 3)) >> (index & 7)) & 1;
    }
    /// Removes every bit.
    void clear();
    /// Sets aside room for size bits, so that appending up to them does not reallocate.
    void reserve(int size);
    /// The number of bits held.
    int size() const { return m_size; }
    /// size bits from index, the first one most significant; 0 when size <= 0.
    int valueAtMSB(int index, int size) const;

    /// The first bit.
    iterator begin() const { return iterator(this, 0); }
    /// Past the last bit.
    iterator end() const { return iterator(this, m_size); }

    /// True when both hold the same bits.
    bool operator==(const BitVector &other) const;
    /// True when their bits differ.
    bool operator!=(const BitVector &other) const { return !(*this == other); }

private:
    friend LINVAR_EXPORT QDebug operator<<(QDebug debug, const BitVector &v);

    QByteArray m_bytes; ///< at least (m_size + 7) / 8 bytes; every bit past m_size is 0
    int m_size = 0;     ///< number of bits held
};

/// Writes the storage bytes in hexadecimal, as QDebug writes any QByteArray.
LINVAR_EXPORT QDebug operator<<(QDebug debug, const BitVector &v);

} // namespace Linvar

#endif
