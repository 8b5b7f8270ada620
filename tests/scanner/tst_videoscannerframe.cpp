// SPDX-License-Identifier: BSD-3-Clause
#include "pixellayout_p.h"
#include "videoscannerframe.h"

#include "framebuilder.h"

#include <QTest>

using namespace Linvar;
using FrameBuilder::MemoryVideoBuffer;

// Checks what a VideoScannerFrame reports and hands out as a video frame is mapped, copied or
// converted to a grey image. Test frames come from FrameBuilder or from a MemoryVideoBuffer with
// chosen strides and sizes, so expected byte counts can be worked out by hand. Where pixels are
// needed, the order is map(), then copyFrameData() or convertToImage(), then unmap(). Afterwards
// bits(), dataSize() and bytesPerLine() describe the copy or the image instead of the mapping.
// Tests share no frame or buffer, since each builds its own, and the expected pixel sizes come
// from Qt or from tables written out here.
class TestVideoScannerFrame : public QObject
{
    Q_OBJECT

private slots:
    void defaultFrame_isEmpty();
    void metaType_isRegisteredByName();
    // Qt Test runs a slot ending in _data before the test of the same name, then runs that test
    // once for each row added. The two names must therefore stay in step.
    void copyRequired_onlyForOpenGL_data();
    void copyRequired_onlyForOpenGL();
    void needsConversion_data();
    void needsConversion();
    void frameDataSize_data();
    void frameDataSize();
    void frameDataSize_ofPlaneBeyondInt_isTheMappedBytes_data();
    void frameDataSize_ofPlaneBeyondInt_isTheMappedBytes();
    void copyFrameData_keepsRowStrideAndReplacesMapping();
    void copyFrameData_reusesBuffer();
    void copyFrameData_ofFailedMapping_isEmpty();
    void convertToImage_keepsFirstImageAndOwnStride();
    void convertToImage_refusesShortBuffer();
    void pixelLayout_bytesPerPixel_asTheFormatsDefineThem_data();
    void pixelLayout_bytesPerPixel_asTheFormatsDefineThem();
    void convertToImage_needsEveryByteOfEveryRow_data();
    void convertToImage_needsEveryByteOfEveryRow();
};

namespace {

// Neighbouring pixels differ, so a shifted row or a wrong stride changes the bytes being compared.
// The masks keep each component within a byte: at x = 37, y = 0 the red value is 259 & 0xff = 3,
// green is 0 and blue is 37.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 5) & 0xff, (x + y) & 0xff));
    }
    return image;
}

} // namespace

void TestVideoScannerFrame::defaultFrame_isEmpty()
{
    VideoScannerFrame frame;
    QCOMPARE(frame.pixelFormat(), QVideoFrame::Format_Invalid);
    QCOMPARE(frame.bits(), nullptr);
    QCOMPARE(frame.dataSize(), 0);
    QCOMPARE(frame.formats(), Format::BarcodeFormats());
    QVERIFY(!frame.isVerticallyFlipped());
    QVERIFY(!frame.copyRequired());
    QVERIFY(!frame.hasImage());
    // Mapping a frame that has no video behind it must be harmless and leave bits() null, so
    // callers may map before they check.
    frame.map();
    QCOMPARE(frame.bits(), nullptr);
    frame.unmap();
}

void TestVideoScannerFrame::metaType_isRegisteredByName()
{
    const int id = qRegisterMetaType<VideoScannerFrame>("Linvar::VideoScannerFrame");
    // The name as a string and the compile-time type must lead to one id; otherwise a queued
    // signal that looks the type up by name would not find this registration.
    QCOMPARE(QMetaType::type("Linvar::VideoScannerFrame"), id);
    QCOMPARE(qMetaTypeId<VideoScannerFrame>(), id);
    // A type flagged as movable may be relocated by Qt's containers as raw memory, without running
    // its copy or move constructor. The frame must not be registered as one.
    QVERIFY(!QMetaType::typeFlags(id).testFlag(QMetaType::MovableType));
}

