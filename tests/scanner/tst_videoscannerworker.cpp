// SPDX-License-Identifier: BSD-3-Clause
#include "videoscanner.h"
#include "videoscannerworker.h"

#include "videoscannerworker_p.h"

#include "framebuilder.h"
#include "symbols.h"

#include <QMetaMethod>
#include <QPainter>
#include <QTest>
#if QT_VERSION_MAJOR >= 6
#include <QVideoSink>
#endif

using namespace Linvar;

#if QT_VERSION_MAJOR < 6
Q_DECLARE_METATYPE(FrameBuilder::Options)
#endif

class TestVideoScannerWorker : public QObject
{
    Q_OBJECT

private slots:
    void metaObject_listsSignalsAndSlot();
    void thread_hasNoMetaObjectOfItsOwn();
    void readerView_startsAtTheFirstRowAsDisplayed_data();
    void readerView_startsAtTheFirstRowAsDisplayed();
    // Qt 6's counterparts of these, on its own frames, are in qt6/tst_videoscannerframe6.cpp.
#if QT_VERSION_MAJOR < 6
    void pixelFormats_decode_data();
    void pixelFormats_decode();
    void packedRgb_readsEachComponentWhereTheFormatPutsIt_data();
    void packedRgb_readsEachComponentWhereTheFormatPutsIt();
    void unreadableFrames_giveEmptyResult_andDoNotBlock_data();
    void unreadableFrames_giveEmptyResult_andDoNotBlock();
    void tinyFrames_giveEmptyResult_data();
    void tinyFrames_giveEmptyResult();
#endif
    void content_textOrBinary_data();
    void content_textOrBinary();
    void formats_restrictTheSearch_data();
    void formats_restrictTheSearch();
    void readerAbortingFrames_giveOneResult_data();
    void readerAbortingFrames_giveOneResult();
    void extraViews_spendTheirShareOnEmptyFrames();
    void extraViews_saveAtMostOnePlainReadOfTime();
    void extraViews_lookWithFullEffortEverySecondRound();

private:
    VideoScanner m_scanner;
};

namespace {

const QByteArray Content = "Linvar scanner";
constexpr int Module = 3;
const QPoint SymbolAt(23, 17);
const QSize Canvas(151, 129); // odd width: no row comes out a multiple of four by chance

// What differs between the Qt versions: the pixel format type, and how a frame reaches the
// scanner (a filter's runnable, or a video sink).
#if QT_VERSION_MAJOR >= 6
using PixelFormat = QVideoFrameFormat::PixelFormat;
constexpr PixelFormat Grey = QVideoFrameFormat::Format_Y8;
constexpr PixelFormat Rgb = QVideoFrameFormat::Format_XRGB8888;
constexpr PixelFormat OtherRgb = QVideoFrameFormat::Format_BGRX8888;

QVideoFrame frameOf(const QImage &image, PixelFormat format, bool bottomToTop = false)
{
    return FrameBuilder6::makeFrame(image, format, bottomToTop);
}

ScanResult scan(VideoScanner &scanner, const QVideoFrame &frame)
{
    QVideoSink sink;
    scanner.setVideoSink(&sink);
    const ScanResult result = FrameBuilder6::scanFrame(scanner, sink, frame);
    scanner.setVideoSink(nullptr);
    return result;
}
#else
using PixelFormat = QVideoFrame::PixelFormat;
constexpr PixelFormat Grey = QVideoFrame::Format_Y8;
constexpr PixelFormat Rgb = QVideoFrame::Format_RGB32;
constexpr PixelFormat OtherRgb = QVideoFrame::Format_BGR24;

QVideoFrame frameOf(const QImage &image, PixelFormat format, bool bottomToTop = false)
{
    FrameBuilder::Options options;
    options.flipped = bottomToTop;
    return FrameBuilder::makeFrame(image, format, options);
}

ScanResult scan(VideoScanner &scanner, const QVideoFrame &frame)
{
    return Symbols::scanFrame(scanner, frame);
}

// Formats that Qt itself cannot turn into an image, so that there is nothing to read.
bool unconvertible(QVideoFrame::PixelFormat format)
{
    return format == QVideoFrame::Format_BGRA5658_Premultiplied || format == QVideoFrame::Format_CameraRaw
        || format == QVideoFrame::Format_AdobeDng || format == QVideoFrame::Format_User;
}
#endif

} // namespace

