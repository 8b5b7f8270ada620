// SPDX-License-Identifier: BSD-3-Clause
// The optimal high-level encoder: the shortest bit stream for the bytes, found by a dynamic
// programme over positions and encoder states. A state is a latched character mode, or a
// binary-shift run with the mode it returns to and its length so far; only the length decides
// what a run still costs (its header grows by 11 bits at 32 bytes, and it ends at 2078), so
// runs shorter than 32 keep their exact length and longer ones share one state.

#include "highlevel_p.h"
#include "logging.h"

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
constexpr int Infinite = std::numeric_limits<int>::max() / 2;

constexpr char GroupSeparator = 0x1D;

int modeOf(int index)
{
    return Upper + index;
}

int originMode(int origin)
{
    return Upper + origin; // Upper, Lower, Mixed
}

// How a normal state at a position was reached from the position before.
enum Step : quint8 {
    StepNone,
    StepLatch, // latches into the mode, then the code there
    StepShift, // a shift from the mode kept into `target`, then the code there
    StepFlag,  // FLG(0) for a GS byte
};

// What reached a state: the state before (a normal index, or EndingBase + origin for the mode
// a binary run returned to), the step, the mode a character was coded in, and the bytes used.
constexpr int EndingBase = 8;
struct Back {
    quint8 previous = 0;
    quint8 step = StepNone;
    quint8 target = 0;
    quint8 consumed = 0;
};

// Per position: the back pointers of the normal states and of the first byte of a run, where
// each long run came from (a short run of 31 or a long run), the length of each long run, and
// which run each ending took.
struct Column {
    std::array<Back, ModeCount> normal;
    std::array<Back, OriginCount> runStart;
    std::array<bool, OriginCount> longFromShort{};
    std::array<quint16, OriginCount> longLength{};
    std::array<quint8, OriginCount> ending{}; // 1 to 31 short run length, 32 for the long run
};

struct Costs {
    std::array<int, ModeCount> normal;
    std::array<std::array<int, ShortRun + 2>, OriginCount> run; // [origin][length], 1 to 31; 32: long
};

void clear(Costs &costs)
{
    costs.normal.fill(Infinite);
    for (auto &runs : costs.run)
        runs.fill(Infinite);
}

// Bits of a character-mode step from mode (latched) coding the bytes at p in target.
struct Relaxer {
    const QByteArray &data;
    bool gs1;
    std::array<std::array<int, ModeCount>, ModeCount> latch;

    // Offers every way on from mode with cost at position p, previous naming the state.
    void fromMode(int mode, int cost, int previous, int p, Costs &next1, Column &column1, Costs &next2,
                  Column &column2) const
    {
        const int m = mode - Upper;
        const auto offer = [](Costs &costs, Column &column, int index, int bits, const Back &back) {
            if (bits < costs.normal[index]) {
                costs.normal[index] = bits;
                column.normal[index] = back;
            }
        };
        const quint8 byte = quint8(data.at(p));
        if (gs1 && byte == quint8(GroupSeparator)) {
            const int bits = cost + (mode == Punct ? 0 : codeWidth(mode)) + FlagZeroBits;
            offer(next1, column1, m, bits, Back{quint8(previous), StepFlag, quint8(Punct), 1});
            return;
        }
        for (int t = 0; t < ModeCount; ++t) {
            const int target = modeOf(t);
            if (characterCode(byte, target) < 0)
                continue;
            offer(next1, column1, t, cost + latch[m][t] + codeWidth(target),
                  Back{quint8(previous), StepLatch, quint8(target), 1});
            if (target != mode && modeShiftCode(mode, target) >= 0)
                offer(next1, column1, m, cost + codeWidth(mode) + codeWidth(target),
                      Back{quint8(previous), StepShift, quint8(target), 1});
        }
        if (p + 1 < data.size() && pairCode(data.at(p), data.at(p + 1)) >= 0) {
            const int p4 = Punct - Upper;
            offer(next2, column2, p4, cost + latch[m][p4] + codeWidth(Punct),
                  Back{quint8(previous), StepLatch, quint8(Punct), 2});
            if (mode != Punct && modeShiftCode(mode, Punct) >= 0)
                offer(next2, column2, m, cost + codeWidth(mode) + codeWidth(Punct),
                      Back{quint8(previous), StepShift, quint8(Punct), 2});
        }
        // A binary-shift run from here, after latching to the mode it returns to.
        for (int o = 0; o < OriginCount; ++o) {
            const int bits = cost + latch[m][o] + RunStartBits + 8;
            if (bits < next1.run[o][1]) {
                next1.run[o][1] = bits;
                column1.runStart[o] = Back{quint8(previous), StepNone, 0, 1};
            }
        }
    }
};

