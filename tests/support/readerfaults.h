// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TESTS_READERFAULTS_H
#define LINVAR_TESTS_READERFAULTS_H

#include <QByteArray>

#include <Version.h>

// The faults of the zxing-cpp reader the tests check symbols with, by its version: the one place
// where a test allows for the reader rather than for the symbol.
namespace TestSupport {
namespace ReaderFaults {

// zxing-cpp 2.x drops a 0x1D byte in the first or second place of Aztec content, or in the
// third after two digits (it takes it for an FNC1 in first position, or for one marking an
// application indicator); 3.x reads it. Nothing 2.x gives an application brings it back: its
// bytes, its ECI bytes and every text mode lack it, and its symbology identifier (]z1, ]z2)
// and content type are those of a symbol with that FNC1, a GS1 one among them, so that putting
// the byte back would misread every GS1 Aztec symbol.
constexpr bool AztecDropsEarlyGroupSeparator = ZXING_VERSION_MAJOR < 3;

// Whether decoded is the Aztec content as the reader in use gives it back.
inline bool sameAztecContent(const QByteArray &content, const QByteArray &decoded)
{
    if (decoded == content)
        return true;
    if (!AztecDropsEarlyGroupSeparator)
        return false;
    const int at = content.indexOf('\x1d');
    const auto isDigit = [&](int i) { return content.at(i) >= '0' && content.at(i) <= '9'; };
    const bool early = (at >= 0 && at <= 1) || (at == 2 && isDigit(0) && isDigit(1));
    return early && decoded == QByteArray(content).remove(at, 1);
}

} // namespace ReaderFaults
} // namespace TestSupport

#endif
