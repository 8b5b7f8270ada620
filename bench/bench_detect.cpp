// What the scanner reads in camera-like scenes, against the bare reader with the hints the
// worker passes it: for every condition and severity, seeded scenes of each symbology, read
// in one frame and held in front of the camera for 30 frames (read when any of them is). Also
// what a frame without a symbol costs each, and what making a scene costs.
//
// Names: Detect/<condition> <severity>/reads, with read rates as counters <method>_reads (all
// symbologies) and <symbology>/<method>_reads (one frame); Detect/no symbol <size>/worker with
// the reader's time as zxing_seconds; Scene/<condition>/make.
//
// LINVAR_DETECT_FRAMES sets the scenes per symbology and condition (default 8); the brief CI
// run takes one.
#include "videoscannerworker.h"
#include "zxingreader_p.h"

#include "camerascene.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <ReadBarcode.h>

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
constexpr QVideoFrame::PixelFormat CameraFormat = QVideoFrame::Format_NV12;

int framesPerSymbology()
{
    const char *value = std::getenv("LINVAR_DETECT_FRAMES");
    const int frames = value ? std::atoi(value) : 8;
    return frames > 0 ? frames : 8;
}

// What the worker passes for a scanner that searches every format (videoscannerworker.cpp):
// every format the scanner names, rather than the reader's "any".
ZXing::DecodeHints workerHints()
{
    ZXing::DecodeHints hints;
    hints.setFormats(Linvar::ZXingReader::toZXing(Linvar::Format::BarcodeFormats(QFlag(~0))));
    return hints;
}

// A read symbol as content and format, the same for both readers.
struct Read {
    QString content;
    Linvar::Format::BarcodeFormat format = Linvar::Format::NoFormat;
};

Read readBare(const QImage &grey, const ZXing::DecodeHints &hints)
{
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    return {QString::fromStdString(result.text()), Linvar::ZXingReader::toFormat(result.format())};
}

// The worker on the calling thread, given the frame as a camera delivers it.
class WorkerReader
{
public:
    WorkerReader()
    {
        QObject::connect(&m_worker, &Linvar::VideoScannerWorker::result, [this](const ScanResult &r) { m_last = r; });
    }

    Read read(const QVideoFrame &frame)
    {
        m_last = ScanResult();
        m_worker.slotScanFrame(Linvar::VideoScannerFrame(frame, false, Linvar::Format::NoFormat));
        if (!m_last.hasContent())
            return {};
        return {m_last.content().toString(), m_last.format()};
    }

private:
    Linvar::VideoScannerWorker m_worker;
    ScanResult m_last;
};

// The index of the scene's symbol that read is, or -1.
int matchOf(const Read &read, const Scene &scene)
{
    for (int i = 0; i < scene.symbols.size(); ++i) {
        const SymbolTruth &truth = scene.symbols[i];
        if (read.format == Linvar::ZXingReader::toFormat(readerFormat(truth.symbology)) && read.content == truth.content)
            return i;
    }
    return -1;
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
    const int found = matchOf(readFrame(first), first);
    if (found >= 0)
        reads.single.insert(found);
    reads.held = reads.single;
    for (int frame = 1; frame < HeldFrames && int(reads.held.size()) < first.symbols.size(); ++frame) {
        parameters.frame = frame;
        const int heldFound = matchOf(readFrame(make(parameters)), first);
        if (heldFound >= 0)
            reads.held.insert(heldFound);
    }
    return reads;
}

void detect(benchmark::State &state, Case detectCase)
{
    const int frames = framesPerSymbology();
    const ZXing::DecodeHints hints = workerHints();
    WorkerReader worker;
    std::map<std::string, Tally> tallies;
    for (auto _ : state) {
        for (Symbology symbology : symbologies()) {
            const std::string name = symbologyName(symbology);
            for (int i = 0; i < frames; ++i) {
                Parameters p;
                p.condition = detectCase.condition;
                p.severity = detectCase.severity;
                p.symbology = symbology;
                p.seed = quint32(1000 + i);
                const Scene scene = make(p);
                const int shown = scene.symbols.size();
                const SceneReads bare = readScene(p, scene, [&](const Scene &s) { return readBare(s.image, hints); });
                const SceneReads scanner =
                    readScene(p, scene, [&](const Scene &s) { return worker.read(s.videoFrame(CameraFormat)); });
                const std::pair<const char *, int> counts[] = {
                    {"zxing", int(bare.single.size())},
                    {"worker", int(scanner.single.size())},
                    {"zxing held 30", int(bare.held.size())},
                    {"worker held 30", int(scanner.held.size())},
                };
                for (const auto &[method, read] : counts) {
                    Tally &all = tallies[method];
                    all.shown += shown;
                    all.read += read;
                }
                // By symbology, the one symbol of its scene or the first of several.
                Tally &bareOne = tallies[name + "/zxing"];
                Tally &workerOne = tallies[name + "/worker"];
                ++bareOne.shown;
                ++workerOne.shown;
                bareOne.read += bare.single.count(0) ? 1 : 0;
                workerOne.read += scanner.single.count(0) ? 1 : 0;
            }
        }
    }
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
    const ZXing::DecodeHints hints = workerHints();
    WorkerReader worker;
    double readerSeconds = 0;
    size_t next = 0;
    for (auto _ : state) {
        const size_t i = next++ % scenes.size();
        Read found;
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
        const std::string name = "Detect/no symbol " + std::to_string(size.width()) + 'x' + std::to_string(size.height());
        benchmark::RegisterBenchmark((name + "/worker").c_str(), noSymbol, size)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    for (Condition condition : conditions())
        benchmark::RegisterBenchmark((std::string("Scene/") + conditionName(condition) + "/make").c_str(), makeScene,
                                     condition)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
