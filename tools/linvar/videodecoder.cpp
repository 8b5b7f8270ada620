// SPDX-License-Identifier: BSD-3-Clause
#include "videodecoder.h"

#include <QFileInfo>
#include <QSize>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QVideoFrameFormat>
#endif

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace {

// How long one wait for a sample lasts before the bus is looked at again: an error upstream
// ends the stream without an end-of-stream for the sink.
constexpr GstClockTime PollInterval = 50 * GST_MSECOND;

// Formats whose first plane is the picture's luminance, one byte a pixel: what the decoder gives
// passes through unconverted when it is one of them, and the scanner reads only that plane.
// Grey first, for the decoders whose output has to be converted anyway.
constexpr char LuminanceCaps[] =
    "video/x-raw, format=(string){ GRAY8, I420, YV12, NV12, NV21, Y42B, Y444, Y41B }";

// Decoded frames the sink holds at most; the decoder then waits for the scanner.
constexpr guint QueuedFrames = 4;

QString errorText(GError *error)
{
    const QString text = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    return text.isEmpty() ? QStringLiteral("the decoder failed") : text;
}

} // namespace

class VideoDecoderPrivate
{
public:
    ~VideoDecoderPrivate();

    static void padAdded(GstElement *decode, GstPad *pad, gpointer data);
    static void noMorePads(GstElement *decode, gpointer data);

    // Takes the bus's messages; false, with m_error, once one was an error.
    bool readBus();
    QVideoFrame frameOf(GstSample *sample);

    GstElement *m_pipeline = nullptr;
    GstElement *m_convert = nullptr; // not owned: the pipeline holds it
    GstElement *m_sink = nullptr;    // not owned: the pipeline holds it
    GstBus *m_bus = nullptr;
    QString m_error;
    QString m_missing; // the plugin GStreamer said it lacks
    bool m_ended = false;
    // Written on a streaming thread, read on the caller's; a pad is added before the last is
    // announced.
    std::atomic<bool> m_videoLinked{false};
    std::atomic<bool> m_allPadsAdded{false};
};

VideoDecoderPrivate::~VideoDecoderPrivate()
{
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }
    if (m_bus)
        gst_object_unref(m_bus);
}

// Streaming thread: the first video stream goes to the converter, every other stream nowhere.
void VideoDecoderPrivate::padAdded(GstElement *, GstPad *pad, gpointer data)
{
    auto *d = static_cast<VideoDecoderPrivate *>(data);
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure *structure = caps && !gst_caps_is_empty(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
    const bool video = structure && g_str_has_prefix(gst_structure_get_name(structure), "video/");
    if (caps)
        gst_caps_unref(caps);
    if (!video || d->m_videoLinked.load())
        return;
    GstPad *sinkPad = gst_element_get_static_pad(d->m_convert, "sink");
    if (!gst_pad_is_linked(sinkPad) && gst_pad_link(pad, sinkPad) == GST_PAD_LINK_OK)
        d->m_videoLinked.store(true);
    gst_object_unref(sinkPad);
}

void VideoDecoderPrivate::noMorePads(GstElement *, gpointer data)
{
    static_cast<VideoDecoderPrivate *>(data)->m_allPadsAdded.store(true);
}

bool VideoDecoderPrivate::readBus()
{
    // Popped as they come, so that a long clip's messages do not pile up.
    while (GstMessage *message = gst_bus_pop(m_bus)) {
        const GstStructure *structure = gst_message_get_structure(message);
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT && structure
            && gst_structure_has_name(structure, "missing-plugin") && m_missing.isEmpty()) {
            // "video/x-h265 decoder": what the error that follows means, in so many words.
            m_missing = QString::fromUtf8(gst_structure_get_string(structure, "name"));
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && m_error.isEmpty()) {
            GError *error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            const QString said = errorText(error);
            m_error = m_missing.isEmpty() ? said : QStringLiteral("GStreamer has no ") + m_missing;
        }
        gst_message_unref(message);
    }
    return m_error.isEmpty();
}

QVideoFrame VideoDecoderPrivate::frameOf(GstSample *sample)
{
    GstVideoInfo info;
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstVideoFrame mapped;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)
        || !gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READ)) {
        m_error = QStringLiteral("the decoder gave a frame that cannot be read");
        return QVideoFrame();
    }
    const int width = GST_VIDEO_FRAME_WIDTH(&mapped);
    const int height = GST_VIDEO_FRAME_HEIGHT(&mapped);
    // Qt counts a frame's bytes in an int.
    if (width <= 0 || height <= 0 || qint64(width + 3) * height > INT_MAX) {
        gst_video_frame_unmap(&mapped);
        m_error = QStringLiteral("a frame of %1x%2 pixels is more than a frame can hold").arg(width).arg(height);
        return QVideoFrame();
    }
    const auto *source = static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0));
    const int sourceStride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0);
    const QSize size(width, height);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_Y8));
    const bool writable = frame.map(QVideoFrame::WriteOnly);
    uchar *target = writable ? frame.bits(0) : nullptr;
    const int targetStride = writable ? frame.bytesPerLine(0) : 0;