void TestVideoScannerWorker::metaObject_listsSignalsAndSlot()
{
    const QMetaObject &meta = VideoScannerWorker::staticMetaObject;
    QCOMPARE(meta.className(), "Linvar::VideoScannerWorker");
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 0);
    QCOMPARE(meta.enumeratorCount(), 0);
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 4);
    // The list signal comes after the first two; moc puts every signal before the slot.
    const QList<QPair<QByteArray, QMetaMethod::MethodType>> expected = {
        {"scanFrameRequest(VideoScannerFrame)", QMetaMethod::Signal},
        {"result(Linvar::ScanResult)", QMetaMethod::Signal},
        {"resultsReady(QList<Linvar::ScanResult>)", QMetaMethod::Signal},
        {"slotScanFrame(VideoScannerFrame)", QMetaMethod::Slot},
    };
    const QByteArray names[] = {"frame", "result", "results", "frame"};
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(method.methodSignature(), expected[i].first);
        QCOMPARE(method.methodType(), expected[i].second);
        QCOMPARE(method.access(), QMetaMethod::Public);
        QCOMPARE(method.parameterNames().value(0), names[i]);
    }
}

void TestVideoScannerWorker::thread_hasNoMetaObjectOfItsOwn()
{
    VideoScannerThread thread;
    QCOMPARE(thread.metaObject(), &QThread::staticMetaObject);
}

#if QT_VERSION_MAJOR < 6
void TestVideoScannerWorker::pixelFormats_decode_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<FrameBuilder::Options>("options");
    for (const FrameBuilder::PixelFormatName &entry : FrameBuilder::pixelFormats()) {
        FrameBuilder::Options plain;
        FrameBuilder::Options openGlFlipped;
        openGlFlipped.handleType = QAbstractVideoBuffer::GLTextureHandle;
        openGlFlipped.flipped = true;
        FrameBuilder::Options padded;
        padded.rowPadding = 20;
        FrameBuilder::Options openGlPadded = padded;
        openGlPadded.handleType = QAbstractVideoBuffer::GLTextureHandle;
        QTest::addRow("%s plain", entry.name) << int(entry.format) << plain;
        QTest::addRow("%s OpenGL flipped", entry.name) << int(entry.format) << openGlFlipped;
        QTest::addRow("%s padded rows", entry.name) << int(entry.format) << padded;
        QTest::addRow("%s OpenGL padded rows", entry.name) << int(entry.format) << openGlPadded;
    }
}

#endif