// One action of the chosen path, in stream order.
struct Action {
    enum Kind : quint8 { Character, Shifted, Flag, Byte, RunStart } kind;
    quint8 mode;     // the code's mode; for RunStart the mode the run returns to
    int position;    // of the first byte
    quint8 consumed; // bytes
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

    Relaxer relax{data, gs1, {}};
    for (int a = 0; a < ModeCount; ++a) {
        for (int b = 0; b < ModeCount; ++b)
            relax.latch[a][b] = latchBits(modeOf(a), modeOf(b));
    }

    // Costs at p, p + 1 and p + 2 (a pair uses two bytes), rotated as p advances.
    std::vector<Column> columns(size_t(n) + 1);
    std::array<Costs, 3> ring;
    for (Costs &costs : ring)
        clear(costs);
    ring[0].normal[Upper - Upper] = 0;

    // The cheapest run of each origin at a position, as a mode to go on from.
    const auto endings = [&](int p, const Costs &now, std::array<int, OriginCount> &cost) {
        for (int o = 0; o < OriginCount; ++o) {
            cost[o] = Infinite;
            for (int length = 1; length <= ShortRun + 1; ++length) {
                if (now.run[o][size_t(length)] < cost[o]) {
                    cost[o] = now.run[o][size_t(length)];
                    columns[size_t(p)].ending[size_t(o)] = quint8(length);
                }
            }
        }
    };

    for (int p = 0; p < n; ++p) {
        Costs &now = ring[size_t(p % 3)];
        Costs &next1 = ring[size_t((p + 1) % 3)];
        Costs &next2 = ring[size_t((p + 2) % 3)];
        Column &column1 = columns[size_t(p + 1)];
        Column &column2 = columns[size_t(qMin(p + 2, n))];

        for (int m = 0; m < ModeCount; ++m) {
            if (now.normal[size_t(m)] < Infinite)
                relax.fromMode(modeOf(m), now.normal[size_t(m)], m, p, next1, column1, next2, column2);
        }
        std::array<int, OriginCount> ending{};
        endings(p, now, ending);
        for (int o = 0; o < OriginCount; ++o) {
            if (ending[size_t(o)] < Infinite)
                relax.fromMode(originMode(o), ending[size_t(o)], EndingBase + o, p, next1, column1, next2, column2);
        }
        // Runs go on by one byte; a GS byte of GS1 content is always FLG(0), which no run passes.
        if (!(gs1 && data.at(p) == GroupSeparator)) {
            for (int o = 0; o < OriginCount; ++o) {
                auto &runs = now.run[size_t(o)];
                auto &grown = next1.run[size_t(o)];
                for (int length = 1; length < ShortRun; ++length) {
                    if (runs[size_t(length)] + 8 < grown[size_t(length + 1)])
                        grown[size_t(length + 1)] = runs[size_t(length)] + 8;
                }
                const int fromShort = runs[ShortRun] + 8 + LongRunExtraBits;
                const int longLength = columns[size_t(p)].longLength[size_t(o)];
                const int fromLong = longLength < LongestRun ? runs[ShortRun + 1] + 8 : Infinite;
                if (fromShort <= fromLong && fromShort < Infinite) {
                    grown[ShortRun + 1] = fromShort;
                    column1.longFromShort[size_t(o)] = true;
                    column1.longLength[size_t(o)] = ShortRun + 1;
                } else if (fromLong < Infinite) {
                    grown[ShortRun + 1] = fromLong;
                    column1.longFromShort[size_t(o)] = false;
                    column1.longLength[size_t(o)] = quint16(longLength + 1);
                }
            }
        }
        clear(now);
    }

