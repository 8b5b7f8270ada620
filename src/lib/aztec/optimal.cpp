// SPDX-License-Identifier: BSD-3-Clause
// The optimal high-level encoder: the shortest bit stream for the bytes, found by a dynamic
// programme over positions and encoder states. A state at a position is a latched character
// mode, or the end of a binary-shift run, which returns to the mode it was issued from
// (Upper, Lower or Mixed). A run costs its start (latches, B/S and a 5-bit length), 8 bits a
// byte, and 11 bits more from 32 bytes on, up to 2078; so the cheapest run ending at a position
// is the cheapest start within the last 31 bytes, or within the 32nd to the 2078th byte back,
// counted by its cost less 8 bits a byte before it: two sliding-window minima per mode.
//
// Encoding time matters here as much as length (labels are made one call at a time), so the
// search keeps integer costs of the current and next two positions only, a byte of back
// pointer per state and position, and no heap memory for contents of up to SmallContent bytes;
// the path is read back and written out once, at the end.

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
constexpr int OriginCount = 3; // binary runs return to Upper, Lower or Mixed (indexes 0 to 2)
constexpr int UpperIndex = Upper - Upper;
constexpr int PunctIndex = Punct - Upper;
constexpr int ShortRun = 31; // longest run with a 5-bit length
constexpr int LongestRun = 2078;
constexpr int RunStartBits = 5 + 5;  // B/S and the 5-bit length
constexpr int LongRunExtraBits = 11; // the 11-bit length after a 0 length
constexpr int FlagZeroBits = 5 + 3;  // FLG(n) code and a digit count of 0
constexpr int Infinite = std::numeric_limits<int>::max() / 4;
// Starts of short runs ending at a position lie 1 to 31 bytes back, of long ones 32 to 2078:
// at most 31 and 2047 of them, so rings of 32 and 2048 entries hold every window.
constexpr int ShortRing = 32;
constexpr int LongRing = 2048;
// Contents up to this many bytes are searched in buffers on the stack.
constexpr int SmallContent = 256;
static_assert((SmallContent & (SmallContent - 1)) == 0, "rings index by mask");

constexpr char GroupSeparator = 0x1D;

int modeOf(int index)
{
    return Upper + index;
}

// Per byte, the modes with a code for it and the codes; the latch bits between modes; which
// modes shift into Upper and Punct; from the greedy encoder's tables.
struct Tables {
    Tables()
    {
        for (int byte = 0; byte < 256; ++byte) {
            modes[byte] = 0;
            for (int m = 0; m < ModeCount; ++m) {
                code[byte][m] = qint8(characterCode(quint8(byte), modeOf(m)));
                if (code[byte][m] >= 0)
                    modes[byte] |= quint8(1 << m);
            }
        }
        for (int a = 0; a < ModeCount; ++a) {
            width[a] = codeWidth(modeOf(a));
            for (int b = 0; b < ModeCount; ++b)
                latch[a][b] = latchBits(modeOf(a), modeOf(b));
            shiftsToUpper[a] = a != UpperIndex && modeShiftCode(modeOf(a), Upper) >= 0;
            shiftsToPunct[a] = a != PunctIndex && modeShiftCode(modeOf(a), Punct) >= 0;
        }
    }
    qint8 code[256][ModeCount];
    quint8 modes[256]; // bit m for a code in mode m
    int latch[ModeCount][ModeCount];
    int width[ModeCount];
    bool shiftsToUpper[ModeCount];
    bool shiftsToPunct[ModeCount];
};

const Tables &tables()
{
    static const Tables table;
    return table;
}

// States: the modes 0 to 4 as latched, and EndingBase + o for the end of a run back in mode o.
constexpr int EndingBase = ModeCount;

// How a mode's state at a position was reached, in one byte: the state before (3 bits) and
// the step from it.
enum Step : quint8 {
    StepLatch = 0 << 3,      // latches into the state's mode, then the code there
    StepShiftUpper = 1 << 3, // U/S from the state's mode, then an Upper code
    StepShiftPunct = 2 << 3, // P/S from the state's mode, then a Punct code
    StepFlag = 3 << 3,       // FLG(0) for a GS byte
    StepMask = 3 << 3,
    StepPair = 1 << 5, // the code stands for two bytes
};
constexpr quint8 PreviousMask = 7;

