// SPDX-License-Identifier: BSD-3-Clause
// The optimal high-level encoder: the shortest bit stream for the bytes, found by a dynamic
// programme over positions and encoder states. A state at a position is a latched character
// mode, or the end of a binary-shift run, which returns to the mode it was issued from
// (Upper, Lower or Mixed). A run costs its start (latches, B/S and a 5-bit length), 8 bits a
// byte, and 11 bits more from 32 bytes on, up to 2078; so the cheapest run ending at a position
// is the cheapest start within the last 31 bytes, or within the 32nd to the 2078th byte back,
// counted by its cost less 8 bits a byte before it: two sliding-window minima per mode.

#include "highlevel_p.h"
#include "logging.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace Linvar {
namespace Aztec {

namespace {

constexpr int ModeCount = 5;   // Upper to Digit, state indexes 0 to 4
constexpr int OriginCount = 3; // binary runs return to Upper, Lower or Mixed
constexpr int ShortRun = 31;   // longest run with a 5-bit length
constexpr int LongestRun = 2078;
constexpr int RunStartBits = 5 + 5;  // B/S and the 5-bit length
constexpr int LongRunExtraBits = 11; // the 11-bit length after a 0 length
constexpr int FlagZeroBits = 5 + 3;  // FLG(n) code and a digit count of 0
constexpr int Infinite = std::numeric_limits<int>::max() / 4;

constexpr char GroupSeparator = 0x1D;

int modeOf(int index)
{
    return Upper + index;
}

// The code of every byte in every character mode, -1 where it has none, from the greedy
// encoder's tables.
struct CodeTable {
    CodeTable()
    {
        for (int byte = 0; byte < 256; ++byte) {
            for (int m = 0; m < ModeCount; ++m)
                code[byte][m] = qint8(characterCode(quint8(byte), modeOf(m)));
        }
        for (int a = 0; a < ModeCount; ++a) {
            width[size_t(a)] = codeWidth(modeOf(a));
            for (int b = 0; b < ModeCount; ++b) {
                latch[size_t(a)][size_t(b)] = latchBits(modeOf(a), modeOf(b));
                shift[size_t(a)][size_t(b)] = a != b && modeShiftCode(modeOf(a), modeOf(b)) >= 0;
            }
        }
    }
    qint8 code[256][ModeCount];
    std::array<std::array<int, ModeCount>, ModeCount> latch{};  // bits of the latches from a mode to another
    std::array<std::array<bool, ModeCount>, ModeCount> shift{}; // a one-code shift from a mode into another
    std::array<int, ModeCount> width{};                         // bits of a code in each mode
};

const CodeTable &codeTable()
{
    static const CodeTable table;
    return table;
}

// How a normal state at a position was reached from the position before.
enum Step : quint8 {
    StepLatch, // latches into the mode `target`, then the code there
    StepShift, // a shift from the mode kept into `target`, then the code there
    StepFlag,  // FLG(0) for a GS byte
};

// The state a step or a run started from: a normal index, or EndingBase + origin for the mode
// a binary run returned to.
constexpr int EndingBase = 8;
struct Back {
    quint8 previous = 0;
    quint8 step = StepLatch;
    quint8 target = 0;
    quint8 consumed = 0;
};

// Per position: the back pointers of the normal states and of the run starts there, and for
// each origin the position where the cheapest run ending here started.
struct Column {
    std::array<Back, ModeCount> normal;
    std::array<Back, OriginCount> runStart;
    std::array<int, OriginCount> endingStart{};
};

using Costs = std::array<int, ModeCount>;

// The cheapest of a sliding window of run starts, by cost less 8 bits a byte before them: a
// deque of increasing starts and keys in a ring of fixed size, which the window never exceeds.
class Window
{
public:
    explicit Window(int span)
    {
        int size = 1;
        while (size < span + 1)
            size *= 2;
        m_entries.resize(size_t(size));
        m_mask = size - 1;
    }
    void push(int start, int key)
    {
        while (m_tail != m_head && m_entries[size_t((m_tail - 1) & m_mask)].key >= key)
            --m_tail;
        m_entries[size_t(m_tail & m_mask)] = {start, key};
        ++m_tail;
    }
    // Drops the starts before first.
    void dropBefore(int first)
    {
        while (m_tail != m_head && m_entries[size_t(m_head & m_mask)].start < first)
            ++m_head;
    }
    bool isEmpty() const { return m_tail == m_head; }
    int start() const { return m_entries[size_t(m_head & m_mask)].start; }
    int key() const { return m_entries[size_t(m_head & m_mask)].key; }

private:
    struct Entry {
        int start;
        int key;
    };
    std::vector<Entry> m_entries;
    int m_mask = 0;
    int m_head = 0; // first entry, counted without wrapping
    int m_tail = 0; // past the last
};

struct Search {
    const QByteArray &data;
    bool gs1;
    const CodeTable &codes = codeTable();
    const std::array<std::array<int, ModeCount>, ModeCount> &latch = codes.latch;
    const std::array<std::array<bool, ModeCount>, ModeCount> &shift = codes.shift;
    const std::array<int, ModeCount> &width = codes.width;
    std::vector<Column> columns;
    std::array<std::vector<int>, OriginCount> startCost; // [origin][position], B/S and length included

