// SPDX-License-Identifier: BSD-3-Clause
// The bare zxing-cpp reader on one grey buffer, for the peak memory of a still-image read
// beside that of `linvar scan` (scripts/bench-tool.sh runs both under /usr/bin/time -v).
// Reads WIDTH x HEIGHT bytes of grey from FILE and searches every format, with the options
// the scanner's plain still-image look gives the reader: try harder, rotate, downscale and
// invert, the local-average binarizer, up to 255 symbols. STRATEGY "all" adds the scanner's
// other looks at the same buffer: an inverted copy, the other binarizer and half the size.
// Prints the number of symbols found.
#include <ZXing/ReadBarcode.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: barereadermemory FILE WIDTH HEIGHT [all]\n");
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const bool all = argc > 4 && std::strcmp(argv[4], "all") == 0;
    std::vector<unsigned char> grey(size_t(width) * size_t(height));
    FILE *file = std::fopen(argv[1], "rb");
    if (!file || std::fread(grey.data(), 1, grey.size(), file) != grey.size()) {
        std::fprintf(stderr, "barereadermemory: cannot read %s\n", argv[1]);
        return 2;
    }
    std::fclose(file);

    ZXing::ReaderOptions options;
    options.setTryHarder(true)
        .setTryRotate(true)
        .setTryDownscale(true)
        .setTryInvert(true)
        .setBinarizer(ZXing::Binarizer::LocalAverage)
        .setMaxNumberOfSymbols(255);
    const ZXing::ImageView view(grey.data(), width, height, ZXing::ImageFormat::Lum);
    size_t found = ZXing::ReadBarcodes(view, options).size();
    if (all) {
        std::vector<unsigned char> inverted(grey.size());
        for (size_t i = 0; i < grey.size(); ++i)
            inverted[i] = static_cast<unsigned char>(255 - grey[i]);
        found += ZXing::ReadBarcodes(ZXing::ImageView(inverted.data(), width, height, ZXing::ImageFormat::Lum), options)
                     .size();
        options.setBinarizer(ZXing::Binarizer::GlobalHistogram);
        found += ZXing::ReadBarcodes(view, options).size();
        options.setBinarizer(ZXing::Binarizer::LocalAverage);
        found += ZXing::ReadBarcodes(view.subsampled(2), options).size();
    }
    std::printf("%zu\n", found);
    return 0;
}
