// SPDX-License-Identifier: BSD-3-Clause
// What the scanner reads in camera-like scenes, against the bare reader with the same options:
// for every condition and severity, seeded scenes of each symbology, read in one frame (as a
// video frame and as a still image) and held in front of the camera for 30 frames (read when
// any of them is), and, for comparison, each of the scanner's reading strategies alone on every
// held frame: the best of them over the condition's scenes, and, as a bound no single strategy
// reaches, the best of them on each scene. Also what a frame without a symbol costs each, and
// what making a scene costs.
//
// Names: Detect/<condition> <severity>/reads, with read rates as counters <method>_reads (all
// symbologies) and <symbology>/<method>_reads (one frame); Detect/no symbol <size>/worker with
// the reader's time as zxing_seconds; Scene/<condition>/make. Scenes of several symbols ask for
// up to four symbols a frame, from both readers.
//
// LINVAR_DETECT_FRAMES sets the scenes per symbology and condition (default 8); the brief CI
// run takes one. LINVAR_DETECT_LEAVE_OUT names a symbology left out: the brief CI run leaves
// out PDF417, on whose turned scenes zxing-cpp 1.4's PDF417 decoder reads freed memory and at
// times crashes (see the README).
#include "videoscannerworker.h"
#include "videoscannerworker_p.h"
#include "zxingreader_p.h"

#include "camerascene.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <ReadBarcode.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace CameraScene;
using Linvar::ScanResult;

namespace {

struct Case {
    Condition condition;
    double severity;
    const char *name; // what the severity amounts to
};

const Case Cases[] = {
    {Condition::Plain, 0, "plain"},
    {Condition::Rotation, 0.1, "rotation ±18°"},
    {Condition::Rotation, 1, "rotation any angle"},
    {Condition::Perspective, 0.15, "perspective 4.5 %"},
    {Condition::Perspective, 0.5, "perspective 15 %"},
    {Condition::Blur, 0.3, "blur σ 0.9 px"},
    {Condition::Blur, 0.7, "blur σ 2.1 px"},
    {Condition::Noise, 0.1, "noise σ 4"},
    {Condition::Noise, 0.4, "noise σ 16"},
    {Condition::UnevenLight, 0.5, "uneven light to 60 %"},
    {Condition::UnevenLight, 1, "uneven light to 20 %"},
    {Condition::LowContrast, 0.5, "low contrast 55 %"},
    {Condition::LowContrast, 0.9, "low contrast 19 %"},
    {Condition::Inverted, 0, "inverted"},
    {Condition::Mirrored, 0, "mirrored"},
    {Condition::Several, 0, "several: 2"},
    {Condition::Several, 1, "several: 4, turned ±10°"},
};

constexpr int HeldFrames = 30;
constexpr Linvar::VideoPixelFormat CameraFormat = Linvar::VideoPixelFormat::Format_NV12;

int framesPerSymbology()
{
    const char *value = std::getenv("LINVAR_DETECT_FRAMES");
    const int frames = value ? std::atoi(value) : 8;
    return frames > 0 ? frames : 8;
}

// The bare reader's hints for a scanner with options that searches every format: every format
// the scanner names, rather than the reader's "any", in one pass.
ZXing::DecodeHints bareHints(const Linvar::ScanOptions &options)
{
    ZXing::DecodeHints hints;
    hints.setFormats(Linvar::ZXingReader::toZXing(Linvar::Format::BarcodeFormats(QFlag(~0))))
        .setTryHarder(options.tryHarder)
        .setTryRotate(options.tryRotate)
        .setTryDownscale(options.tryDownscale)
        .setMaxNumberOfSymbols(uint8_t(options.maxSymbols));
    return hints;
}

// A read symbol as content and format, the same for every reader.
struct Read {
    QString content;
    Linvar::Format::BarcodeFormat format = Linvar::Format::NoFormat;
};
using Reads = std::vector<Read>;

Reads readsOf(const QList<ScanResult> &results)
{
    Reads reads;
    for (const ScanResult &result : results)
        reads.push_back({result.content().toString(), result.format()});
    return reads;
}

Linvar::ReaderImage viewOf(const QImage &grey)
{
    Linvar::ReaderImage image;
    image.firstRow = grey.constBits();
    image.width = grey.width();
    image.height = grey.height();
    image.rowStride = int(grey.bytesPerLine());
    return image;
}

Reads readBare(const QImage &grey, const ZXing::DecodeHints &hints)
{
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    Reads reads;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (result.isValid())
            reads.push_back({QString::fromStdString(result.text()), Linvar::ZXingReader::toFormat(result.format())});
    }
    return reads;
}