    // Offers every way on from mode with cost at position p, previous naming the state; pair
    // tells whether the bytes at p and p + 1 have one Punct code together.
    void fromMode(int m, int cost, int previous, int p, bool pair, Costs &next1, Costs &next2)
    {
        const int mode = modeOf(m);
        Column &column1 = columns[size_t(p + 1)];
        const auto offer = [](Costs &costs, Column &column, int index, int bits, const Back &back) {
            if (bits < costs[size_t(index)]) {
                costs[size_t(index)] = bits;
                column.normal[size_t(index)] = back;
            }
        };
        const quint8 byte = quint8(data.at(p));
        if (gs1 && byte == quint8(GroupSeparator)) {
            const int bits = cost + (mode == Punct ? 0 : width[size_t(m)]) + FlagZeroBits;
            offer(next1, column1, m, bits, Back{quint8(previous), StepFlag, quint8(Punct), 1});
            return;
        }
        const qint8 *code = codes.code[byte];
        for (int t = 0; t < ModeCount; ++t) {
            if (code[t] < 0)
                continue;
            const int target = modeOf(t);
            offer(next1, column1, t, cost + latch[size_t(m)][size_t(t)] + width[size_t(t)],
                  Back{quint8(previous), StepLatch, quint8(target), 1});
            if (shift[size_t(m)][size_t(t)])
                offer(next1, column1, m, cost + width[size_t(m)] + width[size_t(t)],
                      Back{quint8(previous), StepShift, quint8(target), 1});
        }
        if (pair) {
            Column &column2 = columns[size_t(p + 2)];
            const int t = Punct - Upper;
            offer(next2, column2, t, cost + latch[size_t(m)][size_t(t)] + width[size_t(t)],
                  Back{quint8(previous), StepLatch, quint8(Punct), 2});
            if (shift[size_t(m)][size_t(t)])
                offer(next2, column2, m, cost + width[size_t(m)] + width[size_t(t)],
                      Back{quint8(previous), StepShift, quint8(Punct), 2});
        }
        // A binary-shift run from here, after latching to the mode it returns to.
        for (int o = 0; o < OriginCount; ++o) {
            const int bits = cost + latch[size_t(m)][size_t(o)] + RunStartBits;
            int &best = startCost[size_t(o)][size_t(p)];
            if (bits < best) {
                best = bits;
                columns[size_t(p)].runStart[size_t(o)] = Back{quint8(previous), StepLatch, 0, 0};
            }
        }
    }
};

// One step of the chosen path, in stream order.
struct Action {
    enum Kind : quint8 { Character, Shifted, Flag, Run } kind;
    quint8 mode;  // the code's mode; for Run the mode the run returns to
    int position; // of the first byte
    int length;   // bytes
};

BitVector encode(const QByteArray &data, int eci, bool gs1)
{
    StreamBits out;
    if (eci > MaxEci) {
        qCWarning(Log) << "Aztec ECI out of range:" << eci;
        return BitVector();
    }
    emitStreamStart(eci, gs1, out);
    const int prefix = out.size();
    const int n = data.size();
    if (n == 0)
        return out.toBitVector();

    const CodeTable &table = codeTable();
    Search search{data, gs1, table, table.latch, table.shift, table.width, {}, {}};
    search.columns.resize(size_t(n) + 2);
    for (auto &costs : search.startCost)
        costs.assign(size_t(n) + 1, Infinite);

    // Normal costs at p, p + 1 and p + 2 (a pair takes two bytes), rotated as p advances.
    std::array<Costs, 3> ring;
    for (Costs &costs : ring)
        costs.fill(Infinite);
    ring[0][0] = 0; // Upper at the start

    // A window holds at most its span of starts, and never more than there are bytes.
    const int longSpan = std::min(n, LongestRun);
    std::array<Window, OriginCount> shortRuns{Window(ShortRun), Window(ShortRun), Window(ShortRun)};
    std::array<Window, OriginCount> longRuns{Window(longSpan), Window(longSpan), Window(longSpan)};
    int lastSeparator = -1; // no run takes a GS byte of GS1 content
    // The cheapest run of each origin ending at p, as a mode to go on from.
    const auto endings = [&](int p, std::array<int, OriginCount> &cost) {
        for (int o = 0; o < OriginCount; ++o) {
            cost[size_t(o)] = Infinite;
            if (p >= 1 && search.startCost[size_t(o)][size_t(p - 1)] < Infinite)
                shortRuns[size_t(o)].push(p - 1, search.startCost[size_t(o)][size_t(p - 1)] - 8 * (p - 1));
            if (p >= ShortRun + 1 && search.startCost[size_t(o)][size_t(p - ShortRun - 1)] < Infinite) {
                const int s = p - ShortRun - 1;
                longRuns[size_t(o)].push(s, search.startCost[size_t(o)][size_t(s)] - 8 * s);
            }
            shortRuns[size_t(o)].dropBefore(std::max(p - ShortRun, lastSeparator + 1));
            longRuns[size_t(o)].dropBefore(std::max(p - LongestRun, lastSeparator + 1));
            int &start = search.columns[size_t(p)].endingStart[size_t(o)];
            if (!shortRuns[size_t(o)].isEmpty()) {
                cost[size_t(o)] = shortRuns[size_t(o)].key() + 8 * p;
                start = shortRuns[size_t(o)].start();
            }
            if (!longRuns[size_t(o)].isEmpty()) {
                const int bits = longRuns[size_t(o)].key() + 8 * p + LongRunExtraBits;
                if (bits < cost[size_t(o)]) {
                    cost[size_t(o)] = bits;
                    start = longRuns[size_t(o)].start();
                }
            }
        }
    };

    std::array<int, OriginCount> ending{};
    for (int p = 0; p < n; ++p) {
        Costs &now = ring[size_t(p % 3)];
        Costs &next1 = ring[size_t((p + 1) % 3)];
        Costs &next2 = ring[size_t((p + 2) % 3)];
        endings(p, ending);
        const bool pair = p + 1 < n && pairCode(data.at(p), data.at(p + 1)) >= 0;
        for (int m = 0; m < ModeCount; ++m) {
            if (now[size_t(m)] < Infinite)
                search.fromMode(m, now[size_t(m)], m, p, pair, next1, next2);
        }
        // A run's end in mode o goes on exactly as the latched mode o does: only a cheaper one
        // can lead anywhere new.
        for (int o = 0; o < OriginCount; ++o) {
            if (ending[size_t(o)] < now[size_t(o)])
                search.fromMode(o, ending[size_t(o)], EndingBase + o, p, pair, next1, next2);
        }
        if (gs1 && data.at(p) == GroupSeparator)
            lastSeparator = p;
        now.fill(Infinite);
    }

    // The cheapest state at the end, and the path back to the start.
    const Costs &last = ring[size_t(n % 3)];
    int best = Infinite;
    int state = 0;
    for (int m = 0; m < ModeCount; ++m) {
        if (last[size_t(m)] < best) {
            best = last[size_t(m)];
            state = m;
        }
    }
    endings(n, ending);
    for (int o = 0; o < OriginCount; ++o) {
        if (ending[size_t(o)] < best) {
            best = ending[size_t(o)];
            state = EndingBase + o;
        }
    }
    Q_ASSERT(best < Infinite);

    std::vector<Action> actions;
    actions.reserve(size_t(n));
    int p = n;
    while (p > 0) {
        if (state < EndingBase) {
            const Back &back = search.columns[size_t(p)].normal[size_t(state)];
            const Action::Kind kind = back.step == StepFlag ? Action::Flag
                : back.step == StepShift                    ? Action::Shifted
                                                            : Action::Character;
            p -= back.consumed;
            actions.push_back({kind, back.target, p, back.consumed});
            state = back.previous;
            continue;
        }
        const int o = state - EndingBase;
        const int start = search.columns[size_t(p)].endingStart[size_t(o)];
        actions.push_back({Action::Run, quint8(modeOf(o)), start, p - start});
        p = start;
        state = search.columns[size_t(p)].runStart[size_t(o)].previous;
    }
    Q_ASSERT(state == 0);

    // The actions in stream order.
    int mode = Upper;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        const int position = it->position;
        const auto codeAt = [&](int inMode) {
            return it->length == 2 ? pairCode(data.at(position), data.at(position + 1))
                                   : characterCode(quint8(data.at(position)), inMode);
        };
        switch (it->kind) {
        case Action::Flag:
            emitFlagZero(mode, out);
            break;
        case Action::Character:
            mode = emitLatches(mode, it->mode, out);
            out.appendMSB(quint32(codeAt(mode)), codeWidth(mode));
            break;
        case Action::Shifted:
            out.appendMSB(quint32(modeShiftCode(mode, it->mode)), codeWidth(mode));
            out.appendMSB(quint32(codeAt(it->mode)), codeWidth(it->mode));
            break;
        case Action::Run:
            mode = emitLatches(mode, it->mode, out);
            out.appendMSB(31, 5); // B/S
            if (it->length <= ShortRun) {
                out.appendMSB(quint32(it->length), 5);
            } else {
                out.appendMSB(0, 5);
                out.appendMSB(quint32(it->length - ShortRun), 11);
            }
            for (int i = 0; i < it->length; ++i)
                out.appendMSB(quint8(data.at(position + i)), 8);
            break;
        }
    }
    Q_ASSERT(out.size() == prefix + best);
    Q_UNUSED(prefix)
    return out.toBitVector();
}

} // namespace

BitVector optimalHighLevelEncode(const QByteArray &data, int eci)
{
    return encode(data, eci, false);
}

BitVector optimalHighLevelEncodeGs1(const QByteArray &elementString)
{
    return encode(elementString, NoEci, true);
}

} // namespace Aztec
} // namespace Linvar
