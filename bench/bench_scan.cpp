// SPDX-License-Identifier: BSD-3-Clause
// Scanning synthetic camera frames: the worker against the bare reader on the same buffer with
// the options the worker gives it, what the video pipeline's thread pays per frame, and frames per
// second through a whole scanner. Names: Scan/<frame>/<format>/<content>/<method>; a counter
// <method>_seconds is the time of a peer measured in turns with the benchmark's own. Built with
// either Qt: the names are the same, so that the two runs compare row by row.
#include "videoscanner.h"
#include "videoscanner_p.h"

#include "barereader.h"
#include "findertiling.h"
#include "framebuilder.h"
#include "symbols.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSemaphore>
#if QT_VERSION_MAJOR >= 6
#include <QVideoFrameFormat>
#include <QVideoSink>
#else
#include <QVideoSurfaceFormat>
#endif

#include <benchmark/benchmark.h>

#include <ReadBarcode.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Linvar;

namespace {

// What differs between the Qt versions: the pixel format type, the mapping mode, how a frame is
// made (below) and how it reaches the scanner (FrameFeed).
#if QT_VERSION_MAJOR >= 6
using PixelFormat = QVideoFrameFormat::PixelFormat;
constexpr QVideoFrame::MapMode ReadOnly = QVideoFrame::ReadOnly;
#else
using PixelFormat = QVideoFrame::PixelFormat;
constexpr QAbstractVideoBuffer::MapMode ReadOnly = QAbstractVideoBuffer::ReadOnly;
#endif

struct FrameFormat {
    PixelFormat pixelFormat;
    const char *name;
    // How the reader is shown the first plane, as the worker shows it.
    ZXing::ImageFormat imageFormat;
    int pixelStride;
};

// ARGB32 pixels are native 0xAARRGGBB words, whose byte order is the machine's.
constexpr ZXing::ImageFormat WordARGB =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ZXing::ImageFormat::BGRA : ZXing::ImageFormat::ARGB;

#if QT_VERSION_MAJOR >= 6
// Qt 6 names formats by their bytes in memory: Qt 5's ARGB32 words are the format Qt 6 gives
// QImage's ARGB32.
const FrameFormat FrameFormats[] = {
    {QVideoFrameFormat::Format_NV12, "NV12", ZXing::ImageFormat::Lum, 1},
    {QVideoFrameFormat::Format_YUYV, "YUYV", ZXing::ImageFormat::Lum, 2},
    {QVideoFrameFormat::pixelFormatFromImageFormat(QImage::Format_ARGB32), "ARGB32", WordARGB, 4},
};
#else
const FrameFormat FrameFormats[] = {
    {QVideoFrame::Format_NV12, "NV12", ZXing::ImageFormat::Lum, 1},
    {QVideoFrame::Format_YUYV, "YUYV", ZXing::ImageFormat::Lum, 2},
    {QVideoFrame::Format_ARGB32, "ARGB32", WordARGB, 4},
};
#endif

const QSize FrameSizes[] = {{640, 480}, {1280, 720}};

const QByteArray QrText = "https://example.org/linvar/scanner/benchmark";
const QString Ean13Digits = QStringLiteral("5901234123457");

struct Content {
    const char *name;
    QVariant expected; // null for a frame without a symbol
};

// A live camera sees no symbol most of the time: a smooth scene under a few levels of sensor
// noise, fixed seed. Noise can look like a symbol to a reader: zxing-cpp 2.3's DataBar reader
// finds one in the 1280 × 720 frame of seed 7, so the seed is one in which no reader in use
// finds anything.
QImage noise(const QSize &size)
{
    QImage image(size, QImage::Format_Grayscale8);
    QRandomGenerator random(8);
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            row[x] = uchar(80 + 96 * (x + y) / (size.width() + size.height()) + random.bounded(12));
    }
    return image;
}

QImage centred(const QImage &symbol, const QSize &size)
{
    return FrameBuilder::placed(symbol, size,
                                QPoint(size.width() - symbol.width(), size.height() - symbol.height()) / 2);
}

QImage frameImage(const char *content, const QSize &size)
{
    if (std::strcmp(content, "QR Code") == 0)
        return centred(Symbols::qrCode(QrText, 4), size);
    if (std::strcmp(content, "EAN-13") == 0)
        return centred(Symbols::ean13(Ean13Digits, 300, 100), size);
    return noise(size);
}

const Content Contents[] = {
    {"QR Code", QString::fromLatin1(QrText)},
    {"EAN-13", Ean13Digits},
    {"noise", QVariant()},
};