// One of the scanner's strategies alone, with full effort, on every frame.
Reads readStrategy(const QImage &grey, Linvar::ZXingReader::Strategy strategy, Linvar::ScanOptions options)
{
    static std::vector<uchar> scratch;
    options.stillImage = true;
    return readsOf(Linvar::ZXingReader::read(viewOf(grey), Linvar::Format::NoFormat, options, strategy, &scratch));
}

// The worker on the calling thread, given the frame as a camera delivers it. It keeps what it
// learnt from frame to frame, as a scanner in use does.
class WorkerReader
{
public:
    explicit WorkerReader(const Linvar::ScanOptions &options)
        : m_options(options)
    {
        QObject::connect(&m_worker, &Linvar::VideoScannerWorker::resultsReady,
                         [this](const QList<ScanResult> &results) { m_last = results; });
    }

    Reads read(const QVideoFrame &frame)
    {
        m_last.clear();
        Linvar::VideoScannerFrame scannerFrame(frame, false, Linvar::Format::NoFormat);
        scannerFrame.setOptions(m_options);
        m_worker.slotScanFrame(scannerFrame);
        return readsOf(m_last);
    }

private:
    Linvar::VideoScannerWorker m_worker;
    Linvar::ScanOptions m_options;
    QList<ScanResult> m_last;
};

// The scene's symbols that reads are.
std::set<int> matchOf(const Reads &reads, const Scene &scene)
{
    std::set<int> found;
    for (const Read &read : reads) {
        for (int i = 0; i < scene.symbols.size(); ++i) {
            const SymbolTruth &truth = scene.symbols[i];
            if (read.format == Linvar::ZXingReader::toFormat(readerFormat(truth.symbology))
                && read.content == truth.content)
                found.insert(i);
        }
    }
    return found;
}

struct Tally {
    int shown = 0;
    int read = 0;
    double rate() const { return shown ? 100.0 * read / shown : 0; }
};

// Symbols of one scene read by one method, in its first frame and over the held frames.
struct SceneReads {
    std::set<int> single;
    std::set<int> held;
};

template<typename ReadFrame>
SceneReads readScene(Parameters parameters, const Scene &first, ReadFrame readFrame)
{
    SceneReads reads;
    reads.single = matchOf(readFrame(first), first);
    reads.held = reads.single;
    for (int frame = 1; frame < HeldFrames && int(reads.held.size()) < first.symbols.size(); ++frame) {
        parameters.frame = frame;
        const std::set<int> found = matchOf(readFrame(make(parameters)), first);
        reads.held.insert(found.begin(), found.end());
    }
    return reads;
}

// What the scanner is set to for a case: several symbols are all asked for.
Linvar::ScanOptions optionsFor(const Case &detectCase)
{
    Linvar::ScanOptions options;
    if (detectCase.condition == Condition::Several)
        options.maxSymbols = 4;
    return options;
}

