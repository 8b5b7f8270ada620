// SPDX-License-Identifier: BSD-3-Clause
#include "videoplayback.h"
#include "videoscan.h"
#ifdef LINVAR_TOOL_VIDEO_DECODER
#include "videodecoding.h"
#endif

#include "videoscanner.h"

#include <QMediaPlayer>
#include <QVideoSink>

using namespace Linvar;

int scanVideo(const QString &fileName, Format::BarcodeFormats formats, bool json, bool realtime)
{
    VideoScanner scanner;
    scanner.setFormats(formats);
    QVideoSink sink;
    scanner.setVideoSink(&sink);
#ifdef LINVAR_TOOL_VIDEO_DECODER
    if (!realtime) {
        // Into the sink the scanner reads, as a player's frames arrive.
        const int exitCode = VideoDecoding::run(
            scanner, [&](QVideoFrame &frame) { sink.setVideoFrame(frame); }, fileName, json);
        scanner.setVideoSink(nullptr);
        return exitCode;
    }
#endif
    // No audio output: a clip's sound is not needed, and without a sound device some backends
    // stall.
    QMediaPlayer player;
    player.setVideoSink(&sink);

    return VideoPlayback::run({scanner, player,
                               [&] {
                                   player.stop();
                                   scanner.setVideoSink(nullptr);
                               },
                               realtime},
                              fileName, json);
}