#if QT_VERSION_MAJOR >= 6
QVideoFrame makeFrame(const QImage &image, const FrameFormat &format)
{
    return FrameBuilder::makeFrame(image, format.pixelFormat);
}
#else
QVideoFrame makeFrame(const QImage &image, const FrameFormat &format,
                      QAbstractVideoBuffer::HandleType handleType = QAbstractVideoBuffer::NoHandle)
{
    FrameBuilder::Options options;
    options.handleType = handleType;
    return FrameBuilder::makeFrame(image, format.pixelFormat, options);
}
#endif

// What the worker, with its default options, gives the reader for its plain view. On frames
// that show nothing it tries one more view of its own at times (bench_detect measures what they
// find), which is what it costs beyond the bare reader.
ZXing::ReaderOptions readerOptions()
{
    return bareReaderOptions(ScanOptions());
}

std::string describe(const QVariant &content)
{
    return content.isNull() ? std::string("nothing") : content.toString().toStdString();
}

double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The reader alone on the frame's mapped bytes, shown them as the worker shows them.
ZXing::Barcode readMapped(const QVideoFrame &frame, const FrameFormat &format, const ZXing::ReaderOptions &options)
{
    const ZXing::ImageView view(frame.bits(0), frame.width(), frame.height(), format.imageFormat,
                                frame.bytesPerLine(0), format.pixelStride);
    return ZXing::ReadBarcode(view, options);
}

// The worker on the calling thread, which maps and releases the frame itself each time, and
// the bare reader on the same buffer with the same options, in turns within one benchmark and
// each timed on its own: a busy moment of the machine then slows both alike, which separate
// benchmarks of a few milliseconds a run cannot promise. The worker's time is the
// benchmark's, the reader's the counter zxing_seconds.
void workerAndReader(benchmark::State &state, QVideoFrame frame, FrameFormat format, QVariant expected)
{
    VideoScannerWorker scanWorker;
    ScanResult last;
    QObject::connect(&scanWorker, &VideoScannerWorker::result, [&last](const ScanResult &r) { last = r; });
    const VideoScannerFrame scannerFrame(frame, false, Format::NoFormat);
    const ZXing::ReaderOptions options = readerOptions();
    auto scanWithWorker = [&] { scanWorker.slotScanFrame(scannerFrame); };
    // Mapped around each read but outside its time, so that the worker's own mapping stays
    // the only one while it runs.
    ZXing::Barcode found;
    auto scanWithReader = [&] { found = readMapped(frame, format, options); };
    auto timedRead = [&] {
        frame.map(ReadOnly);
        const double seconds = secondsOf(scanWithReader);
        frame.unmap();
        return seconds;
    };

    scanWithWorker();
    timedRead();
    const QVariant read = found.isValid() ? QVariant(QString::fromStdString(found.text())) : QVariant();
    if (last.content() != expected || read != expected) {
        state.SkipWithError(("worker found " + describe(last.content()) + ", reader " + describe(read)).c_str());
        return;
    }
    double readerSeconds = 0;
    bool workerFirst = true; // each goes first every other time: the first warms the caches
    int wrongFrames = 0;
    QVariant wrongContent;
    for (auto _ : state) {
        double workerSeconds = 0;
        if (workerFirst) {
            workerSeconds = secondsOf(scanWithWorker);
            readerSeconds += timedRead();
        } else {
            readerSeconds += timedRead();
            workerSeconds = secondsOf(scanWithWorker);
        }
        workerFirst = !workerFirst;
        state.SetIterationTime(workerSeconds);
        // The worker learns from frame to frame: a view that once finds something is tried
        // again, so what it reports can change after the first frame.
        if (last.content() != expected && wrongFrames++ == 0)
            wrongContent = last.content();
    }
    if (wrongFrames) {
        state.SkipWithError(("worker found " + describe(wrongContent) + " in " + std::to_string(wrongFrames)
                             + " of " + std::to_string(state.iterations()) + " frames")
                                .c_str());
        return;
    }
    state.counters["zxing_seconds"] = benchmark::Counter(readerSeconds, benchmark::Counter::kAvgIterations);
}

// Offers one frame to a scanner as its front is offered frames: through the filter's runnable on
// Qt 5, through a video sink set on the scanner on Qt 6.
class FrameFeed
{
public:
#if QT_VERSION_MAJOR >= 6
    // The sink passes a frame on only when it is not the one it holds, so the feed alternates
    // two frames of the same pixels, as a camera hands over a new frame each time.
    FrameFeed(VideoScanner &scanner, const QVideoFrame &frame)
        : m_frames{frame, copyOf(frame)}
    {
        scanner.setVideoSink(&m_sink);
    }
    void offer()
    {
        m_sink.setVideoFrame(m_frames[m_next]);
        m_next ^= 1;
    }

private:
    static QVideoFrame copyOf(QVideoFrame frame)
    {
        QVideoFrame copy(frame.surfaceFormat());
        frame.map(ReadOnly);
        copy.map(QVideoFrame::WriteOnly);
        for (int plane = 0; plane < frame.planeCount(); ++plane)
            std::memcpy(copy.bits(plane), frame.bits(plane), size_t(frame.mappedBytes(plane)));
        copy.unmap();
        frame.unmap();
        return copy;
    }