void TestVideoScannerFrame::copyRequired_onlyForOpenGL_data()
{
    QTest::addColumn<int>("handleType");
    QTest::addColumn<bool>("required");
    QTest::newRow("plain memory") << int(QAbstractVideoBuffer::NoHandle) << false;
    QTest::newRow("OpenGL texture") << int(QAbstractVideoBuffer::GLTextureHandle) << true;
    QTest::newRow("pixmap") << int(QAbstractVideoBuffer::QPixmapHandle) << false;
}

void TestVideoScannerFrame::copyRequired_onlyForOpenGL()
{
    QFETCH(int, handleType);
    QFETCH(bool, required);
    FrameBuilder::Options options;
    options.handleType = QAbstractVideoBuffer::HandleType(handleType);
    // The last two arguments, flipped rows and the format set, differ from a default frame's
    // values, so the checks below show that they are stored and not merely defaulted.
    const VideoScannerFrame frame(FrameBuilder::makeFrame(gradient(8, 8), QVideoFrame::Format_RGB32, options),
                                  true, Format::QRCode);
    QCOMPARE(frame.copyRequired(), required);
    QVERIFY(frame.isVerticallyFlipped());
    QCOMPARE(frame.formats(), Format::BarcodeFormats(Format::QRCode));
}

void TestVideoScannerFrame::needsConversion_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<bool>("needed");
    // The expected answer for a format is simply whether it is listed here. A format added to
    // FrameBuilder::pixelFormats() is thus expected to need no conversion until it joins this
    // list.
    const QList<QVideoFrame::PixelFormat> converted = {
        QVideoFrame::Format_RGB565, QVideoFrame::Format_RGB555,    QVideoFrame::Format_ARGB8565_Premultiplied,
        QVideoFrame::Format_BGR565, QVideoFrame::Format_BGR555,    QVideoFrame::Format_BGRA5658_Premultiplied,
        QVideoFrame::Format_Jpeg,   QVideoFrame::Format_CameraRaw, QVideoFrame::Format_AdobeDng,
        QVideoFrame::Format_User,
    };
    QTest::newRow("Invalid") << int(QVideoFrame::Format_Invalid) << false;
    for (const FrameBuilder::PixelFormatName &entry : FrameBuilder::pixelFormats())
        QTest::newRow(entry.name) << int(entry.format) << converted.contains(entry.format);
}

void TestVideoScannerFrame::needsConversion()
{
    QFETCH(int, pixelFormat);
    QFETCH(bool, needed);
    // A byte count of 0 gives the QVideoFrame no pixel memory, so the answer has to come from the
    // pixel format alone, without mapping.
    const VideoScannerFrame frame(QVideoFrame(0, QSize(4, 4), 4, QVideoFrame::PixelFormat(pixelFormat)), false, {});
    QCOMPARE(frame.needsConversion(), needed);
}

void TestVideoScannerFrame::frameDataSize_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<int>("rowPadding");
    QTest::addColumn<int>("mapped");
    QTest::addColumn<int>("expected");
    // The whole luminance plane, never the shorter half of a 4:2:0 frame. The mapped bytes are
    // every plane as the format defines them: a quarter of the luminance for each chroma plane
    // of 4:2:0, a half for 4:2:2 and IMC1/IMC3, which give each chroma plane full rows.
    QTest::newRow("NV12 640x480") << int(QVideoFrame::Format_NV12) << 0 << 640 * 480 * 3 / 2 << 640 * 480;
    QTest::newRow("YUV420P 640x480") << int(QVideoFrame::Format_YUV420P) << 0 << 640 * 480 * 3 / 2 << 640 * 480;
    QTest::newRow("IMC4 640x480") << int(QVideoFrame::Format_IMC4) << 0 << 640 * 480 * 3 / 2 << 640 * 480;
    QTest::newRow("IMC1 640x480") << int(QVideoFrame::Format_IMC1) << 0 << 640 * 480 * 2 << 640 * 480;
    QTest::newRow("YUV422P 640x480") << int(QVideoFrame::Format_YUV422P) << 0 << 640 * 480 * 2 << 640 * 480;
    // Padding counts as part of the plane: a row is 640 + 64 = 704 bytes, so the luminance takes
    // 704 * 480 = 337920 bytes and the whole mapping half as much again, 506880.
    QTest::newRow("NV12 padded rows") << int(QVideoFrame::Format_NV12) << 64 << 704 * 480 * 3 / 2 << 704 * 480;
    QTest::newRow("Y8 whole") << int(QVideoFrame::Format_Y8) << 0 << 640 * 480 << 640 * 480;
    // A packed format has a single plane, so both sizes are the same: 640 * 480 * 4 = 1228800.
    QTest::newRow("RGB32 whole") << int(QVideoFrame::Format_RGB32) << 0 << 1228800 << 1228800;
}

