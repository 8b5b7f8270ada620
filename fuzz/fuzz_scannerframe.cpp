// SPDX-License-Identifier: BSD-3-Clause
// One video frame per input, as hostile as the bytes make it: a header picks the pixel format
// (every value the scanner reads and some it does not), width, height, row stride, mapped size,
// handle type, row order and formats searched (any 32 bits, when flag 64 asks for a word of
// them after the header); the rest are the pixels. The frame is offered
// as the video pipeline offers it and scanned on this thread; exactly one result must come out.

#include "framebuilder.h"
#include "fuzzcheck.h"
#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QVideoFrame>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace Linvar;

namespace {

// Within the range the enumeration can hold (0 to 1023): anything else is not a value of it.
constexpr int OutsideTheTable[] = {
    QVideoFrame::NPixelFormats, QVideoFrame::NPixelFormats + 1, 60, 999, 1001, 1023};
constexpr QAbstractVideoBuffer::HandleType HandleTypes[] = {
    QAbstractVideoBuffer::NoHandle,         QAbstractVideoBuffer::GLTextureHandle,
    QAbstractVideoBuffer::XvShmImageHandle, QAbstractVideoBuffer::QPixmapHandle,
    QAbstractVideoBuffer::UserHandle,
};

struct Reader {
    const uint8_t *data;
    size_t size;
    uint8_t byte() { return size ? (--size, *data++) : 0; }
    int word() { return byte() | byte() << 8; }
};

QVideoFrame::PixelFormat pixelFormatFrom(uint8_t selector)
{
    const QList<FrameBuilder::PixelFormatName> &known = FrameBuilder::pixelFormats();
    const int count = known.size() + 1 + int(std::size(OutsideTheTable));
    const int index = selector % count;
    if (index < known.size())
        return known.at(index).format;
    if (index == known.size())
        return QVideoFrame::Format_Invalid;
    return QVideoFrame::PixelFormat(OutsideTheTable[index - known.size() - 1]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv); // posted events need one; it lives as long as the process
    // Qt warns about every frame it cannot convert; the log is for faults.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in{data, size};
    const QVideoFrame::PixelFormat pixelFormat = pixelFormatFrom(in.byte());
    const int width = in.word() % 1024 - 2; // a few negative sizes too
    const int height = in.word() % 1024 - 2;
    const uint8_t strideMode = in.byte();
    const int strideValue = int16_t(in.word());
    const int mappedLimit = in.word();
    const uint8_t flags = in.byte();
    // Inputs from before the word of formats keep their meaning.
    const uint32_t formatBits = (flags & 64) ? uint32_t(in.word()) | uint32_t(in.word()) << 16
        : (flags & 32)                       ? uint32_t(Format::QRCode | Format::EAN13)
                                             : 0u;

    const int minimumStride = FrameBuilder::minimumBytesPerLine(pixelFormat, qMax(width, 0));
    const int strides[] = {0, minimumStride, minimumStride + (strideValue & 63), strideValue};
    const int bytesPerLine = strides[strideMode & 3];
    // Everything left is pixels, unless the header asks for fewer.
    QByteArray pixels(reinterpret_cast<const char *>(in.data), int(in.size));
    if (strideMode & 4)
        pixels.truncate(mappedLimit);

    const QAbstractVideoBuffer::HandleType handleType = HandleTypes[(flags & 7) % std::size(HandleTypes)];
    const bool mappable = !(flags & 8);
    const bool flipped = flags & 16;
    const Format::BarcodeFormats formats = Format::BarcodeFormats(QFlag(int(formatBits)));

    QVideoFrame frame(new FrameBuilder::MemoryVideoBuffer(pixels, bytesPerLine, handleType, mappable),
                      QSize(width, height), pixelFormat);

    // The scanner's own pipeline step, without its thread: the worker lives here, so the queued
    // request is delivered by sending the posted events.
    VideoScannerPrivate scanner;
    scanner.m_formats = int(formats);
    int results = 0;
    QObject::connect(&scanner.m_worker, &VideoScannerWorker::result, [&results] { ++results; });
    scanner.newFrame(frame, flipped);
    FUZZ_CHECK(scanner.m_frameInFlight);
    QCoreApplication::sendPostedEvents(&scanner.m_worker);
    FUZZ_CHECK(results == 1);
    return 0;
}