// What the search keeps per position.
struct Column {
    quint8 back[ModeCount];         // Step | state before
    quint8 runBack[OriginCount];    // the state a run of each origin starting here was issued from
    quint16 runLength[OriginCount]; // the cheapest run of each origin ending here
};

// One step of the chosen path.
struct Action {
    enum Kind : quint8 { Character, Shifted, Flag, Run };
    quint8 kind;
    quint8 mode;    // the code's mode; for Run the mode the run returns to
    quint16 length; // bytes
};

// The cheapest of a sliding window of run starts, by cost less 8 bits a byte before them (the
// key): a running minimum, looked for again among the window's starts only when its start
// falls out. In text later starts are cheaper and that never happens; in binary content about
// once a window length. It stays rare whatever the content: a run from any start in the window
// to a later one costs at most 21 bits more than its key (B/S, lengths), so no later key lies
// more than 21 above an earlier one, and the minimum cannot keep sitting at the oldest start.
// The keys are kept in a ring that holds the window.
class RunWindow
{
public:
    RunWindow(int *ring, int size)
        : m_keys(ring)
        , m_mask(size - 1)
    {
    }
    void push(int start, int key)
    {
        m_keys[start & m_mask] = key;
        // The later of equal starts, which stays in the window longer.
        if (key <= m_key) {
            m_key = key;
            m_start = start;
        }
    }
    int keyAt(int start) const { return m_keys[start & m_mask]; }
    // Narrows the window to the starts first to last, all of them pushed.
    void keep(int first, int last)
    {
        if (m_start >= first)
            return;
        m_key = Infinite;
        m_start = NoStart;
        for (int s = first; s <= last; ++s) {
            if (m_keys[s & m_mask] <= m_key) {
                m_key = m_keys[s & m_mask];
                m_start = s;
            }
        }
    }
    // Empties the window; the starts pushed next follow a GS byte.
    void clear()
    {
        m_key = Infinite;
        m_start = NoStart;
    }
    int key() const { return m_key; } // Infinite when the window is empty
    int start() const { return m_start; }

private:
    static constexpr int NoStart = std::numeric_limits<int>::max();
    int *m_keys;
    int m_mask;
    int m_key = Infinite;
    int m_start = NoStart;
};

// Buffers of the search: columns for n + 1 positions, actions for n bytes, and a long-run ring
// of longRing entries per origin.
struct Buffers {
    Column *columns;
    Action *actions;
    int *longRuns;
    int longRing;
};

// The modes' costs at a position still open to cheaper ways in, with their back pointers,
// kept apart from the columns until the position is settled.
struct Open {
    int cost[ModeCount];
    quint8 back[ModeCount];
    void clear()
    {
        for (int &bits : cost)
            bits = Infinite;
    }
};

