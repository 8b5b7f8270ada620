// SPDX-License-Identifier: BSD-3-Clause
// What the scanner reads in camera-like scenes, against the bare reader with the same options:
// for every condition and severity, seeded scenes of each symbology, read in one frame (as a
// video frame and as a still image) and held in front of the camera for 30 frames (read when
// any of them is), and, for comparison, each of the scanner's reading strategies alone on every
// held frame: the best of them over the condition's scenes, and, as a bound no single strategy
// reaches, the best of them on each scene. Also what a frame without a symbol costs each, and
// what making a scene costs.
//
// A misread is a result that is none of the scene's symbols (another format, or content that is
// not the symbol's): a scanner that reads more but misreads more is no better.
//
// Names: Detect/<condition> <severity>/reads, with read rates as counters <method>_reads (all
// symbologies) and <symbology>/<method>_reads (one frame), and the number of misreads as
// <method>_misreads; Detect/no symbol <size>/worker with the reader's time as zxing_seconds;
// Detect/hostile <frame>/worker, the same for frames made to keep a reader busy;
// Scene/<condition>/make. Scenes of several symbols ask for up to four symbols a frame, from
// both readers.
//
// LINVAR_DETECT_FRAMES sets the scenes per symbology and condition (default 8); the brief CI
// run takes one. LINVAR_DETECT_LEAVE_OUT names a symbology left out. LINVAR_DETECT_SHOW_MISREADS
// lists every misread on the standard error, with the scene to make it again and, for the
// scanner's, the strategies that make it alone on that frame.
#include "abstractbarcode.h"
#include "barcodefactory.h"
#include "videoscannerworker.h"
#include "videoscannerworker_p.h"
#include "zxingformats_p.h"
#include "zxingreader_p.h"

#include "barereader.h"
#include "camerascene.h"
#include "findertiling.h"
#include "framebuilder.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <ReadBarcode.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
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

Reads readBare(const QImage &grey, const ZXing::ReaderOptions &options)
{
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    Reads reads;
    for (const ZXing::Barcode &found : ZXing::ReadBarcodes(view, options)) {
        if (found.isValid())
            reads.push_back({QString::fromStdString(found.text()), Linvar::ZXingReader::toFormat(found.format())});
    }
    return reads;
}