void TestVideoScannerFrame::frameDataSize()
{
    QFETCH(int, pixelFormat);
    QFETCH(int, rowPadding);
    QFETCH(int, mapped);
    QFETCH(int, expected);
    FrameBuilder::Options options;
    options.rowPadding = rowPadding;
    VideoScannerFrame frame(FrameBuilder::makeFrame(gradient(640, 480), QVideoFrame::PixelFormat(pixelFormat), options),
                            false, {});
    frame.map();
    QCOMPARE(frame.dataSize(), mapped);
    QCOMPARE(frame.frameDataSize(), expected);
    frame.unmap();
}

void TestVideoScannerFrame::frameDataSize_ofPlaneBeyondInt_isTheMappedBytes_data()
{
    QTest::addColumn<int>("bytesPerLine");
    QTest::addColumn<int>("height");
    // 65536 * 32768 is one more than the largest 32-bit int and would wrap to a negative size. The
    // next row's 65536 * 65536 would wrap to exactly 0, which could pass for an empty plane, so
    // both cases are needed.
    QTest::newRow("2^31 bytes of luminance") << 65536 << 32768;
    QTest::newRow("2^32 bytes of luminance") << 65536 << 65536;
}

// A texture whose rows claim more than an int counts, mapped as a few bytes: the copy is what
// the mapping holds, not the plane's size wrapped around.
void TestVideoScannerFrame::frameDataSize_ofPlaneBeyondInt_isTheMappedBytes()
{
    QFETCH(int, bytesPerLine);
    QFETCH(int, height);
    // 4096 bytes are a sixteenth of one claimed row, so a copy sized by the claimed geometry would
    // read far past the end.
    const QByteArray mapped(4096, '\x80');
    // The QVideoFrame takes ownership of the buffer, so nothing here deletes it.
    VideoScannerFrame frame(QVideoFrame(new MemoryVideoBuffer(mapped, bytesPerLine, QAbstractVideoBuffer::GLTextureHandle),
                                        QSize(bytesPerLine, height), QVideoFrame::Format_NV12),
                            false, {});
    QVERIFY(frame.copyRequired());
    frame.map();
    QVERIFY(frame.isMapped());
    QCOMPARE(frame.frameDataSize(), mapped.size());
    QByteArray copy;
    // The copy has to be made before unmap(), because its source is the mapped memory.
    frame.copyFrameData(copy);
    frame.unmap();
    QCOMPARE(copy, mapped);
    QCOMPARE(frame.dataSize(), mapped.size());
}