// What the reader is handed, byte for byte: reads past the frame inside zxing-cpp are invisible
// to the sanitizers, so the view itself must be right. Offsets and strides are those of the
// format definitions.
void TestVideoScannerWorker::readerView_startsAtTheFirstRowAsDisplayed_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<int>("bytesPerPixel");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<int>("rowPadding");
    const struct {
        PixelFormat format;
        const char *name;
        int bytesPerPixel;
        int offset;
    } formats[] = {
#if QT_VERSION_MAJOR >= 6
        // Qt 6 names its packed formats by their bytes in memory; Y16 is little-endian.
        {QVideoFrameFormat::Format_ARGB8888, "ARGB8888", 4, 0},
        {QVideoFrameFormat::Format_AYUV, "AYUV", 4, 1},
        {QVideoFrameFormat::Format_UYVY, "UYVY", 2, 1},
        {QVideoFrameFormat::Format_YUYV, "YUYV", 2, 0},
        {QVideoFrameFormat::Format_NV12, "NV12", 1, 0},
        {QVideoFrameFormat::Format_Y8, "Y8", 1, 0},
        {QVideoFrameFormat::Format_Y16, "Y16", 2, 1},
#else
        // Packed RGB: 32-bit words and 24-bit byte triples.
        {QVideoFrame::Format_ARGB32, "ARGB32", 4, 0},
        {QVideoFrame::Format_ARGB32_Premultiplied, "ARGB32_Premultiplied", 4, 0},
        {QVideoFrame::Format_RGB32, "RGB32", 4, 0},
        {QVideoFrame::Format_RGB24, "RGB24", 3, 0},
        {QVideoFrame::Format_BGRA32, "BGRA32", 4, 0},
        {QVideoFrame::Format_BGRA32_Premultiplied, "BGRA32_Premultiplied", 4, 0},
        {QVideoFrame::Format_BGR32, "BGR32", 4, 0},
        {QVideoFrame::Format_BGR24, "BGR24", 3, 0},
        {QVideoFrame::Format_ABGR32, "ABGR32", 4, 0},
        // Packed YUV: the Y byte after alpha (A Y U V), first (Y U V), second (U Y V Y) or first
        // of a pair (Y U Y V).
        {QVideoFrame::Format_AYUV444, "AYUV444", 4, 1},
        {QVideoFrame::Format_AYUV444_Premultiplied, "AYUV444_Premultiplied", 4, 1},
        {QVideoFrame::Format_YUV444, "YUV444", 3, 0},
        {QVideoFrame::Format_UYVY, "UYVY", 2, 1},
        {QVideoFrame::Format_YUYV, "YUYV", 2, 0},
        // The luminance plane of planar and semi-planar formats, one byte a pixel.
        {QVideoFrame::Format_YUV420P, "YUV420P", 1, 0},
        {QVideoFrame::Format_YV12, "YV12", 1, 0},
        {QVideoFrame::Format_NV12, "NV12", 1, 0},
        {QVideoFrame::Format_NV21, "NV21", 1, 0},
        {QVideoFrame::Format_IMC1, "IMC1", 1, 0},
        {QVideoFrame::Format_IMC2, "IMC2", 1, 0},
        {QVideoFrame::Format_IMC3, "IMC3", 1, 0},
        {QVideoFrame::Format_IMC4, "IMC4", 1, 0},
        {QVideoFrame::Format_Y8, "Y8", 1, 0},
        {QVideoFrame::Format_YUV422P, "YUV422P", 1, 0},
        // The high byte of each little-endian 16-bit sample.
        {QVideoFrame::Format_Y16, "Y16", 2, 1},
#endif
    };
    // Qt 6 frames have the row stride Qt gives them: no padding of the test's own.
    const QList<int> paddings = QT_VERSION_MAJOR >= 6 ? QList<int>{0} : QList<int>{0, 5};
    for (const auto &entry : formats) {
        const QByteArray name(entry.name);
        for (const bool flipped : {false, true}) {
            for (const int padding : paddings) {
                QTest::addRow("%s%s, %d bytes padding", name.constData(), flipped ? " bottom to top" : "", padding)
                    << int(entry.format) << entry.bytesPerPixel << entry.offset << flipped << padding;
            }
        }
    }
}

void TestVideoScannerWorker::readerView_startsAtTheFirstRowAsDisplayed()
{
    QFETCH(int, pixelFormat);
    QFETCH(int, bytesPerPixel);
    QFETCH(int, offset);
    QFETCH(bool, flipped);
    QFETCH(int, rowPadding);
    const QSize size(37, 11);
    QImage shown(size, QImage::Format_RGB32);
    shown.fill(Qt::gray);
#if QT_VERSION_MAJOR >= 6
    Q_UNUSED(rowPadding)
    VideoScannerFrame frame(frameOf(shown, PixelFormat(pixelFormat), flipped), flipped, {});
    frame.map();
    // Whatever the stride Qt chose, rows are no shorter than their pixels.
    const int stride = frame.bytesPerLine();
    QVERIFY(stride >= size.width() * bytesPerPixel);
#else
    FrameBuilder::Options options;
    options.flipped = flipped;
    options.rowPadding = rowPadding;
    VideoScannerFrame frame(FrameBuilder::makeFrame(shown, PixelFormat(pixelFormat), options), flipped, {});
    frame.map();
    const int stride = size.width() * bytesPerPixel + rowPadding;
    QCOMPARE(frame.bytesPerLine(), stride);
#endif
    ReaderImage image;
    QVERIFY(describeFrame(frame, &image));
    // The last stored row is the top one as displayed: its start, not one row further.
    const uchar *top = frame.bits() + offset + (flipped ? (size.height() - 1) * stride : 0);
    QCOMPARE(static_cast<const void *>(image.firstRow), static_cast<const void *>(top));
    QCOMPARE(image.rowStride, flipped ? -stride : stride);
    QCOMPARE(image.pixelStride, bytesPerPixel);
    QCOMPARE(image.width, size.width());
    QCOMPARE(image.height, size.height());
    frame.unmap();
}

