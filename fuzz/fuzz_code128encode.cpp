// Bytes straight into the Code 128 module layout: whatever the input, the modules must form
// whole symbols between a start symbol and the stop pattern.

#include "bitvector.h"
#include "code128barcode.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

using namespace Linvar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const BitVector modules = Code128Barcode().encode(bytes);
    if (bytes.isEmpty()) {
        FUZZ_CHECK(modules.size() == 0);
        return 0;
    }

    constexpr int SymbolModules = 11;
    constexpr int StopModules = 13;
    constexpr int StopPattern = 0x18EB;
    FUZZ_CHECK(modules.size() >= 2 * SymbolModules + StopModules);
    FUZZ_CHECK((modules.size() - StopModules) % SymbolModules == 0);
    const int symbols = (modules.size() - StopModules) / SymbolModules;
    // Start and check, and at most a switch and a data symbol for every byte.
    FUZZ_CHECK(symbols <= 2 + 2 * bytes.size());

    const int start = modules.valueAtMSB(0, SymbolModules);
    FUZZ_CHECK(start == 1668 || start == 1680 || start == 1692); // Start A, B, C
    // Every symbol begins with a bar and ends with a space.
    for (int i = 0; i < symbols; ++i) {
        FUZZ_CHECK(modules.at(i * SymbolModules));
        FUZZ_CHECK(!modules.at(i * SymbolModules + SymbolModules - 1));
    }
    FUZZ_CHECK(modules.valueAtMSB(symbols * SymbolModules, StopModules) == StopPattern);
    return 0;
}
