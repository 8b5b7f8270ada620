// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_VIDEODECODING_H
#define LINVAR_TOOL_VIDEODECODING_H

#include <QString>
#include <QVideoFrame>

#include <functional>

namespace Linvar {
class VideoScanner;
}

// `linvar scan --video` without a player: the clip is decoded as fast as the scanner reads it
// (videodecoder.h) and every frame goes through the scanner's own front, one at a time, so
// that its results, confirmations across frames included, are those the player's frames
// would give, with none dropped for being early.
namespace VideoDecoding {

// Hands one frame to the scanner as the Qt version's video pipeline would.
using Offer = std::function<void(QVideoFrame &frame)>;

// Scans every frame of fileName through offer and prints every new result; the exit code of
// scanVideo().
int run(Linvar::VideoScanner &scanner, const Offer &offer, const QString &fileName, bool json);

} // namespace VideoDecoding

#endif