    QVideoSink m_sink;
    const QVideoFrame m_frames[2];
    int m_next = 0;
#else
    FrameFeed(VideoScanner &scanner, const QVideoFrame &frame)
        : m_runnable(scanner.createFilterRunnable())
        , m_frame(frame)
        , m_surface(frame.size(), frame.pixelFormat())
    {
    }
    void offer()
    {
        m_runnable->run(&m_frame, m_surface, {});
    }

private:
    const std::unique_ptr<QVideoFilterRunnable> m_runnable;
    QVideoFrame m_frame;
    const QVideoSurfaceFormat m_surface;
#endif
};

// Each accepted frame finds the worker thread asleep, as it does between camera frames: the
// next offer waits until the thread has had time to block again.
void letSleep()
{
    std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// A scanner whose worker thread takes each offered frame and lets it go unscanned, so that a
// frame can be accepted again and again; the hand-over to that thread stays what it is.
class PipelineRig
{
public:
    explicit PipelineRig(const QVideoFrame &frame)
        : m_d(VideoScannerPrivate::get(&m_scanner))
        , m_feed(m_scanner, frame)
    {
        VideoScannerWorker *worker = &m_d->m_worker;
        QObject::disconnect(worker, &VideoScannerWorker::scanFrameRequest, worker, &VideoScannerWorker::slotScanFrame);
        QObject::connect(
            worker, &VideoScannerWorker::scanFrameRequest, worker,
            [this](const VideoScannerFrame &) { m_received.fetch_add(1); }, Qt::QueuedConnection);
    }

    // Offers the frame and returns the seconds the offer took, once the frame has been taken.
    double offer()
    {
        letSleep();
        const int before = m_received.load();
        const auto start = std::chrono::steady_clock::now();
        m_feed.offer();
        const auto end = std::chrono::steady_clock::now();
        while (m_received.load() == before)
            std::this_thread::yield();
        m_d->m_frameInFlight.store(false);
        return std::chrono::duration<double>(end - start).count();
    }

private:
    VideoScanner m_scanner;
    VideoScannerPrivate *const m_d;
    FrameFeed m_feed;
    std::atomic<int> m_received{0};
};

// Offers per measurement: each one waits for the worker thread to fall asleep.
constexpr int Offers = 1000;

// The offer (run() on Qt 5) of a frame the scanner accepts: plain memory, or an OpenGL texture
// copied there.
void runAccepted(benchmark::State &state, QVideoFrame frame)
{
    PipelineRig rig(frame);
    for (auto _ : state)
        state.SetIterationTime(rig.offer());
}

// The least any hand-over to a sleeping thread costs: waking it through a semaphore.
void threadWake(benchmark::State &state)
{
    QSemaphore request;
    QSemaphore done;
    std::atomic<bool> stop{false};
    std::thread sleeper([&] {
        for (request.acquire(); !stop.load(); request.acquire())
            done.release();
    });
    for (auto _ : state) {
        letSleep();
        const auto start = std::chrono::steady_clock::now();
        request.release();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        done.acquire();
    }
    stop.store(true);
    request.release();
    sleeper.join();
}

// The offer of a frame that arrives while another is in flight.
void runDropped(benchmark::State &state, QVideoFrame frame)
{
    VideoScanner scanner;
    VideoScannerPrivate::get(&scanner)->m_frameInFlight.store(true);
    FrameFeed feed(scanner, frame);
    for (auto _ : state)
        feed.offer();
    VideoScannerPrivate::get(&scanner)->m_frameInFlight.store(false);
}

// The offer of a frame that arrives too soon after the last accepted one under a scan rate: a
// clock read and a compare.
void runRateDropped(benchmark::State &state, QVideoFrame frame)
{
    VideoScanner scanner;
    scanner.setMaximumScanRate(0.001);
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    d->m_lastAccepted.store(VideoScannerPrivate::monotonicNanoseconds());
    d->m_acceptedAny.store(true);
    FrameFeed feed(scanner, frame);
    for (auto _ : state)
        feed.offer();
    if (d->isScanning())
        state.SkipWithError("a frame was accepted");
}

#if QT_VERSION_MAJOR < 6
// The copy alone, as run() makes it of an OpenGL frame: mapping, copying the bytes the
// worker reads into the buffer it keeps, unmapping; run() adds the hand-over to the worker.
void copyTexture(benchmark::State &state, QVideoFrame frame)
{
    QByteArray buffer;
    for (auto _ : state) {
        letSleep();
        const auto start = std::chrono::steady_clock::now();
        VideoScannerFrame scannerFrame(frame, false, Format::NoFormat);
        scannerFrame.map();
        scannerFrame.copyFrameData(buffer);
        scannerFrame.unmap();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

// The floor of a copy: the bytes the scanner reads of the frame, its first plane, into a
// buffer that keeps its allocation, with the pause between copies that run() has.
void memcpyPlane(benchmark::State &state, QVideoFrame frame)
{
    frame.map(QAbstractVideoBuffer::ReadOnly);
    const size_t size = size_t(frame.bytesPerLine()) * size_t(frame.height());
    std::vector<uchar> copy(size);
    for (auto _ : state) {
        letSleep();
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), frame.bits(), size);
        benchmark::ClobberMemory();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    frame.unmap();
}
#endif

// One frame offered as soon as the previous result has been applied: the whole path from
// the pipeline thread through the worker thread back to the owner thread.
void scannerThroughput(benchmark::State &state, QVideoFrame frame, QVariant expected)
{
    VideoScanner scanner;
    const VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    FrameFeed feed(scanner, frame);
    for (auto _ : state) {
        feed.offer();
        while (d->m_frameInFlight.load())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (scanner.result().content() != expected)
        state.SkipWithError(("scanner found " + describe(scanner.result().content())).c_str());
    state.counters["frames_per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Deleting a scanner while its worker reads a frame made to keep the reader busy (finder
// patterns filling a 1280x720 frame's height): the owner thread waits for that frame's read.
void deleteWhileBusy(benchmark::State &state, QVideoFrame frame)
{
    for (auto _ : state) {
        auto scanner = std::make_unique<VideoScanner>();
        const VideoScannerPrivate *d = VideoScannerPrivate::get(scanner.get());
        auto feed = std::make_unique<FrameFeed>(*scanner, frame);
        feed->offer();
        if (!d->m_frameInFlight.load()) {
            state.SkipWithError("the scanner did not take the frame");
            return;
        }
        // Well into the read, which takes longer than this on every engine.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        feed.reset();
        const auto start = std::chrono::steady_clock::now();
        scanner.reset();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    for (const QSize &size : FrameSizes) {
        const std::string frameName = std::to_string(size.width()) + 'x' + std::to_string(size.height());
        for (const FrameFormat &format : FrameFormats) {
            const std::string prefix = "Scan/" + frameName + '/' + format.name + '/';
            for (const Content &content : Contents) {
                const QVideoFrame frame = makeFrame(frameImage(content.name, size), format);
                const std::string row = prefix + content.name + '/';
                benchmark::RegisterBenchmark((row + "worker").c_str(), workerAndReader, frame, format, content.expected)
                    ->UseManualTime();
                benchmark::RegisterBenchmark((row + "scanner").c_str(), scannerThroughput, frame, content.expected)
                    ->UseRealTime();
            }
            const QImage image = frameImage("QR Code", size);
            benchmark::RegisterBenchmark((prefix + "accepted frame/run").c_str(), runAccepted, makeFrame(image, format))
                ->UseManualTime()
                ->Iterations(Offers);
            benchmark::RegisterBenchmark((prefix + "accepted frame/thread wake-up").c_str(), threadWake)
                ->UseManualTime()
                ->Iterations(Offers);
            benchmark::RegisterBenchmark((prefix + "dropped frame/run").c_str(), runDropped,
                                         makeFrame(image, format));
            benchmark::RegisterBenchmark((prefix + "rate-dropped frame/run").c_str(), runRateDropped,
                                         makeFrame(image, format));
#if QT_VERSION_MAJOR < 6
            // Qt 6 texture frames are RHI textures, which only a rendering backend can make.
            const QVideoFrame texture = makeFrame(image, format, QAbstractVideoBuffer::GLTextureHandle);
            benchmark::RegisterBenchmark((prefix + "OpenGL frame/run").c_str(), runAccepted, texture)
                ->UseManualTime()
                ->Iterations(Offers);
            benchmark::RegisterBenchmark((prefix + "OpenGL frame/copy").c_str(), copyTexture, texture)
                ->UseManualTime()
                ->Iterations(Offers);
            benchmark::RegisterBenchmark((prefix + "OpenGL frame/memcpy").c_str(), memcpyPlane, texture)
                ->UseManualTime()
                ->Iterations(Offers);
#endif
        }
    }
    benchmark::RegisterBenchmark("Scan/1280x720/NV12/hostile finder tiling 89x89/delete scanner",
                                 deleteWhileBusy, makeFrame(finderTiling(89, 1, {1280, 720}), FrameFormats[0]))
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
