// SPDX-License-Identifier: BSD-3-Clause
#include "videoscanner.h"
#include "videoscannerworker.h"

#include "videoscannerworker_p.h"

#include "framebuilder.h"
#include "symbols.h"

#include <QMetaMethod>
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
    void packedRgb_readsNativeWords_data();
    void packedRgb_readsNativeWords();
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
        {QVideoFrame::Format_ARGB32, "ARGB32", 4, 0},
        {QVideoFrame::Format_RGB24, "RGB24", 3, 0},
        {QVideoFrame::Format_AYUV444, "AYUV444", 4, 1},
        {QVideoFrame::Format_YUV444, "YUV444", 3, 0},
        {QVideoFrame::Format_UYVY, "UYVY", 2, 1},
        {QVideoFrame::Format_YUYV, "YUYV", 2, 0},
        {QVideoFrame::Format_NV12, "NV12", 1, 0},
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
// Dark red on cyan has plenty of contrast in true luminance but none when red and green are
// swapped and alpha read as blue, the result of reading Qt's native-word formats byte by byte.
void TestVideoScannerWorker::packedRgb_readsNativeWords_data()
{
    QTest::addColumn<int>("pixelFormat");
    for (QVideoFrame::PixelFormat format :
         {QVideoFrame::Format_ARGB32, QVideoFrame::Format_ARGB32_Premultiplied, QVideoFrame::Format_RGB32,
          QVideoFrame::Format_BGRA32, QVideoFrame::Format_BGRA32_Premultiplied, QVideoFrame::Format_BGR32,
          QVideoFrame::Format_ABGR32})
        QTest::newRow(qPrintable(FrameBuilder::pixelFormatName(format))) << int(format);
}

void TestVideoScannerWorker::packedRgb_readsNativeWords()
{
    QFETCH(int, pixelFormat);
    const auto format = QVideoFrame::PixelFormat(pixelFormat);
    const QRgb darkRed = qRgb(130, 0, 0);
    const QRgb cyan = qRgb(0, 255, 255);
    QImage shown =
        FrameBuilder::placed(Symbols::qrCode(Content, Module), Canvas, SymbolAt).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            line[x] = qGray(line[x]) < 128 ? darkRed : cyan;
    }

    const QVideoFrame frame = FrameBuilder::makeFrame(shown, format);
    // The frame holds the colours as Qt itself reads the format, where Qt can convert it.
    const QImage asQtReadsIt = QVideoFrame(frame).image();
    if (format != QVideoFrame::Format_ABGR32) {
        QCOMPARE(asQtReadsIt.pixel(0, 0) & RGB_MASK, cyan & RGB_MASK);
        QCOMPARE(asQtReadsIt.pixel(SymbolAt + QPoint(4 * Module, 4 * Module)) & RGB_MASK, darkRed & RGB_MASK);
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
    // Micro QR has no format of its own, so no set of formats searches for it.
    QTest::newRow("Micro QR, every format") << micro << 0 << QString() << int(Format::NoFormat);
    QTest::newRow("Micro QR, QR only") << micro << int(Format::QRCode) << QString() << int(Format::NoFormat);
    // A frame on which the reader's Micro QR detector aborts the process.
    QTest::newRow("QR, QR and unknown bits")
        << qr << (0x10000 | int(Format::QRCode)) << QStringLiteral("QR only") << int(Format::QRCode);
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

// Frames on which zxing-cpp 1.4 aborts the process when asked the wrong way, shown as they are:
// with a margin around them the reader takes other paths and they no longer abort.
void TestVideoScannerWorker::readerAbortingFrames_giveOneResult_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("formats");
    QTest::addColumn<QString>("expectedText");
    // Its Micro QR detector aborts on this one.
    const QString microQr = QStringLiteral("data/reader-abort.png");
    QTest::newRow("Micro QR detector, every format") << microQr << 0 << QString();
    // Bits that name no format search nothing; they must not become the reader's "any".
    QTest::newRow("Micro QR detector, Micro QR's bit only") << microQr << 0x10000 << QString();
    QTest::newRow("Micro QR detector, high bits only") << microQr << int(0xfffe0000u) << QString();
    QTest::newRow("Micro QR detector, QR and unknown bits")
        << microQr << (0x10000 | int(Format::QRCode)) << QString();
    // Its comparison of two DataBar reads of one symbol aborts on this one.
    const QString dataBar = QStringLiteral("data/databar-photo.png");
    const QString gtin = QStringLiteral("0102001234567893");
    QTest::newRow("DataBar comparison, every format") << dataBar << 0 << gtin;
    QTest::newRow("DataBar comparison, DataBar only") << dataBar << int(Format::DataBar) << gtin;
    QTest::newRow("DataBar comparison, all bits") << dataBar << -1 << gtin;
}

void TestVideoScannerWorker::readerAbortingFrames_giveOneResult()
{
    QFETCH(QString, file);
    QFETCH(int, formats);
    QFETCH(QString, expectedText);
    const QImage image(QFINDTESTDATA(file));
    QVERIFY(!image.isNull());
    VideoScanner scanner;
    scanner.setFormats(Format::BarcodeFormats(formats));
    for (const PixelFormat pixelFormat : {Grey, Rgb}) {
        const ScanResult result = scan(scanner, frameOf(image, pixelFormat));
        QCOMPARE(result.text(), expectedText);
        QCOMPARE(result.format(), expectedText.isEmpty() ? Format::NoFormat : Format::DataBar);
    }
}

QTEST_GUILESS_MAIN(TestVideoScannerWorker)
#include "tst_videoscannerworker.moc"