#if QT_VERSION_MAJOR < 6
// Colours with plenty of contrast in true luminance but none when the components are read
// from the wrong bytes. Dark red on cyan: red and green swapped and alpha read as blue, the
// result of reading Qt's native-word formats byte by byte. Blue on orange: red and blue
// swapped, the result of reading a 24-bit format in the other byte order.
void TestVideoScannerWorker::packedRgb_readsEachComponentWhereTheFormatPutsIt_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<QRgb>("dark");
    QTest::addColumn<QRgb>("light");
    for (QVideoFrame::PixelFormat format :
         {QVideoFrame::Format_ARGB32, QVideoFrame::Format_ARGB32_Premultiplied, QVideoFrame::Format_RGB32,
          QVideoFrame::Format_BGRA32, QVideoFrame::Format_BGRA32_Premultiplied, QVideoFrame::Format_BGR32,
          QVideoFrame::Format_ABGR32})
        QTest::newRow(qPrintable(FrameBuilder::pixelFormatName(format)))
            << int(format) << qRgb(130, 0, 0) << qRgb(0, 255, 255);
    for (QVideoFrame::PixelFormat format : {QVideoFrame::Format_RGB24, QVideoFrame::Format_BGR24})
        QTest::newRow(qPrintable(FrameBuilder::pixelFormatName(format)))
            << int(format) << qRgb(0, 0, 255) << qRgb(255, 80, 0);
}

void TestVideoScannerWorker::packedRgb_readsEachComponentWhereTheFormatPutsIt()
{
    QFETCH(int, pixelFormat);
    QFETCH(QRgb, dark);
    QFETCH(QRgb, light);
    const auto format = QVideoFrame::PixelFormat(pixelFormat);
    QImage shown =
        FrameBuilder::placed(Symbols::qrCode(Content, Module), Canvas, SymbolAt).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            line[x] = qGray(line[x]) < 128 ? dark : light;
    }

    const QVideoFrame frame = FrameBuilder::makeFrame(shown, format);
    // The frame holds the colours as Qt itself reads the format, where Qt can convert it.
    const QImage asQtReadsIt = QVideoFrame(frame).image();
    if (format != QVideoFrame::Format_ABGR32) {
        QCOMPARE(asQtReadsIt.pixel(0, 0) & RGB_MASK, light & RGB_MASK);
        QCOMPARE(asQtReadsIt.pixel(SymbolAt + QPoint(4 * Module, 4 * Module)) & RGB_MASK, dark & RGB_MASK);
    }

    const ScanResult result = Symbols::scanFrame(m_scanner, frame);
    QVERIFY2(result.hasContent(), "nothing decoded");
    QCOMPARE(result.text(), QString::fromLatin1(Content));
}

void TestVideoScannerWorker::pixelFormats_decode()
{
    QFETCH(int, pixelFormat);
    QFETCH(FrameBuilder::Options, options);
    const auto format = QVideoFrame::PixelFormat(pixelFormat);
    const QImage symbol = Symbols::qrCode(Content, Module);
    const QImage shown = FrameBuilder::placed(symbol, Canvas, SymbolAt);

    const ScanResult result =
        Symbols::scanFrame(m_scanner, FrameBuilder::makeFrame(shown, format, options), options.flipped);
    if (unconvertible(format)) {
        QVERIFY(!result.hasContent());
        return;
    }
    QVERIFY2(result.hasContent(), "nothing decoded");
    QCOMPARE(result.text(), QString::fromLatin1(Content));
    QCOMPARE(result.format(), Format::QRCode);
    // Exactly the modules, in displayed coordinates whichever way the rows are stored.
    QCOMPARE(result.boundingRect(), Symbols::qrModulesRect(symbol, SymbolAt, Module));
}

