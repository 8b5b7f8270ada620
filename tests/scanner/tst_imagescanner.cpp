// SPDX-License-Identifier: BSD-3-Clause
// Still images and single frames read at once: every QImage format, every camera pixel format
// made from an image, every symbol up to the maximum, and batches on a thread pool.
#include "camerascene.h"
#include "decoder.h"
#include "symbols.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"
#include "imagescanner.h"
#include "videoframes.h"
#include "videoframes_p.h"

#include <QPainter>
#include <QTest>
#include <QThreadPool>

#include <memory>

using namespace Linvar;

Q_DECLARE_METATYPE(QImage::Format)

namespace {

// A QR Code of text in blue on red: its grey levels swap when red and blue are taken for each
// other, so that with inversion off only a reader that takes the channels in their order reads
// it.
QImage blueOnRed(const QByteArray &text)
{
    QImage image = Symbols::qrCode(text, 4).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qGray(row[x]) < 128 ? qRgb(0, 0, 255) : qRgb(255, 0, 0);
    }
    return image;
}

ScanOptions withoutInversion()
{
    ScanOptions options = ImageScanner::stillImageOptions();
    options.tryInvert = false;
    return options;
}

QStringList texts(const QList<ScanResult> &results)
{
    QStringList list;
    for (const ScanResult &result : results)
        list << result.text();
    return list;
}

} // namespace

class TestImageScanner : public QObject
{
    Q_OBJECT

private slots:
    // Every QImage format reads, in place or from a grey copy, with the symbol where it is.
    void scan_everyImageFormat_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("Grayscale8") << QImage::Format_Grayscale8;
        QTest::newRow("RGB32") << QImage::Format_RGB32;
        QTest::newRow("ARGB32") << QImage::Format_ARGB32;
        QTest::newRow("ARGB32_Premultiplied") << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("RGB888") << QImage::Format_RGB888;
        QTest::newRow("RGBA8888") << QImage::Format_RGBA8888;
        QTest::newRow("RGBX8888") << QImage::Format_RGBX8888;
        QTest::newRow("BGR888") << QImage::Format_BGR888;
        QTest::newRow("RGB16") << QImage::Format_RGB16;
        QTest::newRow("Indexed8") << QImage::Format_Indexed8;
        QTest::newRow("Grayscale16") << QImage::Format_Grayscale16;
        QTest::newRow("RGBA64") << QImage::Format_RGBA64;
    }

    void scan_everyImageFormat()
    {
        QFETCH(QImage::Format, format);
        const QImage symbol = blueOnRed("formats of QImage");
        const QList<ScanResult> results =
            ImageScanner::scan(symbol.convertToFormat(format), {}, withoutInversion());
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().text(), QStringLiteral("formats of QImage"));
        QCOMPARE(results.first().format(), Format::QRCode);
        QCOMPARE(results.first().boundingRect(), Symbols::qrModulesRect(symbol, QPoint(0, 0), 4));
    }

    // Every symbol of a scene, up to the maximum asked for; each where the scene put it.
    void scan_everySymbol_data()
    {
        QTest::addColumn<int>("maxSymbols");
        QTest::newRow("all, by default") << 0;
        QTest::newRow("all") << 255;
        QTest::newRow("two") << 2;
        QTest::newRow("one") << 1;
    }

    void scan_everySymbol()
    {
        QFETCH(int, maxSymbols);
        CameraScene::Parameters parameters;
        parameters.condition = CameraScene::Condition::Several;
        parameters.severity = 0.5;
        parameters.size = QSize(1280, 960);
        const CameraScene::Scene scene = CameraScene::make(parameters);
        QVERIFY(scene.symbols.size() >= 3);
        ScanOptions options = ImageScanner::stillImageOptions();
        options.maxSymbols = maxSymbols;
        // 0: the still-image defaults, which report every symbol.
        const QList<ScanResult> results =
            maxSymbols ? ImageScanner::scan(scene.image, {}, options) : ImageScanner::scan(scene.image);
        QCOMPARE(results.size(),
                 maxSymbols ? qMin(maxSymbols, int(scene.symbols.size())) : int(scene.symbols.size()));
        for (const ScanResult &result : results) {
            const auto truth = std::find_if(scene.symbols.cbegin(), scene.symbols.cend(),
                                            [&](const auto &symbol) { return symbol.content == result.text(); });
            QVERIFY2(truth != scene.symbols.cend(), qPrintable(result.text()));
            QPolygonF corners;
            for (const QPointF &corner : truth->corners)
                corners << corner;
            QVERIFY2(corners.boundingRect().adjusted(-3, -3, 3, 3).contains(QRectF(result.boundingRect())),
                     qPrintable(result.text()));
        }
    }

    // A frame of every pixel format the scanner reads, made from an image, reads as the image
    // does; rows stored bottom to top too.
    void scan_framesOfEveryPixelFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bottomToTop");
        QTest::addColumn<bool>("reads");