void detect(benchmark::State &state, Case detectCase)
{
    using Linvar::ZXingReader::Strategy;
    const int frames = framesPerSymbology();
    const Linvar::ScanOptions options = optionsFor(detectCase);
    const ZXing::DecodeHints hints = bareHints(options);
    Linvar::ScanOptions still = options;
    still.stillImage = true;
    WorkerReader worker(options);
    WorkerReader stillWorker(still);
    const std::pair<Strategy, const char *> strategies[] = {{Strategy::Plain, "plain"},
                                                            {Strategy::Inverted, "inverted"},
                                                            {Strategy::OtherBinarizer, "other binarizer"},
                                                            {Strategy::HalfSize, "half size"}};
    std::map<std::string, Tally> tallies;
    const std::string leftOut = qEnvironmentVariable("LINVAR_DETECT_LEAVE_OUT").toStdString();
    for (auto _ : state) {
        for (Symbology symbology : symbologies()) {
            const std::string name = symbologyName(symbology);
            if (name == leftOut)
                continue;
            for (int i = 0; i < frames; ++i) {
                Parameters p;
                p.condition = detectCase.condition;
                p.severity = detectCase.severity;
                p.symbology = symbology;
                p.seed = quint32(1000 + i);
                const Scene scene = make(p);
                const int shown = scene.symbols.size();
                const SceneReads bare =
                    readScene(p, scene, [&](const Scene &s) { return readBare(s.image, hints); });
                const SceneReads scanner =
                    readScene(p, scene, [&](const Scene &s) { return worker.read(s.videoFrame(CameraFormat)); });
                const std::set<int> stillRead = matchOf(stillWorker.read(scene.videoFrame(CameraFormat)), scene);
                // The strategies, each alone on every frame.
                size_t bestHeld = 0;
                for (const auto &[strategy, strategyName] : strategies) {
                    const SceneReads alone = readScene(p, scene, [&](const Scene &s) {
                        return readStrategy(s.image, strategy, options);
                    });
                    bestHeld = std::max(bestHeld, alone.held.size());
                    Tally &strategyTally = tallies[std::string(strategyName) + " alone held 30"];
                    strategyTally.shown += shown;
                    strategyTally.read += int(alone.held.size());
                }
                const std::pair<const char *, int> counts[] = {
                    {"zxing", int(bare.single.size())},
                    {"worker", int(scanner.single.size())},
                    {"worker still", int(stillRead.size())},
                    {"zxing held 30", int(bare.held.size())},
                    {"best strategy per scene held 30", int(bestHeld)},
                    {"worker held 30", int(scanner.held.size())},
                };
                for (const auto &[method, read] : counts) {
                    Tally &all = tallies[method];
                    all.shown += shown;
                    all.read += read;
                }
                // By symbology, the one symbol of its scene or the first of several.
                Tally &bareOne = tallies[name + "/zxing"];
                Tally &workerOne = tallies[name + "/worker still"];
                ++bareOne.shown;
                ++workerOne.shown;
                bareOne.read += bare.single.count(0) ? 1 : 0;
                workerOne.read += stillRead.count(0) ? 1 : 0;
            }
        }
    }
    double bestStrategy = 0;
    for (const auto &[strategy, strategyName] : strategies)
        bestStrategy = std::max(bestStrategy, tallies[std::string(strategyName) + " alone held 30"].rate());
    state.counters["best strategy held 30_reads"] = bestStrategy;
    for (const auto &[name, tally] : tallies)
        state.counters[name + "_reads"] = tally.rate();
    state.counters["symbols_shown"] = tallies["zxing"].shown;
}

double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A frame without a symbol, as a camera sees most of the time: the worker and the bare reader
// in turns on the same scenes, so that the machine's load slows both alike. The worker's time
// is the benchmark's, the reader's the counter zxing_seconds.
void noSymbol(benchmark::State &state, QSize size)
{
    std::vector<Scene> scenes;
    std::vector<QVideoFrame> frames;
    for (quint32 seed = 1; seed <= 8; ++seed) {
        Parameters p;
        p.condition = Condition::Noise;
        p.severity = 0.1;
        p.symbolCount = 0;
        p.seed = seed;
        p.size = size;
        scenes.push_back(make(p));
        frames.push_back(scenes.back().videoFrame(CameraFormat));
    }
    const Linvar::ScanOptions options;
    const ZXing::DecodeHints hints = bareHints(options);
    WorkerReader worker(options);
    double readerSeconds = 0;
    size_t next = 0;
    for (auto _ : state) {
        const size_t i = next++ % scenes.size();
        Reads found;
        const double workerSeconds = secondsOf([&] { found = worker.read(frames[i]); });
        readerSeconds += secondsOf([&] { benchmark::DoNotOptimize(readBare(scenes[i].image, hints)); });
        state.SetIterationTime(workerSeconds);
    }
    state.counters["zxing_seconds"] = benchmark::Counter(readerSeconds, benchmark::Counter::kAvgIterations);
}

void makeScene(benchmark::State &state, Condition condition)
{
    Parameters p;
    p.condition = condition;
    p.severity = 0.7;
    quint32 seed = 1;
    for (auto _ : state) {
        p.seed = seed++;
        p.symbology = symbologies()[int(seed % uint(symbologies().size()))];
        benchmark::DoNotOptimize(make(p));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    for (const Case &detectCase : Cases) {
        // One pass over deterministic scenes: repeating it would give the same counts.
        benchmark::RegisterBenchmark((std::string("Detect/") + detectCase.name + "/reads").c_str(), detect, detectCase)
            ->Iterations(1)
            ->Repetitions(1)
            ->Unit(benchmark::kSecond);
    }
    for (const QSize &size : {QSize(640, 480), QSize(1280, 720)}) {
        const std::string name =
            "Detect/no symbol " + std::to_string(size.width()) + 'x' + std::to_string(size.height());
        benchmark::RegisterBenchmark((name + "/worker").c_str(), noSymbol, size)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    for (Condition condition : conditions())
        benchmark::RegisterBenchmark((std::string("Scene/") + conditionName(condition) + "/make").c_str(),
                                     makeScene, condition)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