void TestVideoScannerWorker::unreadableFrames_giveEmptyResult_andDoNotBlock_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<FrameBuilder::Options>("options");
    const int fullRgb32 = Canvas.width() * Canvas.height() * 4;
    const int fullNv12Plane = Canvas.width() * Canvas.height();
    FrameBuilder::Options options;

    options.truncatedTo = fullRgb32 - 1;
    QTest::newRow("RGB32 one byte short") << int(QVideoFrame::Format_RGB32) << options;
    options.handleType = QAbstractVideoBuffer::GLTextureHandle;
    QTest::newRow("RGB32 OpenGL one byte short") << int(QVideoFrame::Format_RGB32) << options;
    options.truncatedTo = fullNv12Plane - 1;
    QTest::newRow("NV12 OpenGL short plane") << int(QVideoFrame::Format_NV12) << options;
    options.handleType = QAbstractVideoBuffer::NoHandle;
    QTest::newRow("NV12 short plane") << int(QVideoFrame::Format_NV12) << options;
    options.truncatedTo = Canvas.width() * Canvas.height();
    QTest::newRow("RGB565 half") << int(QVideoFrame::Format_RGB565) << options;
    options.truncatedTo = 0;
    QTest::newRow("YUYV empty") << int(QVideoFrame::Format_YUYV) << options;
    options.truncatedTo = 200;
    QTest::newRow("Jpeg cut off") << int(QVideoFrame::Format_Jpeg) << options;

    options = {};
    options.mappable = false;
    QTest::newRow("ARGB32 unmappable") << int(QVideoFrame::Format_ARGB32) << options;
    QTest::newRow("RGB555 unmappable") << int(QVideoFrame::Format_RGB555) << options;
    options.handleType = QAbstractVideoBuffer::GLTextureHandle;
    QTest::newRow("Y8 OpenGL unmappable") << int(QVideoFrame::Format_Y8) << options;
    QTest::newRow("RGB565 OpenGL unmappable") << int(QVideoFrame::Format_RGB565) << options;

    QTest::newRow("pixel format outside the table") << 60 << FrameBuilder::Options();
    QTest::newRow("Format_Invalid with pixels") << int(QVideoFrame::Format_Invalid) << FrameBuilder::Options();
}

void TestVideoScannerWorker::unreadableFrames_giveEmptyResult_andDoNotBlock()
{
    QFETCH(int, pixelFormat);
    QFETCH(FrameBuilder::Options, options);
    const QImage shown = FrameBuilder::placed(Symbols::qrCode(Content, Module), Canvas, SymbolAt);
    // An earlier result first, so that the empty one is a change to see.
    const QVideoFrame good = FrameBuilder::makeFrame(shown, QVideoFrame::Format_RGB32);
    QCOMPARE(Symbols::scanFrame(m_scanner, good).text(), QString::fromLatin1(Content));

    // Pixel formats the builder does not know get the bytes of RGB32 frames.
    const bool unknown = pixelFormat == 60 || pixelFormat == QVideoFrame::Format_Invalid;
    const QVideoFrame bad = unknown
        ? QVideoFrame(new FrameBuilder::MemoryVideoBuffer(FrameBuilder::pixelBytes(shown, QVideoFrame::Format_RGB32),
                                                          Canvas.width() * 4),
                      Canvas, QVideoFrame::PixelFormat(pixelFormat))
        : FrameBuilder::makeFrame(shown, QVideoFrame::PixelFormat(pixelFormat), options);
    QVERIFY(bad.isValid());
    const ScanResult result = Symbols::scanFrame(m_scanner, bad);
    QVERIFY(!result.hasContent());
    QCOMPARE(result.format(), Format::NoFormat);
    QVERIFY(result.boundingRect().isNull());

    QCOMPARE(Symbols::scanFrame(m_scanner, good).text(), QString::fromLatin1(Content));
}

void TestVideoScannerWorker::tinyFrames_giveEmptyResult_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<QSize>("size");
    for (const FrameBuilder::PixelFormatName &entry : FrameBuilder::pixelFormats()) {
        QTest::addRow("%s 1x1", entry.name) << int(entry.format) << QSize(1, 1);
        QTest::addRow("%s 7x1", entry.name) << int(entry.format) << QSize(7, 1);
        QTest::addRow("%s 1x3", entry.name) << int(entry.format) << QSize(1, 3);
    }
}