    // The cheapest state at the end, and the path back to the start.
    const Costs &last = ring[size_t(n % 3)];
    int best = Infinite;
    int state = 0; // normal index, or EndingBase + origin
    for (int m = 0; m < ModeCount; ++m) {
        if (last.normal[size_t(m)] < best) {
            best = last.normal[size_t(m)];
            state = m;
        }
    }
    std::array<int, OriginCount> finalEnding{};
    endings(n, last, finalEnding);
    for (int o = 0; o < OriginCount; ++o) {
        if (finalEnding[size_t(o)] < best) {
            best = finalEnding[size_t(o)];
            state = EndingBase + o;
        }
    }
    Q_ASSERT(best < Infinite);

    std::vector<Action> actions;
    actions.reserve(size_t(n));
    int p = n;
    while (p > 0) {
        if (state < EndingBase) {
            const Back &back = columns[size_t(p)].normal[size_t(state)];
            const Action::Kind kind = back.step == StepFlag ? Action::Flag
                : back.step == StepShift                    ? Action::Shifted
                                                            : Action::Character;
            p -= back.consumed;
            actions.push_back({kind, back.target, p, back.consumed});
            state = back.previous;
            continue;
        }
        // A run returning to its origin: walk its bytes back to where it started.
        const int o = state - EndingBase;
        int length = columns[size_t(p)].ending[size_t(o)];
        for (;;) {
            if (length == ShortRun + 1) {
                const bool fromShort = columns[size_t(p)].longFromShort[size_t(o)];
                actions.push_back({Action::Byte, 0, --p, 1});
                length = fromShort ? ShortRun : ShortRun + 1;
                continue;
            }
            if (length > 1) {
                actions.push_back({Action::Byte, 0, --p, 1});
                --length;
                continue;
            }
            const Back &back = columns[size_t(p)].runStart[size_t(o)];
            actions.push_back({Action::RunStart, quint8(originMode(o)), --p, 1});
            state = back.previous;
            break;
        }
    }
    Q_ASSERT(state == 0);

    // The actions in stream order, each run's length counted before its header goes out.
    int mode = Upper;
    for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
        switch (it->kind) {
        case Action::Flag:
            emitFlagZero(mode, out);
            break;
        case Action::Character: {
            mode = emitLatches(mode, it->mode, out);
            const int code = it->consumed == 2 ? pairCode(data.at(it->position), data.at(it->position + 1))
                                               : characterCode(quint8(data.at(it->position)), mode);
            out.appendMSB(code, codeWidth(mode));
            break;
        }
        case Action::Shifted: {
            out.appendMSB(modeShiftCode(mode, it->mode), codeWidth(mode));
            const int code = it->consumed == 2 ? pairCode(data.at(it->position), data.at(it->position + 1))
                                               : characterCode(quint8(data.at(it->position)), it->mode);
            out.appendMSB(code, codeWidth(it->mode));
            break;
        }
        case Action::RunStart: {
            mode = emitLatches(mode, it->mode, out);
            auto end = it + 1;
            while (end != actions.rend() && end->kind == Action::Byte)
                ++end;
            const int length = int(end - it);
            out.appendMSB(31, 5); // B/S
            if (length <= ShortRun) {
                out.appendMSB(length, 5);
            } else {
                out.appendMSB(0, 5);
                out.appendMSB(length - ShortRun, 11);
            }
            for (auto byte = it; byte != end; ++byte)
                out.appendMSB(quint8(data.at(byte->position)), 8);
            it = end - 1;
            break;
        }
        case Action::Byte:
            Q_ASSERT(false); // consumed with its run start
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
