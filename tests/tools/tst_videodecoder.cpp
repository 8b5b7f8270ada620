// SPDX-License-Identifier: BSD-3-Clause
#include "videodecoder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QVideoFrameFormat>
#endif

#include <gst/video/video.h>

// linvar scan --video's decoder on clips of uncompressed frames, whose every pixel is known: each
// frame comes out whole and in order, as the luminance of the picture, with its time.
namespace {

constexpr int FramesPerSecond = 10;
constexpr int FrameCount = 5;

// The luminance of pixel (x, y) of frame k: differs from row to row, column to column and frame
// to frame, so that a row lost, a stride misread or a frame out of turn shows.
uchar luminance(int x, int y, int k)
{
    return uchar((x * 3 + y * 5 + k * 40) & 0xff);
}

// Frames of the format in memory as GStreamer lays them out: the luminance pattern in the luma
// samples, neutral chroma in the others.
QByteArray rawFrames(GstVideoFormat format, int width, int height)
{
    GstVideoInfo info;
    gst_video_info_set_format(&info, format, guint(width), guint(height));
    const int offset = int(GST_VIDEO_INFO_COMP_OFFSET(&info, 0));
    const int stride = GST_VIDEO_INFO_COMP_STRIDE(&info, 0);
    const int step = GST_VIDEO_INFO_COMP_PSTRIDE(&info, 0);
    QByteArray frames;
    for (int k = 0; k < FrameCount; ++k) {
        QByteArray frame(int(GST_VIDEO_INFO_SIZE(&info)), char(128));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                frame[offset + y * stride + x * step] = char(luminance(x, y, k));
        }
        frames += frame;
    }
    return frames;
}

} // namespace

class tst_VideoDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void nextFrame_givesEveryFrameWholeWithItsTime_data();
    void nextFrame_givesEveryFrameWholeWithItsTime();

private:
    QTemporaryDir m_dir;
};

void tst_VideoDecoder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(gst_init_check(nullptr, nullptr, nullptr));
}

void tst_VideoDecoder::nextFrame_givesEveryFrameWholeWithItsTime_data()
{
    QTest::addColumn<QString>("format"); // rawvideoparse's name
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // Rows padded to four bytes, and odd sizes with chroma planes of rounded-up halves.
    QTest::newRow("grey") << QStringLiteral("gray8") << 162 << 122;
    QTest::newRow("I420") << QStringLiteral("i420") << 162 << 122;
    QTest::newRow("I420, odd size") << QStringLiteral("i420") << 161 << 121;
    // Converted: luminance in every other byte (the first or the second), no plane of its own.
    QTest::newRow("YUY2") << QStringLiteral("yuy2") << 162 << 122;
    QTest::newRow("UYVY") << QStringLiteral("uyvy") << 160 << 120;
}

void tst_VideoDecoder::nextFrame_givesEveryFrameWholeWithItsTime()
{
    QFETCH(QString, format);
    QFETCH(int, width);
    QFETCH(int, height);

    const GstVideoFormat videoFormat = gst_video_format_from_string(qPrintable(format.toUpper()));
    QVERIFY(videoFormat != GST_VIDEO_FORMAT_UNKNOWN);
    const QByteArray raw = rawFrames(videoFormat, width, height);
    const QString rawName = m_dir.filePath(QStringLiteral("frames.raw"));
    QFile rawFile(rawName);
    QVERIFY(rawFile.open(QIODevice::WriteOnly));
    QCOMPARE(rawFile.write(raw), qint64(raw.size()));
    rawFile.close();

    // Matroska keeps uncompressed frames as they are.
    const QString clip = m_dir.filePath(QStringLiteral("%1-%2x%3.mkv").arg(format).arg(width).arg(height));
    QProcess gst;
    gst.start(QStringLiteral(GST_LAUNCH),
              {QStringLiteral("-q"), QStringLiteral("filesrc"), QStringLiteral("location=") + rawName,
               QStringLiteral("!"), QStringLiteral("rawvideoparse"), QStringLiteral("format=") + format,
               QStringLiteral("width=%1").arg(width), QStringLiteral("height=%1").arg(height),
               QStringLiteral("framerate=%1/1").arg(FramesPerSecond), QStringLiteral("!"), QStringLiteral("matroskamux"),
               QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + clip});
    QVERIFY(gst.waitForFinished(60000));
    QVERIFY2(gst.exitCode() == 0, gst.readAllStandardError().constData());

    VideoDecoder decoder;
    QVERIFY2(decoder.open(clip), qPrintable(decoder.errorString()));
    for (int k = 0; k < FrameCount; ++k) {
        QVideoFrame frame = decoder.nextFrame();
        QVERIFY2(frame.isValid(), qPrintable(QStringLiteral("frame %1: %2").arg(k).arg(decoder.errorString())));
        QCOMPARE(frame.size(), QSize(width, height));
        QCOMPARE(frame.startTime(), qint64(k) * 1000000 / FramesPerSecond);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        QCOMPARE(frame.pixelFormat(), QVideoFrameFormat::Format_Y8);
        QVERIFY(frame.map(QVideoFrame::ReadOnly));
        const uchar *bits = frame.bits(0);
        const int stride = frame.bytesPerLine(0);
#else
        QCOMPARE(frame.pixelFormat(), QVideoFrame::Format_Y8);
        QVERIFY(frame.map(QAbstractVideoBuffer::ReadOnly));
        const uchar *bits = frame.bits();
        const int stride = frame.bytesPerLine();
#endif
        QVERIFY(stride >= width);
        int wrong = 0;
        QString first;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (bits[y * stride + x] != luminance(x, y, k) && wrong++ == 0)
                    first =
                        QStringLiteral("(%1, %2): %3, not %4").arg(x).arg(y).arg(bits[y * stride + x]).arg(luminance(x, y, k));
            }
        }
        frame.unmap();
        QVERIFY2(wrong == 0,
                 qPrintable(QStringLiteral("frame %1: %2 pixels differ, first %3").arg(k).arg(wrong).arg(first)));
    }
    // The end, no error, and no frame after it.
    QVERIFY(!decoder.nextFrame().isValid());
    QCOMPARE(decoder.errorString(), QString());
    QVERIFY(!decoder.nextFrame().isValid());
}

QTEST_GUILESS_MAIN(tst_VideoDecoder)

#include "tst_videodecoder.moc"
