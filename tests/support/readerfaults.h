// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TESTS_READERFAULTS_H
#define LINVAR_TESTS_READERFAULTS_H

#include <ZXVersion.h>

// The faults of the zxing-cpp reader the tests check symbols with, by its version: the one place
// where a test allows for the reader rather than for the symbol. A port to another reader
// version starts here, with every allowance off, and turns on only what still fails.
namespace TestSupport {
namespace ReaderFaults {

#if ZXING_VERSION_MAJOR == 1
// The Aztec reader drops every 0x1D byte of the content.
constexpr bool AztecDropsGroupSeparators = true;
// In Aztec symbols of 12-bit code words it can take the final padding for a binary shift and
// append this many bytes of its own, of any value.
constexpr int AztecPaddingBytes = 31;
// It reads no 144 × 144 Data Matrix, neither libdmtx's (which libdmtx's own decoder reads back)
// nor its own writer's: round trips stay within 132 × 132, 1304 code words.
constexpr int DataMatrixMostCodeWords = 1304;
#else
constexpr bool AztecDropsGroupSeparators = false;
constexpr int AztecPaddingBytes = 0;
constexpr int DataMatrixMostCodeWords = 1558;
#endif

} // namespace ReaderFaults
} // namespace TestSupport

#endif
