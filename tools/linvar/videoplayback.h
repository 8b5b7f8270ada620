// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_VIDEOPLAYBACK_H
#define LINVAR_TOOL_VIDEOPLAYBACK_H

#include <QString>
#include <QtGlobal>

#include <functional>

class QMediaPlayer;

namespace Linvar {
class VideoScanner;
}

// The part of `linvar scan --video` both Qt versions share: printing the results and playing to
// the end. How frames get from the player to the scanner is in videoscan_qt5.cpp and
// videoscan_qt6.cpp; each result says which frame it came from (ScanResult::frameTime()).
namespace VideoPlayback {

struct Session {
    Linvar::VideoScanner &scanner; // fed by the player
    QMediaPlayer &player;
    // Run once playing is over, before the player's error is read; may be empty.
    std::function<void()> finished;
    bool realtime = false; // play at the clip's own pace
};

// Prints every new result of scanner from now on, each with its frame's time, and sets *found
// once one has content; found outlives scanner's results.
void printResults(Linvar::VideoScanner &scanner, bool json, bool *found);

// Plays fileName through session and prints every new result; the exit code of scanVideo().
int run(const Session &session, const QString &fileName, bool json);

} // namespace VideoPlayback

#endif