// One of the scanner's strategies alone, with full effort, on every frame.
Reads readStrategy(const QImage &grey, Linvar::ZXingReader::Strategy strategy, Linvar::ScanOptions options)
{
    options.stillImage = true;
    return readsOf(Linvar::ZXingReader::read(viewOf(grey), Linvar::Format::NoFormat, options, strategy));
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

// The scene's symbols that reads are, and how many of the reads are none of them.
struct Match {
    std::set<int> found;
    int misreads = 0;
};

Match matchOf(const Reads &reads, const Scene &scene)
{
    Match match;
    for (const Read &read : reads) {
        bool known = false;
        for (int i = 0; i < scene.symbols.size(); ++i) {
            const SymbolTruth &truth = scene.symbols[i];
            if (read.format == Linvar::ZXingReader::toFormat(readerFormat(truth.symbology))
                && read.content == truth.content) {
                match.found.insert(i);
                known = true;
            }
        }
        if (!known)
            ++match.misreads;
    }
    return match;
}

struct Tally {
    int shown = 0;
    int read = 0;
    int misreads = 0;
    double rate() const { return shown ? 100.0 * read / shown : 0; }
};

// Symbols of one scene read by one method, in its first frame and over the held frames, and
// its misreads in each: the held frames end once every symbol is read, as a scanner in use is
// put away then.
struct SceneReads {
    std::set<int> single;
    std::set<int> held;
    int singleMisreads = 0;
    int heldMisreads = 0;
};

const std::pair<Linvar::ZXingReader::Strategy, const char *> Strategies[] = {
    {Linvar::ZXingReader::Strategy::Plain, "plain"},
    {Linvar::ZXingReader::Strategy::Inverted, "inverted"},
    {Linvar::ZXingReader::Strategy::OtherBinarizer, "other binarizer"},
    {Linvar::ZXingReader::Strategy::HalfSize, "half size"}};

// What a method read that none of the scene's symbols is, when asked to list them.
void showMisreads(const char *method, const Parameters &parameters, const Scene &scene, const Reads &reads,
                  const Linvar::ScanOptions &options)
{
    static const bool show = qEnvironmentVariableIsSet("LINVAR_DETECT_SHOW_MISREADS");
    if (!show)
        return;
    QStringList shown;
    for (const SymbolTruth &truth : scene.symbols)
        shown << QLatin1Char('"') + truth.content + QLatin1Char('"');
    for (const Read &read : reads) {
        if (!matchOf({read}, scene).misreads)
            continue;
        QStringList alone;
        if (std::string(method).rfind("worker", 0) == 0) {
            for (const auto &[strategy, strategyName] : Strategies) {
                for (const Read &other : readStrategy(scene.image, strategy, options)) {
                    if (other.format == read.format && other.content == read.content)
                        alone << QLatin1String(strategyName);
                }
            }
        }
        std::fprintf(stderr, "misread: %s %.2f, %s, seed %u, frame %d, by %s: %s \"%s\" (shown %s)%s%s\n",
                     conditionName(parameters.condition), parameters.severity, symbologyName(parameters.symbology),
                     parameters.seed, parameters.frame, method, qPrintable(Linvar::Format::name(read.format)),
                     qPrintable(read.content), qPrintable(shown.join(QLatin1String(", "))),
                     alone.isEmpty() ? "" : "; alone by ", qPrintable(alone.join(QLatin1String(", "))));
    }
}

template<typename ReadFrame>
SceneReads readScene(const char *method, Parameters parameters, const Scene &first,
                     const Linvar::ScanOptions &options, ReadFrame readFrame)
{
    const auto readAndShow = [&](const Scene &scene) {
        const Reads reads = readFrame(scene);
        showMisreads(method, parameters, scene, reads, options);
        return reads;
    };
    SceneReads reads;
    const Match firstMatch = matchOf(readAndShow(first), first);
    reads.single = firstMatch.found;
    reads.held = reads.single;
    reads.singleMisreads = reads.heldMisreads = firstMatch.misreads;
    for (int frame = 1; frame < HeldFrames && int(reads.held.size()) < first.symbols.size(); ++frame) {
        parameters.frame = frame;
        const Match match = matchOf(readAndShow(make(parameters)), first);
        reads.held.insert(match.found.begin(), match.found.end());
        reads.heldMisreads += match.misreads;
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
    const int frames = framesPerSymbology();
    const Linvar::ScanOptions options = optionsFor(detectCase);
    const ZXing::ReaderOptions bare = bareReaderOptions(options);
    Linvar::ScanOptions still = options;
    still.stillImage = true;
    WorkerReader worker(options);
    WorkerReader stillWorker(still);
    std::map<std::string, Tally> tallies;
    size_t mostBareReads = 0; // in one frame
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
                const SceneReads bareReads = readScene("zxing", p, scene, options, [&](const Scene &s) {
                    Reads reads = readBare(s.image, bare);
                    mostBareReads = std::max(mostBareReads, reads.size());
                    return reads;
                });
                const SceneReads scanner = readScene("worker", p, scene, options, [&](const Scene &s) {
                    return worker.read(s.videoFrame(CameraFormat));
                });
                const Reads stillReads = stillWorker.read(scene.videoFrame(CameraFormat));
                showMisreads("worker still", p, scene, stillReads, options);
                const Match still = matchOf(stillReads, scene);
                const std::set<int> &stillRead = still.found;
                // The strategies, each alone on every frame.
                size_t bestHeld = 0;
                for (const auto &[strategy, strategyName] : Strategies) {
                    const SceneReads alone = readScene(strategyName, p, scene, options, [&](const Scene &s) {
                        return readStrategy(s.image, strategy, options);
                    });
                    bestHeld = std::max(bestHeld, alone.held.size());
                    Tally &strategyTally = tallies[std::string(strategyName) + " alone held 30"];
                    strategyTally.shown += shown;
                    strategyTally.read += int(alone.held.size());
                    strategyTally.misreads += alone.heldMisreads;
                }
                struct Count {
                    const char *method;
                    int read;
                    int misreads;
                };
                const Count counts[] = {
                    {"zxing", int(bareReads.single.size()), bareReads.singleMisreads},
                    {"worker", int(scanner.single.size()), scanner.singleMisreads},
                    {"worker still", int(stillRead.size()), still.misreads},
                    {"zxing held 30", int(bareReads.held.size()), bareReads.heldMisreads},
                    {"best strategy per scene held 30", int(bestHeld), 0},
                    {"worker held 30", int(scanner.held.size()), scanner.heldMisreads},
                };
                for (const Count &count : counts) {
                    Tally &all = tallies[count.method];
                    all.shown += shown;
                    all.read += count.read;
                    all.misreads += count.misreads;
                }
                // By symbology, the one symbol of its scene or the first of several.
                Tally &bareOne = tallies[name + "/zxing"];
                Tally &workerOne = tallies[name + "/worker still"];
                ++bareOne.shown;
                ++workerOne.shown;
                bareOne.read += bareReads.single.count(0) ? 1 : 0;
                workerOne.read += stillRead.count(0) ? 1 : 0;
            }
        }
    }
    double bestStrategy = 0;
    for (const auto &[strategy, strategyName] : Strategies)
        bestStrategy = std::max(bestStrategy, tallies[std::string(strategyName) + " alone held 30"].rate());
    state.counters["best strategy held 30_reads"] = bestStrategy;
    for (const auto &[name, tally] : tallies) {
        state.counters[name + "_reads"] = tally.rate();
        // Per symbology only what is read; the best per scene is a bound, not a reader.
        if (name.find('/') == std::string::npos && name != "best strategy per scene held 30")
            state.counters[name + "_misreads"] = tally.misreads;
    }
    state.counters["symbols_shown"] = tallies["zxing"].shown;
    // Upright, sharp scenes check the bench itself: every reader here has read all of them
    // within the held frames and misread none, so anything else is a fault in what is measured.
    if (detectCase.condition == Condition::Plain) {
        for (const char *method : {"zxing held 30", "worker held 30"}) {
            const Tally &tally = tallies[method];
            if (tally.read != tally.shown || tally.misreads)
                state.SkipWithError((std::string(method) + " missed or misread an upright, sharp symbol").c_str());
        }
    }
    // Asked for several symbols, as the scanner is, the bare reader gives several.
    if (options.maxSymbols > 1 && mostBareReads < 2)
        state.SkipWithError("the bare reader never gave more than one symbol a frame");
    // The bare reader has the reader's own inverted look, as the scanner's plain view has it.
    if (detectCase.condition == Condition::Inverted) {
        for (Symbology symbology : {Symbology::QRCode, Symbology::DataMatrix, Symbology::Aztec}) {
            const Tally &tally = tallies[std::string(symbologyName(symbology)) + "/zxing"];
            if (tally.read != tally.shown)
                state.SkipWithError((std::string("the bare reader missed a light-on-dark ")
                                     + symbologyName(symbology) + ", which the reader inverts by itself")
                                        .c_str());
        }
    }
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
    const ZXing::ReaderOptions bare = bareReaderOptions(options);
    WorkerReader worker(options);
    double readerSeconds = 0;
    size_t next = 0;
    for (auto _ : state) {
        const size_t i = next++ % scenes.size();
        Reads found;
        const double workerSeconds = secondsOf([&] { found = worker.read(frames[i]); });
        readerSeconds += secondsOf([&] { benchmark::DoNotOptimize(readBare(scenes[i].image, bare)); });
        state.SetIterationTime(workerSeconds);
    }
    state.counters["zxing_seconds"] = benchmark::Counter(readerSeconds, benchmark::Counter::kAvgIterations);
}

