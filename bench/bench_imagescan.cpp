// SPDX-License-Identifier: BSD-3-Clause
// How the still-image API scales with threads: a batch of camera-like photos (every condition
// and symbology of tests/support/camerascene, 640x480) scanned through ImageScanner::scanAsync on
// a pool of N threads, N from 1 to the machine's cores. With the work spread evenly the batch
// takes about 1/N of one thread's time; the counter speedup_bound is the batch's longest scan
// against its total, the most that any number of threads can give.
//
// Names: ImageScan/threads:N, in real time, with photos_per_second and symbols (found in the
// batch, the same on every N). LINVAR_IMAGESCAN_PHOTOS sets the batch (default 200); the brief
// CI run takes fewer.
#include "imagescanner.h"

#include "camerascene.h"

#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

using namespace CameraScene;

namespace {

const QList<QImage> &photos()
{
    static const QList<QImage> batch = [] {
        const int count = qMax(1,
                               qEnvironmentVariableIntValue("LINVAR_IMAGESCAN_PHOTOS") > 0
                                   ? qEnvironmentVariableIntValue("LINVAR_IMAGESCAN_PHOTOS")
                                   : 200);
        QList<QImage> images;
        for (int i = 0; images.size() < count; ++i) {
            Parameters parameters;
            parameters.condition = conditions().at(i % conditions().size());
            parameters.symbology = symbologies().at((i / conditions().size()) % symbologies().size());
            parameters.severity = 0.3;
            parameters.seed = quint32(i + 1);
            images << make(parameters).image;
        }
        return images;
    }();
    return batch;
}

void ImageScan(benchmark::State &state)
{
    const QList<QImage> &batch = photos();
    QThreadPool pool;
    pool.setMaxThreadCount(int(state.range(0)));
    int symbols = 0;
    for (auto _ : state) {
        QList<QFuture<QList<Linvar::ScanResult>>> scans;
        for (const QImage &image : batch)
            scans << Linvar::ImageScanner::scanAsync(image, {}, Linvar::ImageScanner::stillImageOptions(), &pool);
        symbols = 0;
        for (QFuture<QList<Linvar::ScanResult>> &scan : scans)
            symbols += scan.result().size();
    }
    state.counters["photos_per_second"] =
        benchmark::Counter(double(batch.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["symbols"] = symbols;
}

// The longest single scan against the whole batch on one thread, measured once.
void SpeedupBound(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    double longest = 0, total = 0;
    for (auto _ : state) {
        longest = total = 0;
        for (const QImage &image : photos()) {
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(Linvar::ImageScanner::scan(image));
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            longest = std::max(longest, seconds);
            total += seconds;
        }
    }
    state.counters["speedup_bound"] = longest > 0 ? total / longest : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int cores = qMax(1, QThread::idealThreadCount());
    benchmark::internal::Benchmark *scaling = benchmark::RegisterBenchmark("ImageScan", ImageScan);
    for (int threads = 1; threads < cores; threads *= 2)
        scaling->Arg(threads);
    scaling->Arg(cores)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ImageScan/speedup bound", SpeedupBound)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