// Appends the shortest stream of data to out and returns its length in bits.
int search(const QByteArray &data, bool gs1, const Buffers &buffers, StreamBits &out)
{
    const Tables &t = tables();
    const int n = data.size();
    const char *const bytes = data.constData();
    Column *const columns = buffers.columns;

    // Starts 1 to 31 bytes back for short runs, 32 to 2078 for long ones.
    int shortKeys[OriginCount][ShortRing];
    std::array<RunWindow, OriginCount> shortRuns{RunWindow(shortKeys[0], ShortRing),
                                                 RunWindow(shortKeys[1], ShortRing),
                                                 RunWindow(shortKeys[2], ShortRing)};
    std::array<RunWindow, OriginCount> longRuns{RunWindow(buffers.longRuns, buffers.longRing),
                                                RunWindow(buffers.longRuns + buffers.longRing, buffers.longRing),
                                                RunWindow(buffers.longRuns + 2 * buffers.longRing, buffers.longRing)};
    int lastSeparator = -1; // no run takes a GS byte of GS1 content
    const bool longRunsPossible = n > ShortRun;

    // Positions p, p + 1 and p + 2 (a pair takes two bytes), rotated as p advances.
    Open ring[3];
    for (Open &open : ring)
        open.clear();
    ring[0].cost[0] = 0; // Upper at the start

    // The cheapest way to each mode at p, a run's end included, and the state it is.
    int cost[ModeCount];
    int state[ModeCount];
    const auto arrive = [&](int p) {
        const Open &now = ring[p % 3];
        Column &column = columns[p];
        for (int m = 0; m < ModeCount; ++m) {
            cost[m] = now.cost[m];
            state[m] = m;
            column.back[m] = now.back[m];
        }
        for (int o = 0; o < OriginCount; ++o) {
            RunWindow &shortRun = shortRuns[size_t(o)];
            RunWindow &longRun = longRuns[size_t(o)];
            shortRun.keep(std::max(p - ShortRun, lastSeparator + 1), p - 1);
            int ending = shortRun.key() < Infinite ? shortRun.key() + 8 * p : Infinite;
            int start = shortRun.start();
            if (longRunsPossible) {
                // The start 32 bytes back leaves the short runs for the long ones.
                const int s = p - ShortRun - 1;
                if (s > lastSeparator)
                    longRun.push(s, shortRun.keyAt(s));
                longRun.keep(std::max(p - LongestRun, lastSeparator + 1), s);
                if (longRun.key() < Infinite && longRun.key() + 8 * p + LongRunExtraBits < ending) {
                    ending = longRun.key() + 8 * p + LongRunExtraBits;
                    start = longRun.start();
                }
            }
            // A run's end in mode o goes on exactly as the latched mode o does: only a cheaper
            // one can lead anywhere new.
            if (ending < cost[o]) {
                cost[o] = ending;
                state[o] = EndingBase + o;
                column.runLength[o] = quint16(p - start);
            }
        }
    };

    for (int p = 0; p < n; ++p) {
        arrive(p);
        Open &next1 = ring[(p + 1) % 3];
        Open &next2 = ring[(p + 2) % 3];
        const auto offer = [](Open &open, int m, int bits, int back) {
            if (bits < open.cost[m]) {
                open.cost[m] = bits;
                open.back[m] = quint8(back);
            }
        };
        const quint8 byte = quint8(bytes[p]);
        if (gs1 && byte == quint8(GroupSeparator)) {
            for (int m = 0; m < ModeCount; ++m)
                offer(next1, m, cost[m] + (m == PunctIndex ? 0 : t.width[m]) + FlagZeroBits, StepFlag | state[m]);
            for (int o = 0; o < OriginCount; ++o) {
                shortRuns[size_t(o)].clear();
                longRuns[size_t(o)].clear();
            }
            lastSeparator = p;
            ring[p % 3].clear();
            continue;
        }

        // The cheapest way into each mode by latches, whatever the byte: the start of a code
        // there or of a run returning to it.
        int latched[ModeCount];
        int latchedFrom[ModeCount];
        for (int to = 0; to < ModeCount; ++to) {
            int best = cost[0] + t.latch[0][to];
            int from = state[0];
            for (int m = 1; m < ModeCount; ++m) {
                const int bits = cost[m] + t.latch[m][to];
                if (bits < best) {
                    best = bits;
                    from = state[m];
                }
            }
            latched[to] = best;
            latchedFrom[to] = from;
        }

        const quint8 modes = t.modes[byte];
        for (int to = 0; to < ModeCount; ++to) {
            if (modes & (1 << to))
                offer(next1, to, latched[to] + t.width[to], StepLatch | latchedFrom[to]);
        }
        if (modes & (1 << UpperIndex)) {
            for (int m = 0; m < ModeCount; ++m) {
                if (t.shiftsToUpper[m])
                    offer(next1, m, cost[m] + t.width[m] + t.width[UpperIndex], StepShiftUpper | state[m]);
            }
        }
        if (modes & (1 << PunctIndex)) {
            for (int m = 0; m < ModeCount; ++m) {
                if (t.shiftsToPunct[m])
                    offer(next1, m, cost[m] + t.width[m] + t.width[PunctIndex], StepShiftPunct | state[m]);
            }
        }
        // Every pair ends in a space or LF.
        if (p + 1 < n && (bytes[p + 1] == ' ' || bytes[p + 1] == '\n') && pairCode(bytes[p], bytes[p + 1]) >= 0) {
            offer(next2, PunctIndex, latched[PunctIndex] + t.width[PunctIndex],
                  StepLatch | StepPair | latchedFrom[PunctIndex]);
            for (int m = 0; m < ModeCount; ++m) {
                if (t.shiftsToPunct[m])
                    offer(next2, m, cost[m] + t.width[m] + t.width[PunctIndex],
                          StepShiftPunct | StepPair | state[m]);
            }
        }

        // A binary-shift run from here, after latching to the mode it returns to; it can end
        // one byte on.
        Column &column = columns[p];
        for (int o = 0; o < OriginCount; ++o) {
            const int start = latched[o] + RunStartBits;
            column.runBack[o] = quint8(latchedFrom[o]);
            shortRuns[size_t(o)].push(p, start < Infinite ? start - 8 * p : Infinite);
        }
        ring[p % 3].clear();
    }

    // The cheapest state at the end, and the path back to the start.
    arrive(n);
    int best = cost[0];
    int at = state[0];
    for (int m = 1; m < ModeCount; ++m) {
        if (cost[m] < best) {
            best = cost[m];
            at = state[m];
        }
    }
    Q_ASSERT(best < Infinite);

    Action *const actions = buffers.actions;
    int count = 0;
    for (int p = n; p > 0;) {
        if (at >= EndingBase) {
            const int o = at - EndingBase;
            const int length = columns[p].runLength[o];
            actions[count++] = {Action::Run, quint8(modeOf(o)), quint16(length)};
            p -= length;
            at = columns[p].runBack[o];
            continue;
        }
        const quint8 back = columns[p].back[at];
        const int length = back & StepPair ? 2 : 1;
        switch (back & StepMask) {
        case StepLatch:
            actions[count++] = {Action::Character, quint8(modeOf(at)), quint16(length)};
            break;
        case StepShiftUpper:
            actions[count++] = {Action::Shifted, quint8(Upper), quint16(length)};
            break;
        case StepShiftPunct:
            actions[count++] = {Action::Shifted, quint8(Punct), quint16(length)};
            break;
        default:
            actions[count++] = {Action::Flag, quint8(Punct), quint16(length)};
            break;
        }
        p -= length;
        at = back & PreviousMask;
    }
    Q_ASSERT(at == 0);

    // The actions in stream order.
    out.reserve(out.size() + best);
    int mode = Upper;
    int position = 0;
    for (int i = count - 1; i >= 0; --i) {
        const Action &action = actions[i];
        const auto codeIn = [&](int inMode) {
            return action.length == 2 ? pairCode(bytes[position], bytes[position + 1])
                                      : t.code[quint8(bytes[position])][inMode - Upper];
        };
        switch (action.kind) {
        case Action::Flag:
            emitFlagZero(mode, out);
            break;
        case Action::Character:
            mode = emitLatches(mode, action.mode, out);
            out.appendMSB(quint32(codeIn(mode)), codeWidth(mode));
            break;
        case Action::Shifted:
            out.appendMSB(quint32(modeShiftCode(mode, action.mode)), codeWidth(mode));
            out.appendMSB(quint32(codeIn(action.mode)), codeWidth(action.mode));
            break;
        default:
            mode = emitLatches(mode, action.mode, out);
            out.appendMSB(31, 5); // B/S
            if (action.length <= ShortRun) {
                out.appendMSB(action.length, 5);
            } else {
                out.appendMSB(0, 5);
                out.appendMSB(quint32(action.length - ShortRun), 11);
            }
            for (int b = 0; b < action.length; ++b)
                out.appendMSB(quint8(bytes[position + b]), 8);
            break;
        }
        position += action.length;
    }
    Q_ASSERT(position == n);
    return best;
}

