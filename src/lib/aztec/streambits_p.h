// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_AZTEC_STREAMBITS_P_H
#define LINVAR_AZTEC_STREAMBITS_P_H

#include "bitvector.h"

#include <vector>

namespace Linvar {
namespace Aztec {

// Bits as the Aztec steps write them: appended most significant first, gathered in words, and
// handed over as one BitVector at the end, since a checked BitVector append costs more than
// the few bits of a code. Whether debug lines are on is asked once, at construction.
class StreamBits
{
public:
    StreamBits();
    explicit StreamBits(bool debugLines)
        : debug(debugLines)
    {
    }
    // The lowest bits bits of value, 1 to 25.
    void appendMSB(quint32 value, int bits)
    {
        Q_ASSERT(bits >= 1 && bits <= 25);
        m_pending = m_pending << bits | (value & ((1u << bits) - 1));
        m_pendingBits += bits;
        if (m_pendingBits >= 32) {
            m_pendingBits -= 32;
            m_words.push_back(quint32(m_pending >> m_pendingBits));
        }
    }
    int size() const { return int(m_words.size()) * 32 + m_pendingBits; }
    // The last count bits (1 to 25, at most size()), the last one lowest.
    quint32 lastBits(int count) const
    {
        quint64 tail = m_pending & ((quint64(1) << m_pendingBits) - 1);
        if (m_pendingBits < count)
            tail |= quint64(m_words.back()) << m_pendingBits;
        return quint32(tail & ((quint64(1) << count) - 1));
    }
    void reserve(int bits) { m_words.reserve(size_t(bits / 32 + 1)); }
    BitVector toBitVector() const;
    const bool debug; // the category's debug lines are on

private:
    std::vector<quint32> m_words; // full words, first bit highest
    quint64 m_pending = 0;        // the last m_pendingBits bits, lowest last, above them older bits
    int m_pendingBits = 0;        // 0 to 31
};

} // namespace Aztec
} // namespace Linvar

#endif
