// SPDX-License-Identifier: BSD-3-Clause
// zxing3decode [FORMATS] IMAGE: reads the first symbol in IMAGE with zxing-cpp 3.x, restricted
// to FORMATS (zxing-cpp's names, e.g. "Aztec"; every format when absent), and prints it one
// field a line, as the tests' decoder parses it:
//   bytes <hex>        the content as bytes
//   text <hex>         the content as UTF-8 text, in the plain text mode
//   identifier <id>    the symbology identifier, e.g. ]z0
//   eci <0|1>          whether the symbol names its character set with an ECI
// Exit code 0 when a symbol was read, 1 when none was, 2 on a bad argument or image.
#include <QImage>

#include <ZXing/ReadBarcode.h>
#include <ZXing/Version.h>

#include <cstdio>
#include <string>

static_assert(ZXING_VERSION_MAJOR >= 3, "the second reader reads what zxing-cpp 2.x cannot: it needs 3.x");

namespace {

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: zxing3decode [FORMATS] IMAGE\n");
        return 2;
    }
    ZXing::ReaderOptions options;
    if (argc == 3) {
        try {
            options.setFormats(ZXing::BarcodeFormatsFromString(argv[1]));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "zxing3decode: bad formats \"%s\": %s\n", argv[1], e.what());
            return 2;
        }
    }
    // The content as sent, GS1 separators included, as the tests' own reader is asked.
    options.setTextMode(ZXing::TextMode::Plain);

    const char *file = argv[argc - 1];
    const QImage image = QImage(QString::fromLocal8Bit(file)).convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) {
        std::fprintf(stderr, "zxing3decode: cannot read the image %s\n", file);
        return 2;
    }
    const ZXing::Barcode found =
        ZXing::ReadBarcode(ZXing::ImageView(image.constBits(), image.width(), image.height(),
                                            ZXing::ImageFormat::Lum, int(image.bytesPerLine())),
                           options);
    if (!found.isValid()) {
        std::fprintf(stderr, "zxing3decode: %s\n", found.error() ? found.error().msg().c_str() : "no symbol found");
        return 1;
    }
    const std::vector<uint8_t> &bytes = found.bytes();
    std::printf("bytes %s\n", hex(std::string(bytes.begin(), bytes.end())).c_str());
    std::printf("text %s\n", hex(found.text()).c_str());
    std::printf("identifier %s\n", found.symbologyIdentifier().c_str());
    std::printf("eci %d\n", found.hasECI() ? 1 : 0);
    return 0;
}