#if QT_VERSION_MAJOR >= 6
        // Qt 6.4 gives YUV420P10 frames planes of one byte a sample, too short for the image.
        const QStringList unread{"YUV420P10", "SamplerExternalOES", "SamplerRect"};
#else
        const QStringList unread{"BGRA5658_Premultiplied", "CameraRaw", "AdobeDng", "User"};
#endif
        for (const QString &name : VideoFrames::pixelFormatNames()) {
            for (const bool bottomToTop : {false, true})
                QTest::addRow("%s%s", qPrintable(name), bottomToTop ? ", bottom to top" : "")
                    << name << bottomToTop << !unread.contains(name);
        }
    }

    void scan_framesOfEveryPixelFormat()
    {
        QFETCH(QString, name);
        QFETCH(bool, bottomToTop);
        QFETCH(bool, reads);
        const VideoFrames::PixelFormat pixelFormat = VideoFrames::pixelFormatFromName(name);
        QCOMPARE(VideoFrames::pixelFormatName(pixelFormat), name);
        const QImage symbol = Symbols::qrCode("every pixel format", 3);
        QImage scene(200, 150, QImage::Format_RGB32);
        scene.fill(Qt::white);
        QPainter(&scene).drawImage(QPoint(30, 10), symbol);
        const QVideoFrame frame =
            VideoFrames::fromImage(bottomToTop ? scene.mirrored(false, true) : scene, pixelFormat);
        const QList<ScanResult> results =
            ImageScanner::scan(frame, {}, ImageScanner::stillImageOptions(), bottomToTop);
        if (!reads) {
            QVERIFY(results.isEmpty());
            return;
        }
        QVERIFY(frame.isValid());
        QCOMPARE(frame.size(), scene.size());
        QCOMPARE(frame.pixelFormat(), pixelFormat);
        QCOMPARE(texts(results), QStringList{QStringLiteral("every pixel format")});
        QCOMPARE(results.first().boundingRect(), Symbols::qrModulesRect(symbol, QPoint(30, 10)));
    }

#if QT_VERSION_MAJOR >= 6
    // A Qt 6 frame says itself that its rows run bottom up.
    void scan_frameThatSaysBottomToTop()
    {
        const QImage symbol = Symbols::qrCode("bottom up", 3);
        const QVideoFrame frame =
            VideoFramesPrivate::fromImage(symbol.mirrored(false, true), QVideoFrameFormat::Format_NV12, true);
        const QList<ScanResult> results = ImageScanner::scan(frame);
        QCOMPARE(texts(results), QStringList{QStringLiteral("bottom up")});
        QCOMPARE(results.first().boundingRect(), Symbols::qrModulesRect(symbol, QPoint(0, 0)));
    }
#endif

#if QT_VERSION_MAJOR < 6
    // The 16- and 24-bit formats Qt converts, byte by byte as Qt 5 defines them: little-endian
    // words of 5, 6 and 5 bits (red highest for RGB, blue highest for BGR) or 5, 5 and 5 bits;
    // ARGB8565 has its alpha byte first, BGRA5658 last.
    void fromImage_packsSixteenBitPixelsAsDefined_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QByteArray>("bytes");
        const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
        QTest::newRow("RGB565 red") << "RGB565" << red << QByteArray("\x00\xf8", 2);
        QTest::newRow("RGB565 green") << "RGB565" << green << QByteArray("\xe0\x07", 2);
        QTest::newRow("RGB565 blue") << "RGB565" << blue << QByteArray("\x1f\x00", 2);
        QTest::newRow("BGR565 red") << "BGR565" << red << QByteArray("\x1f\x00", 2);
        QTest::newRow("BGR565 blue") << "BGR565" << blue << QByteArray("\x00\xf8", 2);
        QTest::newRow("RGB555 red") << "RGB555" << red << QByteArray("\x00\x7c", 2);
        QTest::newRow("RGB555 green") << "RGB555" << green << QByteArray("\xe0\x03", 2);
        QTest::newRow("RGB555 blue") << "RGB555" << blue << QByteArray("\x1f\x00", 2);
        QTest::newRow("BGR555 red") << "BGR555" << red << QByteArray("\x1f\x00", 2);
        QTest::newRow("BGR555 green") << "BGR555" << green << QByteArray("\xe0\x03", 2);
        QTest::newRow("ARGB8565 green") << "ARGB8565_Premultiplied" << green << QByteArray("\xff\xe0\x07", 3);
        QTest::newRow("BGRA5658 red") << "BGRA5658_Premultiplied" << red << QByteArray("\x1f\x00\xff", 3);
    }

    void fromImage_packsSixteenBitPixelsAsDefined()
    {
        QFETCH(QString, name);
        QFETCH(QRgb, colour);
        QFETCH(QByteArray, bytes);
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(colour);
        const VideoFrames::PixelFormat format = VideoFrames::pixelFormatFromName(name);
        QVERIFY(format != VideoFrames::PixelFormat::Format_Invalid);
        QVideoFrame frame = VideoFrames::fromImage(image, format);
        QVERIFY(frame.map(QAbstractVideoBuffer::ReadOnly));
        const QByteArray data(reinterpret_cast<const char *>(frame.bits()), frame.mappedBytes());
        const int bytesPerLine = frame.bytesPerLine();
        frame.unmap();
        QCOMPARE(bytesPerLine, 3 * int(bytes.size()));
        QCOMPARE(data, bytes.repeated(6));
    }