void TestVideoScannerFrame::copyFrameData_keepsRowStrideAndReplacesMapping()
{
    FrameBuilder::Options options;
    // A row is 13 * 3 = 39 bytes of pixels plus 12 of padding, 51 in all. That is neither the
    // tight width nor a multiple of four, so a stride worked out from the width would be noticed.
    options.rowPadding = 12;
    options.handleType = QAbstractVideoBuffer::GLTextureHandle;
    // Used only to look at the map count. The buffer belongs to the video frame, so the pointer
    // must not be used once that is gone.
    MemoryVideoBuffer *buffer = nullptr;
    const QImage image = gradient(13, 7);
    VideoScannerFrame frame(FrameBuilder::makeFrame(image, QVideoFrame::Format_RGB24, options, &buffer), false, {});
    QByteArray copy;
    frame.map();
    frame.copyFrameData(copy);
    frame.unmap();

    // Built with the same 51-byte stride, so the comparison covers the padding too: 51 * 7 = 357
    // bytes.
    const QByteArray expected = FrameBuilder::pixelBytes(image, QVideoFrame::Format_RGB24, 13 * 3 + 12);
    QCOMPARE(copy, expected);
    // The frame points into the caller's array instead of holding bytes of its own, so that array
    // must stay alive and unchanged while the frame is read. constData() is used because data()
    // could detach the array and move it.
    QCOMPARE(frame.bits(), reinterpret_cast<const uchar *>(copy.constData()));
    QCOMPARE(frame.dataSize(), expected.size());
    QCOMPARE(frame.bytesPerLine(), 13 * 3 + 12);

    // With a copy there is nothing left to map.
    frame.map();
    // Still 1 from the first map(): the second call did not reach the video buffer.
    QCOMPARE(buffer->m_mapCount.load(), 1);
    QCOMPARE(frame.bits(), reinterpret_cast<const uchar *>(copy.constData()));
    frame.unmap();

    // A copy of the frame still reads the scanner's buffer.
    const VideoScannerFrame queued = frame;
    QCOMPARE(queued.bits(), frame.bits());
    QCOMPARE(queued.bytesPerLine(), frame.bytesPerLine());
}

void TestVideoScannerFrame::copyFrameData_reusesBuffer()
{
    // Declared outside the loop so that its allocation outlives each round's frame. Frames of
    // equal size, 32 * 16 = 512 bytes here, must then be copied to the same address without
    // allocating again.
    QByteArray copy;
    const uchar *first = nullptr;
    for (int round = 0; round < 3; ++round) {
        VideoScannerFrame frame(FrameBuilder::makeFrame(gradient(32, 16), QVideoFrame::Format_Y8), false, {});
        frame.map();
        frame.copyFrameData(copy);
        frame.unmap();
        if (!first)
            first = frame.bits();
        QCOMPARE(frame.bits(), first);
        QCOMPARE(copy.size(), 32 * 16);
    }
}

void TestVideoScannerFrame::copyFrameData_ofFailedMapping_isEmpty()
{
    FrameBuilder::Options options;
    options.mappable = false;
    VideoScannerFrame frame(FrameBuilder::makeFrame(gradient(16, 16), QVideoFrame::Format_RGB32, options),
                            false, {});
    // Filled beforehand so that a failed mapping must actively empty it. If the array were left
    // alone, its size would be 5 and an earlier frame's bytes could be scanned again.
    QByteArray copy("stale");
    frame.map();
    frame.copyFrameData(copy);
    frame.unmap();
    QCOMPARE(copy.size(), 0);
    QCOMPARE(frame.dataSize(), 0);
}

void TestVideoScannerFrame::convertToImage_keepsFirstImageAndOwnStride()
{
    const QImage image = gradient(13, 5); // 13 grey bytes a row, padded to 16 by QImage
    VideoScannerFrame frame(FrameBuilder::makeFrame(image, QVideoFrame::Format_RGB565), false, {});
    frame.map();
    frame.convertToImage();
    frame.unmap();
    QVERIFY(frame.hasImage());
    // Read after unmap(), so a non-null pointer has to come from the converted image, which owns
    // its pixels.
    const uchar *bits = frame.bits();
    QVERIFY(bits);
    QCOMPARE(frame.bytesPerLine(), 16);
    QCOMPARE(frame.dataSize(), 16 * 5);
    // Goes through RGB16 first, because the frame's pixels have already lost their low bits in
    // RGB565. Converting the gradient straight to grey could give slightly different values.
    const QImage expected = image.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_Grayscale8);
    // Compares 13 bytes of each 16-byte row; the other three are padding whose content is not
    // defined.
    for (int y = 0; y < 5; ++y)
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(bits) + y * 16, 13),
                 QByteArray(reinterpret_cast<const char *>(expected.constScanLine(y)), 13));

    // The frame is no longer mapped, so a second conversion has nothing to read. It must keep the
    // first image, at the same address.
    frame.convertToImage();
    QCOMPARE(frame.bits(), bits);
}

