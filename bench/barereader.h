// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_BENCH_BAREREADER_H
#define LINVAR_BENCH_BAREREADER_H

#include "scanoptions.h"
#include "zxingformats_p.h"
#include "zxingreader_p.h"

#include <ReaderOptions.h>
#include <Version.h>

// The options the scanner gives the reader for its plain view of a frame, for a bare reader
// searching every format the scanner names (rather than the reader's "any") in one pass, its
// own inverted look included: the peer that the scanner's views on top of it are measured against.
inline ZXing::ReaderOptions bareReaderOptions(const Linvar::ScanOptions &options)
{
    ZXing::ReaderOptions reader;
    reader
        .setFormats(Linvar::ZXingReader::toZXing(Linvar::ZXingReader::searched(Linvar::Format::NoFormat),
                                                 options.code39FullAscii))
        .setTryHarder(options.tryHarder)
        .setTryRotate(options.tryRotate)
        .setTryDownscale(options.tryDownscale)
        .setTryInvert(options.tryInvert)
        .setBinarizer(ZXing::Binarizer::LocalAverage)
        .setTextMode(ZXing::TextMode::Plain)
        .setMaxNumberOfSymbols(uint8_t(qBound(1, options.maxSymbols, 255)));
#if ZXING_VERSION_MAJOR < 3
    reader.setTryCode39ExtendedMode(options.code39FullAscii);
#endif
    return reader;
}

#endif