#endif

    // Names in any letter case; nothing else.
    void pixelFormatNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // empty: no format
        QTest::newRow("as Qt spells it") << "NV12"
                                         << "NV12";
        QTest::newRow("lower case") << "yuv420p"
                                    << "YUV420P";
        QTest::newRow("mixed case") << "jPeG"
                                    << "Jpeg";
        QTest::newRow("with the prefix") << "Format_NV12" << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("invalid") << "Invalid" << QString();
    }

    void pixelFormatNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const VideoFrames::PixelFormat format = VideoFrames::pixelFormatFromName(name);
        QCOMPARE(VideoFrames::pixelFormatName(format), expected);
        QCOMPARE(format == VideoFrames::PixelFormat::Format_Invalid, expected.isEmpty());
    }

    // Nothing to read gives nothing, never a crash.
    void scan_nothingToRead()
    {
        QVERIFY(ImageScanner::scan(QImage()).isEmpty());
        QVERIFY(ImageScanner::scan(QImage(0, 0, QImage::Format_Grayscale8)).isEmpty());
        QImage blank(64, 64, QImage::Format_Grayscale8);
        blank.fill(255);
        QVERIFY(ImageScanner::scan(blank).isEmpty());
        QVERIFY(ImageScanner::scan(QVideoFrame()).isEmpty());
        QVERIFY(!VideoFrames::fromImage(QImage(), VideoFrames::pixelFormatFromName(QStringLiteral("NV12"))).isValid());
        QVERIFY(!VideoFrames::fromImage(blank, VideoFrames::PixelFormat::Format_Invalid).isValid());
    }

    // The still-image options apply: Codabar's start and stop kept only when asked for.
    void scan_codabarStartStop_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("expected");
        QTest::newRow("left out") << false << "40156";
        QTest::newRow("kept") << true << "A40156B";
    }

    void scan_codabarStartStop()
    {
        QFETCH(bool, keep);
        QFETCH(QString, expected);
        const std::unique_ptr<AbstractBarcode> barcode(createBarcode(TypeCodabar));
        barcode->setData(QStringLiteral("A40156B"));
        ScanOptions options = ImageScanner::stillImageOptions();
        options.codabarStartStop = keep;
        const QImage symbol = TestSupport::enlarged(*barcode, 3);
        QCOMPARE(texts(ImageScanner::scan(symbol, Format::Codabar, options)), QStringList{expected});
    }

    // A batch on a pool of threads gives what one scan after another gives, image by image.
    void scanAsync_batchOnAPool()
    {
        QList<QImage> images;
        QList<QStringList> expected;
        for (int i = 0; i < 12; ++i) {
            const QByteArray text = "batch " + QByteArray::number(i);
            images << (i % 3 == 0 ? blueOnRed(text) : Symbols::qrCode(text, 2 + i % 3));
            expected << QStringList{QString::fromLatin1(text)};
        }
        images << QImage(); // a null image among them gives nothing
        expected << QStringList{};
        QThreadPool pool;
        pool.setMaxThreadCount(4);
        QList<QFuture<QList<ScanResult>>> futures;
        for (const QImage &image : images)
            futures << ImageScanner::scanAsync(image, Format::QRCode, withoutInversion(), &pool);
        for (int i = 0; i < futures.size(); ++i) {
            futures[i].waitForFinished();
            QCOMPARE(texts(futures[i].result()), expected.at(i));
            QCOMPARE(futures[i].result(), ImageScanner::scan(images.at(i), Format::QRCode, withoutInversion()));
        }
    }
};

QTEST_GUILESS_MAIN(TestImageScanner)
#include "tst_imagescanner.moc"