#else
    // Rows of four-byte multiples, as Qt lays out its own frames.
    const int stride = (width + 3) & ~3;
    QVideoFrame frame(stride * height, size, stride, QVideoFrame::Format_Y8);
    const bool writable = frame.map(QAbstractVideoBuffer::WriteOnly);
    uchar *target = writable ? frame.bits() : nullptr;
    const int targetStride = writable ? frame.bytesPerLine() : 0;
#endif
    if (target && targetStride >= width) {
        for (int y = 0; y < height; ++y)
            std::memcpy(target + qint64(y) * targetStride, source + qint64(y) * sourceStride, size_t(width));
    }
    if (writable)
        frame.unmap();

    // The time in the stream, which a clip's player shows, from the buffer's place in its segment.
    qint64 time = -1;
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    const GstSegment *segment = gst_sample_get_segment(sample);
    if (GST_CLOCK_TIME_IS_VALID(pts)) {
        const GstClockTime streamTime = segment && segment->format == GST_FORMAT_TIME
            ? gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts)
            : pts;
        if (GST_CLOCK_TIME_IS_VALID(streamTime))
            time = qint64(streamTime / 1000);
    }
    gst_video_frame_unmap(&mapped);
    if (!target || targetStride < width) {
        m_error = QStringLiteral("no memory for a frame of %1x%2 pixels").arg(width).arg(height);
        return QVideoFrame();
    }
    frame.setStartTime(time);
    return frame;
}

VideoDecoder::VideoDecoder()
    : d(new VideoDecoderPrivate)
{
}

VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const QString &fileName)
{
    const QFileInfo file(fileName);
    if (!file.exists()) {
        d->m_error = QStringLiteral("no such file");
        return false;
    }
    if (file.isDir()) {
        d->m_error = QStringLiteral("it is a directory");
        return false;
    }
    GError *initError = nullptr;
    if (!gst_init_check(nullptr, nullptr, &initError)) {
        d->m_error = QStringLiteral("GStreamer does not start: ") + errorText(initError);
        return false;
    }

    d->m_pipeline = gst_pipeline_new("linvar-video");
    GstElement *decode = gst_element_factory_make("uridecodebin", nullptr);
    d->m_convert = gst_element_factory_make("videoconvert", nullptr);
    d->m_sink = gst_element_factory_make("appsink", nullptr);
    for (GstElement *element : {decode, d->m_convert, d->m_sink}) {
        if (element)
            gst_bin_add(GST_BIN(d->m_pipeline), element);
    }
    if (!decode || !d->m_convert || !d->m_sink) {
        d->m_error =
            QStringLiteral("GStreamer lacks uridecodebin, videoconvert or appsink (its base plugins)");
        return false;
    }

    // The file goes in as a URI property: its name is never parsed as part of a pipeline.
    GError *uriError = nullptr;
    gchar *uri = gst_filename_to_uri(QFile::encodeName(file.absoluteFilePath()).constData(), &uriError);
    if (!uri) {
        d->m_error = errorText(uriError);
        return false;
    }
    g_object_set(decode, "uri", uri, nullptr);
    g_free(uri);
    g_signal_connect(decode, "pad-added", G_CALLBACK(&VideoDecoderPrivate::padAdded), d.get());
    g_signal_connect(decode, "no-more-pads", G_CALLBACK(&VideoDecoderPrivate::noMorePads), d.get());

    // No clock: frames come as fast as they are decoded, and the queue's bound makes the decoder
    // wait for the scanner rather than drop a frame.
    GstCaps *caps = gst_caps_from_string(LuminanceCaps);
    g_object_set(d->m_sink, "caps", caps, "sync", FALSE, "max-buffers", QueuedFrames, "drop", FALSE,
                 "emit-signals", FALSE, nullptr);
    gst_caps_unref(caps);
    if (!gst_element_link(d->m_convert, d->m_sink)) {
        d->m_error = QStringLiteral("GStreamer cannot convert frames to luminance");
        return false;
    }

    d->m_bus = gst_element_get_bus(d->m_pipeline);
    if (gst_element_set_state(d->m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        if (d->readBus())
            d->m_error = QStringLiteral("the decoder does not start");
        return false;
    }
    return true;
}

QVideoFrame VideoDecoder::nextFrame()
{
    if (!d->m_pipeline || d->m_ended || !d->m_error.isEmpty())
        return QVideoFrame();
    for (;;) {
        if (!d->readBus())
            return QVideoFrame();
        if (GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(d->m_sink), PollInterval)) {
            const QVideoFrame frame = d->frameOf(sample);
            gst_sample_unref(sample);
            return frame;
        }
        if (gst_app_sink_is_eos(GST_APP_SINK(d->m_sink))) {
            d->m_ended = true;
            return QVideoFrame();
        }
        // Every stream is known and none is video: nothing will ever reach the sink.
        if (d->m_allPadsAdded.load() && !d->m_videoLinked.load()) {
            d->m_error = QStringLiteral("it holds no video stream");
            return QVideoFrame();
        }
    }
}

QString VideoDecoder::errorString() const
{
    return d->m_error;
}
