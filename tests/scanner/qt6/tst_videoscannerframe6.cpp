// SPDX-License-Identifier: BSD-3-Clause
#include "videoscanner.h"
#include "videoscanner_p.h"
#include "videoscannerframe.h"

#include "decoder.h"
#include "framebuilder.h"

#include <QTest>
#include <QVideoSink>

using namespace Linvar;
using Pixel = QVideoFrameFormat::PixelFormat;

Q_DECLARE_METATYPE(QVideoFrameFormat::PixelFormat)

class TestVideoScannerFrame6 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultFrame_isEmpty();
    void metaType_isRegisteredByName();
    void everyPixelFormat_isRead_data();
    void everyPixelFormat_isRead();
    void copyFrameData_takesFirstPlaneAndReusesBuffer();
    void convertToImage_readsAsGreyAndKeepsFirstImage();
    void yuv420p10_readsTheTenBitsOfEachSample();
    void unreadableFrames_giveEmptyResult_data();
    void unreadableFrames_giveEmptyResult();

private:
    QImage m_scene;
    QRect m_symbolRect;
};

namespace {

constexpr int ModuleSize = 3;
const QString SceneText = QStringLiteral("Qt 6 frame");

bool isTextureOnly(Pixel format)
{
    return format == QVideoFrameFormat::Format_SamplerExternalOES || format == QVideoFrameFormat::Format_SamplerRect;
}

} // namespace

void TestVideoScannerFrame6::initTestCase()
{
    // A width that is no multiple of four, so that row strides of Qt's planes and of the grey
    // image differ from the width.
    m_scene = FrameBuilder6::qrCodeScene(SceneText, QSize(150, 126), QPoint(21, 14), ModuleSize, &m_symbolRect);
    QVERIFY(!m_symbolRect.isEmpty());
    // Colours whose luminance differs only when red and blue are told apart: with the two
    // swapped, dark and light modules have the same luminance and no symbol is found.
    const QRgb dark = qRgb(0, 100, 100);
    const QRgb light = qRgb(255, 100, 2);
    for (int y = 0; y < m_scene.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(m_scene.scanLine(y));
        for (int x = 0; x < m_scene.width(); ++x)
            row[x] = qGray(row[x]) < 128 ? dark : light;
    }
}

void TestVideoScannerFrame6::defaultFrame_isEmpty()
{
    VideoScannerFrame frame;
    QCOMPARE(frame.pixelFormat(), QVideoFrameFormat::Format_Invalid);
    QCOMPARE(frame.bits(), nullptr);
    QCOMPARE(frame.dataSize(), 0);
    QCOMPARE(frame.bytesPerLine(), 0);
    QVERIFY(!frame.copyRequired());
    QVERIFY(!frame.needsConversion());
    frame.map();
    QVERIFY(!frame.isMapped());
    frame.convertToImage();
    QVERIFY(!frame.hasImage());
}

void TestVideoScannerFrame6::metaType_isRegisteredByName()
{
    const int id = qRegisterMetaType<VideoScannerFrame>("Linvar::VideoScannerFrame");
    QCOMPARE(QMetaType::fromName("Linvar::VideoScannerFrame").id(), id);
    QCOMPARE(qMetaTypeId<VideoScannerFrame>(), id);
}

void TestVideoScannerFrame6::everyPixelFormat_isRead_data()
{
    QTest::addColumn<Pixel>("pixelFormat");
    QTest::addColumn<bool>("bottomToTop");
    for (Pixel format : FrameBuilder6::pixelFormats()) {
        if (isTextureOnly(format))
            continue;
        const QByteArray name = QVideoFrameFormat::pixelFormatToString(format).toLatin1();
        QTest::newRow(QByteArray(name + " top to bottom").constData()) << format << false;
        QTest::newRow(QByteArray(name + " bottom to top").constData()) << format << true;
    }
}

