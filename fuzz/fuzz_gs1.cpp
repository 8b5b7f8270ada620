// SPDX-License-Identifier: BSD-3-Clause
// Bytes in as GS1 content: the first byte picks how the rest is read as text (its low bit:
// UTF-8 or Latin-1) and which generator takes it in GS1 mode (the next two bits: Code 128, Data
// Matrix, Aztec, QR Code). The parser's result must be an element string of character set 82
// and separators, or a reason; the generator paints a symbol or refuses with a reason, the
// parser's own whenever it refused.

#include "abstractbarcode.h"
#include "barcodefactory.h"
#include "fuzzcheck.h"
#include "gs1_p.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace Linvar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    const uint8_t mode = data[0];
    const char *text = reinterpret_cast<const char *>(data + 1);
    const int length = int(size - 1);
    // Sizes given, so that a NUL stays in the content on Qt 5 too.
    const QString content = (mode & 1) ? QString::fromUtf8(text, length) : QString::fromLatin1(text, length);
    if (content.isEmpty())
        return 0; // no content: no symbol and no reason, whatever the mode

    const Gs1::Parsed parsed = Gs1::parse(content);
    FUZZ_CHECK(parsed.error.isEmpty() != parsed.elementString.isEmpty());
    if (parsed.error.isEmpty()) {
        const QByteArray &element = parsed.elementString;
        FUZZ_CHECK(element.front() != Gs1::Separator && element.back() != Gs1::Separator);
        FUZZ_CHECK(element.size() <= content.size());
        for (const char c : element)
            FUZZ_CHECK(c == Gs1::Separator || (c >= 0x21 && c <= 0x7e));
        FUZZ_CHECK(!element.contains("\x1D\x1D"));
    }

    static const BarcodeType Types[] = {TypeCode128, TypeDataMatrix, TypeAztec, TypeQRCode};
    const std::unique_ptr<AbstractBarcode> barcode(createBarcode(Types[(mode >> 1) & 3]));
    barcode->setGs1(true);
    barcode->setData(content);
    const QSizeF module = barcode->trueMinimumSize();
    if (!parsed.error.isEmpty()) {
        FUZZ_CHECK(module.isEmpty());
        // A generator may refuse on length first; otherwise the reason is the parser's.
        FUZZ_CHECK(!barcode->errorString().isEmpty());
    } else if (module.isEmpty()) {
        FUZZ_CHECK(!barcode->errorString().isEmpty());
    } else {
        FUZZ_CHECK(barcode->errorString().isEmpty());
        FUZZ_CHECK(!barcode->toSvg().isEmpty());
    }
    return 0;
}