void TestVideoScannerWorker::tinyFrames_giveEmptyResult()
{
    QFETCH(int, pixelFormat);
    QFETCH(QSize, size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    for (const auto handleType : {QAbstractVideoBuffer::NoHandle, QAbstractVideoBuffer::GLTextureHandle}) {
        FrameBuilder::Options options;
        options.handleType = handleType;
        const QVideoFrame frame = FrameBuilder::makeFrame(image, QVideoFrame::PixelFormat(pixelFormat), options);
        QVERIFY(!Symbols::scanFrame(m_scanner, frame).hasContent());
    }
}

#endif

void TestVideoScannerWorker::content_textOrBinary_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("isText");
    QTest::newRow("ASCII") << QByteArray("HELLO 123") << true;
    QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                         "e")
                           << true;
    QTest::newRow("binary") << QByteArray("\x00\xff\x80\x01\x02\xfe\x10", 7) << false;
}

void TestVideoScannerWorker::content_textOrBinary()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, isText);
    const QImage shown = FrameBuilder::placed(Symbols::qrCode(data, Module), Canvas, SymbolAt);
    const ScanResult result = scan(m_scanner, frameOf(shown, Grey));
    QVERIFY(result.hasContent());
    QCOMPARE(result.hasText(), isText);
    QCOMPARE(result.hasBinaryData(), !isText);
    if (isText) {
        QCOMPARE(result.text(), QString::fromUtf8(data));
    } else {
        QCOMPARE(result.binaryData(), data);
        QVERIFY(result.text().isNull());
    }
}

void TestVideoScannerWorker::formats_restrictTheSearch_data()
{
    QTest::addColumn<QImage>("symbol");
    QTest::addColumn<int>("formats");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedFormat");
    const QImage ean = Symbols::ean13(QStringLiteral("5901234123457"));
    const QImage micro = Symbols::microQrCode("MQR42", 4);
    const QImage qr = Symbols::qrCode("QR only", Module);
    QTest::newRow("EAN-13, every format") << ean << 0 << QStringLiteral("5901234123457") << int(Format::EAN13);
    QTest::newRow("EAN-13, QR only") << ean << int(Format::QRCode) << QString() << int(Format::NoFormat);
    QTest::newRow("EAN-13, EAN-13 and QR") << ean << int(Format::QRCode | Format::EAN13)
                                           << QStringLiteral("5901234123457") << int(Format::EAN13);
    QTest::newRow("QR, EAN-13 only") << qr << int(Format::EAN13) << QString() << int(Format::NoFormat);
    // Micro QR is a format of its own, which QR Code does not include.
    QTest::newRow("Micro QR, every format") << micro << 0 << QStringLiteral("MQR42") << int(Format::MicroQRCode);
    QTest::newRow("Micro QR, QR only") << micro << int(Format::QRCode) << QString() << int(Format::NoFormat);
    QTest::newRow("Micro QR, Micro QR only")
        << micro << int(Format::MicroQRCode) << QStringLiteral("MQR42") << int(Format::MicroQRCode);
    QTest::newRow("QR, QR and unknown bits")
        << qr << (0x40000 | int(Format::QRCode)) << QStringLiteral("QR only") << int(Format::QRCode);
    const QImage dataBar(QFINDTESTDATA("data/databar-photo.png"));
    const QString gtin = QStringLiteral("0102001234567893");
    QTest::newRow("DataBar photograph, every format") << dataBar << 0 << gtin << int(Format::DataBar);
    QTest::newRow("DataBar photograph, DataBar only")
        << dataBar << int(Format::DataBar) << gtin << int(Format::DataBar);
    QTest::newRow("DataBar photograph, both DataBars and EAN-13")
        << dataBar << int(Format::DataBar | Format::DataBarExpanded | Format::EAN13) << gtin
        << int(Format::DataBar);
    QTest::newRow("DataBar photograph, EAN-13 only")
        << dataBar << int(Format::EAN13) << QString() << int(Format::NoFormat);
}

void TestVideoScannerWorker::formats_restrictTheSearch()
{
    QFETCH(QImage, symbol);
    QFETCH(int, formats);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedFormat);
    QVERIFY(!symbol.isNull());
    VideoScanner scanner;
    scanner.setFormats(Format::BarcodeFormats(formats));
    const QImage shown = FrameBuilder::placed(symbol, symbol.size() + QSize(40, 40), QPoint(20, 20));
    const ScanResult result = scan(scanner, frameOf(shown, OtherRgb));
    QCOMPARE(result.text(), expectedText);
    QCOMPARE(int(result.format()), expectedFormat);
    QCOMPARE(result.hasContent(), !expectedText.isEmpty());
    if (result.hasContent())
        QVERIFY(QRect(QPoint(0, 0), shown.size()).contains(result.boundingRect()));
}