// The symbol drawn into each format is read back, where it was drawn on the displayed image.
void TestVideoScannerFrame6::everyPixelFormat_isRead()
{
    QFETCH(Pixel, pixelFormat);
    QFETCH(bool, bottomToTop);
    const QVideoFrame frame = FrameBuilder6::makeFrame(m_scene, pixelFormat, bottomToTop);
    if (pixelFormat == QVideoFrameFormat::Format_YUV420P10 && !frame.isValid())
        QSKIP("Qt 6.4 gives YUV420P10 frames planes of one byte a sample; they cannot hold the symbol");
    QVERIFY(frame.isValid());

    // The frame holds what Qt itself takes the format to mean, so that the scanner's table is not
    // checked against a builder that shares its mistakes. Qt 6.4 has no conversion of 10-bit
    // planes and writes past the image when it converts YUV422P.
    if (pixelFormat != QVideoFrameFormat::Format_YUV420P10 && pixelFormat != QVideoFrameFormat::Format_YUV422P) {
        const QImage drawn = frame.toImage();
        QVERIFY(!drawn.isNull());
        QCOMPARE(TestSupport::decode(drawn, ZXing::BarcodeFormat::QRCode, 0).text, SceneText);
    }

    VideoScanner scanner;
    QVideoSink sink;
    scanner.setVideoSink(&sink);
    const ScanResult result = FrameBuilder6::scanFrame(scanner, sink, frame);
    QCOMPARE(result.text(), SceneText);
    QCOMPARE(result.format(), Format::QRCode);
    // The reader's corners lie on the symbol's outer modules, in displayed coordinates.
    const QRect found = result.boundingRect();
    const QRect tolerance = m_symbolRect.adjusted(-ModuleSize, -ModuleSize, ModuleSize, ModuleSize);
    QVERIFY2(tolerance.contains(found) && found.width() > m_symbolRect.width() / 2
                 && found.height() > m_symbolRect.height() / 2,
             qPrintable(QStringLiteral("found (%1,%2 %3x%4), drawn (%5,%6 %7x%8)")
                            .arg(found.x())
                            .arg(found.y())
                            .arg(found.width())
                            .arg(found.height())
                            .arg(m_symbolRect.x())
                            .arg(m_symbolRect.y())
                            .arg(m_symbolRect.width())
                            .arg(m_symbolRect.height())));
}

void TestVideoScannerFrame6::copyFrameData_takesFirstPlaneAndReusesBuffer()
{
    const QVideoFrame nv12 = FrameBuilder6::makeFrame(m_scene, QVideoFrameFormat::Format_NV12);
    VideoScannerFrame frame(nv12, false, Format::QRCode);
    QVERIFY(!frame.copyRequired()); // frames in memory are read on the scanner thread
    frame.map();
    QVERIFY(frame.isMapped());
    const int bytesPerLine = frame.bytesPerLine();
    QVERIFY(bytesPerLine >= m_scene.width());
    // The luminance plane alone.
    QCOMPARE(frame.frameDataSize(), nv12.bytesPerLine(0) * nv12.height());
    QCOMPARE(frame.dataSize(), frame.frameDataSize());

    QByteArray buffer;
    frame.copyFrameData(buffer);
    frame.unmap();
    QCOMPARE(buffer.size(), bytesPerLine * m_scene.height());
    QCOMPARE(frame.bits(), reinterpret_cast<const uchar *>(buffer.constData()));
    QCOMPARE(frame.bytesPerLine(), bytesPerLine);
    QCOMPARE(frame.dataSize(), buffer.size());
    QCOMPARE(frame.pixelFormat(), QVideoFrameFormat::Format_NV12);
    // With a copy there is nothing to map.
    frame.map();
    QVERIFY(!frame.isMapped());

    const char *allocation = buffer.constData();
    VideoScannerFrame second(FrameBuilder6::makeFrame(m_scene, QVideoFrameFormat::Format_NV12), false, {});
    second.map();
    second.copyFrameData(buffer);
    second.unmap();
    QCOMPARE(buffer.constData(), allocation);
}

void TestVideoScannerFrame6::convertToImage_readsAsGreyAndKeepsFirstImage()
{
    VideoScannerFrame frame(FrameBuilder6::makeFrame(m_scene, QVideoFrameFormat::Format_Jpeg), false, {});
    QVERIFY(frame.needsConversion());
    QCOMPARE(frame.pixelFormat(), QVideoFrameFormat::Format_Jpeg);
    frame.convertToImage();
    QVERIFY(frame.hasImage());
    // From now on the pixels are those of the grey image, one byte each.
    QCOMPARE(frame.pixelFormat(), QVideoFrameFormat::Format_Y8);
    QCOMPARE(frame.bytesPerLine() % 4, 0);
    QVERIFY(frame.bytesPerLine() >= m_scene.width());
    QCOMPARE(frame.dataSize(), frame.bytesPerLine() * m_scene.height());
    const uchar *first = frame.bits();
    frame.convertToImage();
    QCOMPARE(frame.bits(), first);
    frame.map();
    QVERIFY(!frame.isMapped());

    VideoScannerFrame nv12(FrameBuilder6::makeFrame(m_scene, QVideoFrameFormat::Format_NV12), false, {});
    QVERIFY(!nv12.needsConversion());
}

