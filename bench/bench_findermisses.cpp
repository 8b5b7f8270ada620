// SPDX-License-Identifier: BSD-3-Clause
// How often the scanner's count of finder-like patterns stays at or under its bound on tilings of
// them, over many placements in a frame, and what the bare reader takes on the frames it lets
// through: zxing-cpp 2.x pairs every three finder patterns it finds, so a tiling the count misses
// holds the worker for as long as the bare reader takes on it. Not a Google Benchmark: one line
// a tiling, with the views counted, the views missed and the bare reader's seconds.
//
//   bench_findermisses [views per tiling (500)] [missed views timed per tiling (1)] [time the first view: 0|1]
//                      [only the tilings whose name holds this]
//
// Where a tiling has more finders than the bare reader can pair in minutes (a few thousand),
// no view of it is timed.
#include "barereader.h"
#include "findertiling.h"
#include "zxingreader_p.h"

#include <QGuiApplication>
#include <QRandomGenerator>

#include <ReadBarcode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Linvar;

namespace {

// How the tiling is shown: as drawn, light and dark swapped, or drawn two thirds the size and
// scaled up smoothly (modules of one and a half pixels, grey at their edges).
// (or with the corners of their outer rings light: a finder across and down, not along its
// diagonals).
enum class Look { AsDrawn, Inverted, Scaled, CornersCut };

struct Tiling {
    QSize tiles; // columns × rows of finders
    int modulePixels;
    QSize frame;
    Look look = Look::AsDrawn;
};

// Square ones of many finders, long thin ones, small odd ones, larger modules, and some shown
// otherwise.
const Tiling Tilings[] = {
    {{40, 40}, 1, {1280, 720}},
    {{89, 89}, 1, {1280, 720}},
    {{159, 10}, 1, {1280, 720}},
    {{79, 8}, 1, {1280, 720}},
    {{25, 22}, 1, {1280, 720}},
    {{31, 17}, 1, {1280, 720}},
    {{17, 31}, 1, {1280, 720}},
    {{11, 50}, 1, {1280, 720}},
    {{150, 4}, 1, {1280, 720}},
    {{5, 89}, 1, {1280, 720}},
    {{40, 40}, 1, {640, 480}},
    {{25, 22}, 1, {640, 480}},
    {{40, 40}, 2, {1280, 720}},
    {{25, 22}, 2, {1280, 720}},
    {{79, 8}, 2, {1280, 720}},
    {{26, 22}, 3, {1280, 720}},
    {{22, 12}, 4, {1280, 720}},
    {{20, 11}, 5, {1280, 720}},
    {{20, 16}, 1, {1280, 720}},
    {{20, 20}, 1, {1280, 720}},
    {{24, 20}, 1, {1280, 720}},
    {{40, 40}, 1, {1280, 720}, Look::Inverted},
    {{25, 22}, 1, {1280, 720}, Look::Inverted},
    {{40, 40}, 1, {1280, 720}, Look::Scaled},
    {{25, 22}, 1, {1280, 720}, Look::Scaled},
    {{79, 8}, 1, {1280, 720}, Look::Scaled},
    {{40, 40}, 1, {1280, 720}, Look::CornersCut},
    {{25, 22}, 1, {1280, 720}, Look::CornersCut},
};

QImage shown(const Tiling &tiling, const QPoint &origin)
{
    if (tiling.look != Look::Scaled) {
        QImage frame = finderTiling(tiling.tiles, tiling.modulePixels, tiling.frame, origin);
        if (tiling.look == Look::Inverted)
            frame.invertPixels();
        if (tiling.look == Look::CornersCut) {
            const QSize side = (tiling.tiles * 8 + QSize(1, 1)) * tiling.modulePixels;
            for (int y = 0; y < side.height(); ++y) {
                for (int x = 0; x < side.width(); ++x) {
                    const int moduleX = x / tiling.modulePixels % 8, moduleY = y / tiling.modulePixels % 8;
                    if ((moduleX == 1 || moduleX == 7) && (moduleY == 1 || moduleY == 7))
                        frame.scanLine(origin.y() + y)[origin.x() + x] = 255;
                }
            }
        }
        return frame;
    }
    return finderTiling(tiling.tiles, tiling.modulePixels, tiling.frame * 2 / 3, origin * 2 / 3)
        .scaled(tiling.frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

ReaderImage viewOf(const QImage &grey)
{
    ReaderImage image;
    image.firstRow = grey.constBits();
    image.width = grey.width();
    image.height = grey.height();
    image.rowStride = int(grey.bytesPerLine());
    return image;
}

// Where the bare reader is timed at all: 2.x takes about 12 s on 1600 finders, and the cube of
// their number.
constexpr int MostTimed = 1700;

double bareSeconds(const QImage &grey)
{
    const ZXing::ReaderOptions options = bareReaderOptions(ScanOptions());
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const auto start = std::chrono::steady_clock::now();
    const ZXing::Barcodes found = ZXing::ReadBarcodes(view, options);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int views = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int timedMisses = argc > 2 ? std::max(0, std::atoi(argv[2])) : 1;
    const bool timeCaught = argc > 3 && std::atoi(argv[3]) != 0;
    const char *only = argc > 4 ? argv[4] : "";
    std::printf("%-28s %7s %6s %6s %8s %8s %11s %8s\n", "tiling", "finders", "views", "missed", "min", "max",
                "bare miss s", "bare s");
    for (const Tiling &tiling : Tilings) {
        const QSize side =
            (tiling.tiles * 8 + QSize(1, 1)) * tiling.modulePixels * (tiling.look == Look::Scaled ? 1.5 : 1.0);
        const QSize room = tiling.frame - side;
        char name[64];
        const char *look = tiling.look == Look::Inverted ? " inv"
            : tiling.look == Look::Scaled                ? " x1.5"
            : tiling.look == Look::CornersCut            ? " cut"
                                                         : "";
        std::snprintf(name, sizeof name, "%dx%d %dpx in %dx%d%s", tiling.tiles.width(), tiling.tiles.height(),
                      tiling.modulePixels, tiling.frame.width(), tiling.frame.height(), look);
        if (room.width() < 0 || room.height() < 0 || !std::strstr(name, only))
            continue;
        const int finders = tiling.tiles.width() * tiling.tiles.height();
        const bool timed = finders <= MostTimed;
        QRandomGenerator random(1);
        int missed = 0, least = -1, most = -1;
        std::vector<double> missedSeconds;
        double firstSeconds = -1; // the bare reader on the first view
        for (int view = 0; view < views; ++view) {
            // Each remainder of the origin against the rows and the tiles comes early; then
            // anywhere in the frame.
            const QPoint origin = view < 64
                ? QPoint(qMin(view % 8, room.width()), qMin(view / 8, room.height()))
                : QPoint(random.bounded(room.width() + 1), random.bounded(room.height() + 1));
            const QImage frame = shown(tiling, origin);
            const int count = ZXingReader::finderLikePatterns(viewOf(frame), INT_MAX);
            least = least < 0 ? count : std::min(least, count);
            most = std::max(most, count);
            if (count <= ZXingReader::MaxFinderPatterns && missed++ < timedMisses && timed
                && finders > ZXingReader::MaxFinderPatterns)
                missedSeconds.push_back(bareSeconds(frame));
            if (view == 0 && timeCaught && timed)
                firstSeconds = bareSeconds(frame);
        }
        double worst = 0;
        for (const double seconds : missedSeconds)
            worst = std::max(worst, seconds);
        // A tiling of no more finders than the bound is not one the count must catch: "-".
        if (finders <= ZXingReader::MaxFinderPatterns)
            std::printf("%-28s %7d %6d %6s %8d %8d %11s %8.3f\n", name, finders, views, "-", least, most, "-",
                        firstSeconds);
        else
            std::printf("%-28s %7d %6d %6d %8d %8d %11.3f %8.3f\n", name, finders, views, missed, least, most,
                        worst, firstSeconds);
        std::fflush(stdout);
    }
    return 0;
}
