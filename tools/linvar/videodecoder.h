// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_VIDEODECODER_H
#define LINVAR_TOOL_VIDEODECODER_H

#include <QString>
#include <QVideoFrame>

#include <memory>

class VideoDecoderPrivate;

// The video frames of a file, in order, decoded by a GStreamer pipeline as fast as it can and
// no faster than they are taken: the decoder waits for the caller, so no frame is lost. Each
// frame is the picture's luminance as a Y8 frame in memory, with the start time the stream
// gives it (microseconds, -1 when it has none).
class VideoDecoder
{
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    // Starts decoding fileName; false, with errorString(), when it cannot even start.
    bool open(const QString &fileName);
    // The next frame, waiting for it to be decoded; an invalid frame once the stream has ended
    // or failed (errorString() then says why).
    QVideoFrame nextFrame();
    // Why decoding stopped early; empty when the stream was read to its end.
    QString errorString() const;

private:
    const std::unique_ptr<VideoDecoderPrivate> d;
};

#endif