// YUV420P10 as the format defines it: 16-bit little-endian samples with the ten bits at the
// bottom. Qt 6.4 allocates its frames one byte a sample, but pads rows to 16 bytes, which hold
// eight samples of two bytes: so a frame eight pixels across can be written by hand in Qt's own
// memory.
void TestVideoScannerFrame6::yuv420p10_readsTheTenBitsOfEachSample()
{
    const QSize size(8, 6);
    QVideoFrame video(QVideoFrameFormat(size, QVideoFrameFormat::Format_YUV420P10));
    QVERIFY(video.map(QVideoFrame::WriteOnly));
    const int stride = video.bytesPerLine(0);
    QVERIFY(stride >= 2 * size.width());
    QVERIFY(video.mappedBytes(0) >= stride * size.height());
    const auto sampleAt = [](int x, int y) { return 37 * x + 150 * y + 3; }; // 3 to 1012
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = video.bits(0) + y * stride;
        for (int x = 0; x < size.width(); ++x) {
            // Bits above the ten are not part of the sample; odd pixels carry some.
            const int stored = sampleAt(x, y) | (x % 2 ? 0xa400 : 0);
            row[2 * x] = uchar(stored & 0xff);
            row[2 * x + 1] = uchar(stored >> 8);
        }
    }
    for (int plane = 1; plane < video.planeCount(); ++plane)
        std::fill_n(video.bits(plane), video.mappedBytes(plane), uchar(0));
    video.unmap();

    VideoScannerFrame frame(video, false, {});
    QVERIFY(frame.needsConversion());
    frame.convertToImage();
    QVERIFY(frame.hasImage());
    QCOMPARE(frame.pixelFormat(), QVideoFrameFormat::Format_Y8);
    const uchar *grey = frame.bits();
    QVERIFY(grey);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The top eight of the ten bits.
            QCOMPARE(int(grey[y * frame.bytesPerLine() + x]), sampleAt(x, y) >> 2);
        }
    }
}

void TestVideoScannerFrame6::unreadableFrames_giveEmptyResult_data()
{
    // Without Qt's private buffer class, these are the frames a test can make that Qt cannot map
    // or that hold less than they claim.
    QTest::addColumn<QVideoFrame>("frame");
    for (Pixel format : {QVideoFrameFormat::Format_ARGB8888, QVideoFrameFormat::Format_NV12,
                         QVideoFrameFormat::Format_Jpeg, QVideoFrameFormat::Format_YUV420P10}) {
        const QByteArray name = QVideoFrameFormat::pixelFormatToString(format).toLatin1();
        QTest::newRow(QByteArray(name + " of no size").constData())
            << QVideoFrame(QVideoFrameFormat(QSize(0, 0), format));
    }
    // Qt 6.4 allocates one byte a sample for YUV420P10, so the rows are shorter than the frame.
    QTest::newRow("YUV420P10 in Qt's own memory")
        << QVideoFrame(QVideoFrameFormat(m_scene.size(), QVideoFrameFormat::Format_YUV420P10));
    // Formats that only textures have: Qt gives them no memory to map.
    for (Pixel format : {QVideoFrameFormat::Format_SamplerExternalOES, QVideoFrameFormat::Format_SamplerRect}) {
        QTest::newRow(QByteArray(QVideoFrameFormat::pixelFormatToString(format).toLatin1() + " in memory").constData())
            << QVideoFrame(QVideoFrameFormat(m_scene.size(), format));
    }
}

void TestVideoScannerFrame6::unreadableFrames_giveEmptyResult()
{
    QFETCH(QVideoFrame, frame);
    VideoScanner scanner;
    QVideoSink sink;
    scanner.setVideoSink(&sink);
    // Frames of no size are not even valid and never reach the worker.
    if (frame.isValid())
        QVERIFY(!FrameBuilder6::scanFrame(scanner, sink, frame).hasContent());
    else
        sink.setVideoFrame(frame);
    // Nothing was left in flight: the next frame is scanned.
    const QVideoFrame readable = FrameBuilder6::makeFrame(m_scene, QVideoFrameFormat::Format_YUV420P);
    QCOMPARE(FrameBuilder6::scanFrame(scanner, sink, readable).text(), SceneText);
}

QTEST_MAIN(TestVideoScannerFrame6)
#include "tst_videoscannerframe6.moc"