BitVector encode(const QByteArray &data, int eci, bool gs1)
{
    StreamBits out;
    if (eci > MaxEci) {
        qCWarning(Log) << "Aztec ECI out of range:" << eci;
        return BitVector();
    }
    emitStreamStart(eci, gs1, out);
    const int n = data.size();
    if (n == 0)
        return out.toBitVector();

    const int prefix = out.size();
    int bits = 0;
    if (n <= SmallContent) {
        // The long runs' ring holds every start of so short a content.
        Column columns[SmallContent + 1];
        Action actions[SmallContent];
        int longRuns[OriginCount * SmallContent];
        bits = search(data, gs1, Buffers{columns, actions, longRuns, SmallContent}, out);
    } else {
        int longRing = SmallContent;
        while (longRing < std::min(n, LongRing))
            longRing *= 2;
        std::vector<Column> columns(static_cast<size_t>(n) + 1);
        std::vector<Action> actions(static_cast<size_t>(n));
        std::vector<int> longRuns(size_t(OriginCount * longRing));
        bits = search(data, gs1, Buffers{columns.data(), actions.data(), longRuns.data(), longRing}, out);
    }
    Q_ASSERT(out.size() == prefix + bits);
    Q_UNUSED(prefix)
    Q_UNUSED(bits)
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