void TestVideoScannerFrame::convertToImage_refusesShortBuffer()
{
    FrameBuilder::Options options;
    // A row is 80 bytes, so the 100 bytes left hold one full row and a quarter of the next, out of
    // 3200.
    options.truncatedTo = 100; // of 2 × 40 × 40
    VideoScannerFrame frame(FrameBuilder::makeFrame(gradient(40, 40), QVideoFrame::Format_RGB565, options),
                            false, {});
    frame.map();
    frame.convertToImage();
    frame.unmap();
    QVERIFY(!frame.hasImage());
}

// The one table of pixel layouts against an oracle of its own: the depth of Qt's image format
// where Qt has one, else the bytes of a pixel as the format's name spells them (the first plane
// of planar formats; none for formats without rows).
void TestVideoScannerFrame::pixelLayout_bytesPerPixel_asTheFormatsDefineThem_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<int>("expected");
    const QHash<int, int> defined = {
        {QVideoFrame::Format_BGRA32, 4},
        {QVideoFrame::Format_BGRA32_Premultiplied, 4},
        {QVideoFrame::Format_BGR32, 4},
        {QVideoFrame::Format_BGR24, 3},
        {QVideoFrame::Format_BGR565, 2},
        {QVideoFrame::Format_BGR555, 2},
        {QVideoFrame::Format_BGRA5658_Premultiplied, 3},
        {QVideoFrame::Format_AYUV444, 4},
        {QVideoFrame::Format_AYUV444_Premultiplied, 4},
        {QVideoFrame::Format_YUV444, 3},
        {QVideoFrame::Format_YUV420P, 1},
        {QVideoFrame::Format_YV12, 1},
        {QVideoFrame::Format_UYVY, 2},
        {QVideoFrame::Format_YUYV, 2},
        {QVideoFrame::Format_NV12, 1},
        {QVideoFrame::Format_NV21, 1},
        {QVideoFrame::Format_IMC1, 1},
        {QVideoFrame::Format_IMC2, 1},
        {QVideoFrame::Format_IMC3, 1},
        {QVideoFrame::Format_IMC4, 1},
        {QVideoFrame::Format_Y8, 1},
        {QVideoFrame::Format_Y16, 2},
        {QVideoFrame::Format_Jpeg, 0},
        {QVideoFrame::Format_CameraRaw, 0},
        {QVideoFrame::Format_AdobeDng, 0},
        {QVideoFrame::Format_ABGR32, 4},
        {QVideoFrame::Format_YUV422P, 1},
        {QVideoFrame::Format_User, 0},
    };
    // Rows come from the table under test, so a new layout is checked as soon as it is added.
    for (const PixelLayout &layout : PixelLayouts::Table) {
        const QImage::Format imageFormat = QVideoFrame::imageFormatFromPixelFormat(layout.pixelFormat);
        // Depth counts storage bits, not colour bits: RGB555 uses 15 bits but has depth 16, giving
        // 2 bytes. The fallback of -1 makes a format known to neither source fail, whereas 0 is a
        // valid answer for formats such as Jpeg.
        const int expected = imageFormat != QImage::Format_Invalid ? QImage(1, 1, imageFormat).depth() / 8
                                                                   : defined.value(layout.pixelFormat, -1);
        QTest::newRow(layout.name) << int(layout.pixelFormat) << expected;
    }
}