// Frames on which zxing-cpp 1.4 aborted the process, ran out of its tables' bounds or spent
// seconds, shown as they are (with a margin around them the reader takes other paths): under
// every format set and up to eight symbols a frame, each gives one result, and reads what it
// shows.
void TestVideoScannerWorker::readerAbortingFrames_giveOneResult_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("formats");
    QTest::addColumn<int>("maximumResults");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedFormat");
    struct Sample {
        const char *name;
        const char *file;
        int format; // the format it shows, NoFormat for none
        const char *text;
    };
    // 1.4's Micro QR detector, its comparison of DataBar reads and of UPC-A reads of several
    // lines, its PDF417 error correction and its QR detector's every triple of finder patterns.
    const Sample samples[] = {
        {"Micro QR detector", "data/reader-abort.png", Format::NoFormat, ""},
        {"DataBar comparison", "data/databar-photo.png", Format::DataBar, "0102001234567893"},
        {"UPC-A upside down", "data/upca-upside-down.png", Format::UPCA, "036000291452"},
        {"PDF417 code word count", "data/pdf417-codeword-count.png", Format::NoFormat, ""},
        {"QR finder tiling", "data/qr-finder-tiling-20.png", Format::NoFormat, ""},
    };
    for (const Sample &sample : samples) {
        const int own = sample.format == Format::NoFormat ? int(Format::QRCode) : sample.format;
        // Bits that name no format search nothing; they must not become the reader's "every".
        const std::pair<const char *, int> sets[] = {{"every format", 0},
                                                     {"its format", own},
                                                     {"all bits", -1},
                                                     {"unknown bits only", int(0xfffc0000u)}};
        for (const auto &set : sets) {
            const bool shown = sample.format != Format::NoFormat && set.second != int(0xfffc0000u);
            for (const int maximum : {1, 2, 8}) {
                QTest::addRow("%s, %s, %d a frame", sample.name, set.first, maximum)
                    << QString::fromLatin1(sample.file) << set.second << maximum
                    << (shown ? QString::fromLatin1(sample.text) : QString())
                    << (shown ? sample.format : int(Format::NoFormat));
            }
        }
    }
}

void TestVideoScannerWorker::readerAbortingFrames_giveOneResult()
{
    QFETCH(QString, file);
    QFETCH(int, formats);
    QFETCH(int, maximumResults);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedFormat);
    const QImage image(QFINDTESTDATA(file));
    QVERIFY(!image.isNull());
    VideoScanner scanner;
    scanner.setFormats(Format::BarcodeFormats(formats));
    scanner.setMaximumResults(maximumResults);
    for (const PixelFormat pixelFormat : {Grey, Rgb}) {
        const ScanResult result = scan(scanner, frameOf(image, pixelFormat));
        QCOMPARE(result.text(), expectedText);
        QCOMPARE(int(result.format()), expectedFormat);
    }
}