// Whether the tiling's finders are a QR Code symbol's, as the library draws one at a pixel a
// module: otherwise the hostile frames would time something else.
bool finderAsDrawn(const QImage &tiling)
{
    const std::unique_ptr<Linvar::AbstractBarcode> qr(Linvar::createBarcode(Linvar::TypeQRCode));
    qr->setData(QStringLiteral("finder"));
    const QImage symbol = qr->toImage(qr->trueMinimumSize()).convertToFormat(QImage::Format_Grayscale8);
    // The symbol's first dark pixel, down its diagonal, is its top-left finder's corner.
    int corner = 0;
    while (corner < symbol.width() && corner < symbol.height() && symbol.constScanLine(corner)[corner] >= 128)
        ++corner;
    // A finder is 7 modules, with its light separator on the inner sides.
    const QImage drawn = symbol.copy(corner, corner, 8, 8);
    return !drawn.isNull() && tiling.copy(1, 1, 8, 8) == drawn;
}

struct Hostile {
    int tiles;
    int modulePixels;
    QSize size;
    bool bare; // whether the bare reader is timed too: where it tries every triple, it takes hours
};

// A frame made to keep a reader busy, as a video frame: the worker and the bare reader in turns,
// as for frames without a symbol. Neither may find a symbol in it.
void hostile(benchmark::State &state, Hostile frameMade)
{
    const QImage image = finderTiling(frameMade.tiles, frameMade.modulePixels, frameMade.size);
    if (!finderAsDrawn(finderTiling(1, 1, QSize(9, 9)))) {
        state.SkipWithError("the tiles are not a QR Code symbol's finder patterns");
        return;
    }
    const QVideoFrame frame = FrameBuilder::makeFrame(image, CameraFormat);
    const Linvar::ScanOptions options;
    const ZXing::ReaderOptions bare = bareReaderOptions(options);
    WorkerReader worker(options);
    double readerSeconds = 0;
    for (auto _ : state) {
        Reads workerReads, bareReads;
        state.SetIterationTime(secondsOf([&] { workerReads = worker.read(frame); }));
        if (frameMade.bare)
            readerSeconds += secondsOf([&] { bareReads = readBare(image, bare); });
        if (!workerReads.empty() || !bareReads.empty()) {
            state.SkipWithError("a symbol was read in a tiling of finder patterns");
            return;
        }
    }
    if (frameMade.bare)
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
    // The last fills a 1280x720 frame's height with 7921 finders.
    const Hostile hostileFrames[] = {{20, 1, {640, 480}, true},
                                     {40, 1, {640, 480}, true},
                                     {40, 2, {1280, 720}, true},
                                     {89, 1, {1280, 720}, ZXING_VERSION_MAJOR >= 3}};
    for (const Hostile &frameMade : hostileFrames) {
        const std::string name = "Detect/hostile finder tiling " + std::to_string(frameMade.tiles) + "x"
            + std::to_string(frameMade.tiles) + ", " + std::to_string(frameMade.modulePixels) + " px a module/worker";
        // A few reads and one repetition: where a reader tries every triple of finders, one
        // read takes seconds, and a fixed time of the worker's (which is bounded) minutes.
        benchmark::RegisterBenchmark(name.c_str(), hostile, frameMade)
            ->UseManualTime()
            ->Iterations(3)
            ->Repetitions(1)
            ->Unit(benchmark::kMillisecond);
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