void TestVideoScannerFrame::pixelLayout_bytesPerPixel_asTheFormatsDefineThem()
{
    QFETCH(int, pixelFormat);
    QFETCH(int, expected);
    // Looks the layout up by format instead of passing the table entry along, so find() is tested
    // as well.
    const PixelLayout *layout = PixelLayouts::find(QVideoFrame::PixelFormat(pixelFormat));
    QVERIFY(layout);
    QCOMPARE(layout->bytesPerPixel, expected);
}

// Qt converts these row by row without checking that the rows are there, so the frame must
// know their pixel sizes. The oracle is Qt's own image format where it has one, else the bits
// the format's name spells (5 + 6 + 5, 5 + 5 + 5 + 1).
void TestVideoScannerFrame::convertToImage_needsEveryByteOfEveryRow_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<int>("bytesPerPixel");
    QTest::addColumn<int>("bytesPerLine");
    QTest::addColumn<int>("byteCount");
    QTest::addColumn<bool>("converted");
    const QSize size(13, 5);
    // A size of 0 means that Qt has a matching image format to take the size from. The two BGR
    // formats have none, so theirs are written out.
    const struct {
        QVideoFrame::PixelFormat format;
        int bytesPerPixel;
    } formats[] = {
        {QVideoFrame::Format_RGB565, 0},
        {QVideoFrame::Format_RGB555, 0},
        {QVideoFrame::Format_ARGB8565_Premultiplied, 0},
        {QVideoFrame::Format_BGR565, 2},
        {QVideoFrame::Format_BGR555, 2},
    };
    for (const auto &entry : formats) {
        const QImage::Format imageFormat = QVideoFrame::imageFormatFromPixelFormat(entry.format);
        const int bytesPerPixel = entry.bytesPerPixel ? entry.bytesPerPixel : QImage(1, 1, imageFormat).depth() / 8;
        // For RGB565 a row is 13 * 2 = 26 bytes: 130 bytes convert, while 129 must be refused.
        const int row = size.width() * bytesPerPixel;
        // Kept in a variable because constData() points into it and the three rows below use that
        // pointer.
        const QByteArray name = FrameBuilder::pixelFormatName(entry.format).toLatin1();
        QTest::addRow("%s, every row", name.constData())
            << int(entry.format) << bytesPerPixel << row << row * size.height() << true;
        QTest::addRow("%s, one byte short", name.constData())
            << int(entry.format) << bytesPerPixel << row << row * size.height() - 1 << false;
        // Here the buffer holds all the rows it claims, 25 * 5 = 125 bytes for RGB565, but each is
        // too short for 13 pixels. Checking only stride times height would let it through.
        QTest::addRow("%s, rows one byte short of their pixels", name.constData())
            << int(entry.format) << bytesPerPixel << row - 1 << (row - 1) * size.height() << false;
    }
}

void TestVideoScannerFrame::convertToImage_needsEveryByteOfEveryRow()
{
    QFETCH(int, pixelFormat);
    QFETCH(int, bytesPerPixel);
    QFETCH(int, bytesPerLine);
    QFETCH(int, byteCount);
    QFETCH(bool, converted);
    // Guards the expected values themselves: a size of 0 would make rows of no bytes, and the
    // cases would no longer test the limits they are named after.
    QVERIFY(bytesPerPixel == 2 || bytesPerPixel == 3);
    VideoScannerFrame frame(QVideoFrame(new MemoryVideoBuffer(QByteArray(byteCount, '\x40'), bytesPerLine),
                                        QSize(13, 5), QVideoFrame::PixelFormat(pixelFormat)),
                            false, {});
    frame.map();
    frame.convertToImage();
    frame.unmap();
    QCOMPARE(frame.hasImage(), converted);
}

// Runs with a QCoreApplication, so no display is needed; QImage works without a GUI application.
QTEST_GUILESS_MAIN(TestVideoScannerFrame)
#include "tst_videoscannerframe.moc"