namespace {

// The worker's clock, moved by the reads themselves: each frame's plain read takes PlainCost,
// an extra view's read ExtraCost. Reads are timed from their start to their end, the plain one
// first, so the second and fourth time a frame asks are the ends of its reads.
double fakeTime = 0;
int fakeCalls = 0;
double extraCost = 0;
constexpr double PlainCost = 1.0;

double fakeNow()
{
    ++fakeCalls;
    if (fakeCalls == 2)
        fakeTime += PlainCost;
    else if (fakeCalls == 4)
        fakeTime += extraCost;
    return fakeTime;
}

struct FrameRead {
    bool extraView = false; // whether an extra view was read beside the plain one
    QString text;           // the first symbol's
};

// One video frame through the worker on the fake clock.
FrameRead readFrame(VideoScannerWorkerPrivate &worker, const QImage &grey)
{
    fakeCalls = 0;
    ReaderImage image;
    image.firstRow = grey.constBits();
    image.width = grey.width();
    image.height = grey.height();
    image.rowStride = int(grey.bytesPerLine());
    const QList<ScanResult> results = worker.scan(image, Format::NoFormat, ScanOptions());
    [&] { QVERIFY2(fakeCalls == 2 || fakeCalls == 4, qPrintable(QString::number(fakeCalls))); }();
    return {fakeCalls == 4, results.isEmpty() ? QString() : results.first().text()};
}

// The frames, counted from 1, on which an extra view was read.
QList<int> framesWithExtraViews(VideoScannerWorkerPrivate &worker, const QImage &grey, int frames)
{
    QList<int> extra;
    for (int frame = 1; frame <= frames; ++frame) {
        if (readFrame(worker, grey).extraView)
            extra << frame;
    }
    return extra;
}

const QString Ean13Digits = QStringLiteral("4006381333931");

// Light bars on a dark frame, which only the inverted view reads, across the frame at top.
QImage lightOnDarkEan13(int top)
{
    QImage frame(260, 400, QImage::Format_Grayscale8);
    frame.fill(0);
    QImage symbol = Symbols::ean13(Ean13Digits);
    symbol.invertPixels();
    QPainter(&frame).drawImage(QPoint(30, top), symbol);
    return frame;
}

QImage blankFrame()
{
    QImage frame(260, 400, QImage::Format_Grayscale8);
    frame.fill(200);
    return frame;
}

} // namespace

// Each empty frame earns a tenth of its plain read's time; an extra view is read while the
// credit is not negative and is charged its time. At 0.42 plain reads an extra view, the
// credit runs 0.1, -0.32 | -0.22, -0.12, -0.02, 0.08, -0.34 | ...: one frame in four.
void TestVideoScannerWorker::extraViews_spendTheirShareOnEmptyFrames()
{
    QCOMPARE(VideoScannerWorkerPrivate::ExtraShare, 0.1);
    VideoScannerWorkerPrivate worker;
    worker.setClock(fakeNow);
    extraCost = 0.42;
    QCOMPARE(framesWithExtraViews(worker, blankFrame(), 20), (QList<int>{1, 5, 9, 13, 17}));
}

// Reads that found the symbol are not charged, and the credit they leave is capped at one plain
// read: after a held symbol, the empty frames start from 1.0, not from what fifteen frames
// earned. Credit before each read: 1.0, 0.68, 0.36, 0.04, then -0.28 ... 0.02.
void TestVideoScannerWorker::extraViews_saveAtMostOnePlainReadOfTime()
{
    VideoScannerWorkerPrivate worker;
    worker.setClock(fakeNow);
    extraCost = 0.42;
    const QImage held = lightOnDarkEan13(170);
    for (int frame = 1; frame <= 15; ++frame) {
        const FrameRead read = readFrame(worker, held);
        QVERIFY(read.extraView);
        QCOMPARE(read.text, Ean13Digits);
    }
    QCOMPARE(framesWithExtraViews(worker, blankFrame(), 11), (QList<int>{1, 2, 3, 4, 8}));
}

// Light bars in the top rows: the inverted view finds them only looking with full effort (a
// quick look reads rows around the middle). The strategies come in turn, inverted first, and
// the third view of the first round starts the round with full effort: frame 4 reads it.
void TestVideoScannerWorker::extraViews_lookWithFullEffortEverySecondRound()
{
    const QImage hard = lightOnDarkEan13(10);
    ReaderImage image;
    image.firstRow = hard.constBits();
    image.width = hard.width();
    image.height = hard.height();
    image.rowStride = int(hard.bytesPerLine());
    QVERIFY(ZXingReader::read(image, Format::NoFormat, ScanOptions(), ZXingReader::Strategy::Inverted).isEmpty());
    ScanOptions full;
    full.stillImage = true;
    QCOMPARE(ZXingReader::read(image, Format::NoFormat, full, ZXingReader::Strategy::Inverted).size(), 1);

    VideoScannerWorkerPrivate worker;
    worker.setClock(fakeNow);
    extraCost = 0; // credit never runs out
    QStringList texts;
    for (int frame = 1; frame <= 8; ++frame)
        texts << readFrame(worker, hard).text;
    QCOMPARE(texts,
             (QStringList{QString(), QString(), QString(), Ean13Digits, Ean13Digits, Ean13Digits, Ean13Digits,
                          Ean13Digits}));
}

QTEST_GUILESS_MAIN(TestVideoScannerWorker)
#include "tst_videoscannerworker.moc"
