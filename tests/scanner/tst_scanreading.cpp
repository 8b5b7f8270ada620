// SPDX-License-Identifier: BSD-3-Clause
// How the worker reads what the plain view misses, where it says the symbols are, and what the
// reader options change, on camera-like scenes with known truth.
#include "camerascene.h"
#include "framebuilder.h"
#include "symbols.h"

#include "scancontent_p.h"
#include "scanoptions.h"
#include "scanresult_p.h"
#include "videoscannerframe.h"
#include "videoscannerworker.h"
#include "videoscannerworker_p.h"
#include "zxingformats_p.h"
#include "zxingreader_p.h"

#include <QPainter>
#include <QTest>
#include <QTransform>

#include <BitMatrix.h>
#include <MultiFormatWriter.h>

#include <cmath>

using namespace Linvar;
using CameraScene::Condition;
using CameraScene::Symbology;

Q_DECLARE_METATYPE(Linvar::ScanOptions)
Q_DECLARE_METATYPE(Linvar::ScanOptions::Binarizer)
Q_DECLARE_METATYPE(CameraScene::Parameters)
#if QT_VERSION_MAJOR < 6
Q_DECLARE_METATYPE(FrameBuilder::Options)
#endif

class TestScanReading : public QObject
{
    Q_OBJECT

private slots:
    void pdf417_unvouchedReadWaitsForASecondFrame();
    void pdf417_readsOfExtraViewsAreNotVouched();
    void stillImage_readOfOneExtraViewAloneNeedsAnother();
    void stillImage_readsWhatThePlainViewMisses_data();
    void stillImage_readsWhatThePlainViewMisses();
    void heldSymbol_isReadWithinASecondOfFrames_data();
    void heldSymbol_isReadWithinASecondOfFrames();
    void severalSymbols_areAllReportedWhereTheyLie_data();
    void severalSymbols_areAllReportedWhereTheyLie();
    void maxSymbols_limitsTheList();
    void content_textUnlessBinary_data();
    void content_textUnlessBinary();
    void gs1HumanReadable_data();
    void gs1HumanReadable();
    void options_changeWhatIsRead_data();
    void options_changeWhatIsRead();
    void regionOfInterest_searchesPartOfTheFrame_data();
    void regionOfInterest_searchesPartOfTheFrame();
    void regionOfInterest_heightScalesY_data();
    void regionOfInterest_heightScalesY();
    void everyStrategy_readsEveryPixelFormat_data();
    void everyStrategy_readsEveryPixelFormat();
    void otherBinarizer_readsWhatTheChosenOneMisses_data();
    void otherBinarizer_readsWhatTheChosenOneMisses();
};

namespace {

constexpr int HeldFrames = 30;
// A mirrored QR Code that the reader does not read as it is.
constexpr quint32 MirroredQrSeed = 2;
// The reader's corners lie within this many pixels of the scene's truth; it extrapolates an
// Aztec symbol's corners from its bull's-eye, up to seven pixels out on turned scenes.
constexpr double CornerTolerance = 3.0;
constexpr double AztecCornerTolerance = 7.0;

CameraScene::Parameters scene(Condition condition, double severity, Symbology symbology, quint32 seed)
{
    CameraScene::Parameters p;
    p.condition = condition;
    p.severity = severity;
    p.symbology = symbology;
    p.seed = seed;
    return p;
}

ScanOptions stillImage()
{
    ScanOptions options;
    options.stillImage = true;
    return options;
}

// Every result of one frame through the worker, on the calling thread.
QList<ScanResult> scan(VideoScannerWorker &worker, const QVideoFrame &frame, const ScanOptions &options,
                       Format::BarcodeFormats formats = Format::NoFormat)
{
    QList<ScanResult> results;
    ScanResult first;
    int lists = 0;
    const auto listed =
        QObject::connect(&worker, &VideoScannerWorker::resultsReady, [&](const QList<ScanResult> &r) {
            results = r;
            ++lists;
        });
    const auto single = QObject::connect(&worker, &VideoScannerWorker::result, [&](const ScanResult &r) {
        // The list comes first, and the single result is its first entry.
        [&] { QCOMPARE(lists, 1); }();
        first = r;
    });
    VideoScannerFrame scannerFrame(frame, false, formats);
    scannerFrame.setOptions(options);
    worker.slotScanFrame(scannerFrame);
    QObject::disconnect(listed);
    QObject::disconnect(single);
    [&] { QCOMPARE(first, results.isEmpty() ? ScanResult() : results.first()); }();
    return results;
}

QList<ScanResult> scanStill(const QVideoFrame &frame, const ScanOptions &options = stillImage(),
                            Format::BarcodeFormats formats = Format::NoFormat)
{
    VideoScannerWorker worker;
    return scan(worker, frame, options, formats);
}

// The bare reader on the grey scene, with its defaults: what the plain view gives.
bool bareReaderReads(const CameraScene::Scene &shown)
{
    ReaderImage image;
    image.firstRow = shown.image.constBits();
    image.width = shown.image.width();
    image.height = shown.image.height();
    image.rowStride = int(shown.image.bytesPerLine());
    return ZXingReader::read(image, Format::NoFormat).text() == shown.symbols.first().content;
}

const ScanResult *resultFor(const QList<ScanResult> &results, const CameraScene::SymbolTruth &truth)
{
    for (const ScanResult &result : results) {
        if (result.text() == truth.content
            && result.format() == ZXingReader::toFormat(CameraScene::readerFormat(truth.symbology)))
            return &result;
    }
    return nullptr;
}

// Degrees clockwise from the x axis, as displayed, of the line from a to b.
double degreesOf(const QPointF &a, const QPointF &b)
{
    return std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / M_PI;
}

void compareCorners(const ScanResult &result, const CameraScene::SymbolTruth &truth)
{
    const QPoint read[] = {result.topLeft(), result.topRight(), result.bottomRight(), result.bottomLeft()};
    QCOMPARE(result.corners().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QPointF miss = QPointF(read[i]) - truth.corners[size_t(i)];
        const double tolerance = result.format() == Format::Aztec ? AztecCornerTolerance : CornerTolerance;
        QVERIFY2(std::hypot(miss.x(), miss.y()) <= tolerance,
                 qPrintable(QStringLiteral("corner %1 at (%2, %3), truth (%4, %5)")
                                .arg(i)
                                .arg(read[i].x())
                                .arg(read[i].y())
                                .arg(truth.corners[size_t(i)].x())
                                .arg(truth.corners[size_t(i)].y())));
        QCOMPARE(result.corners().at(i), read[i]);
    }
    double turn = result.orientation() - degreesOf(truth.corners[0], truth.corners[1]);
    turn = std::remainder(turn, 360.0);
    QVERIFY2(std::abs(turn) <= 3, qPrintable(QStringLiteral("orientation %1").arg(result.orientation())));
    // The rectangle is still the corners' extent.
    QVERIFY(result.boundingRect().adjusted(-1, -1, 1, 1).contains(result.corners().boundingRect()));
}

QImage written(ZXing::BarcodeFormat format, const std::wstring &text, int scale, int height = 0)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(10);
    const ZXing::BitMatrix matrix = writer.encode(text, 0, height);
    QImage image(matrix.width() * scale, matrix.height() * (height ? 1 : scale), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            row[x] = matrix.get(x / scale, height ? y : y / scale) ? 0 : 255;
    }
    return image;
}

// The pixel formats by name in both Qt versions.
#if QT_VERSION_MAJOR >= 6
constexpr VideoPixelFormat Grey = QVideoFrameFormat::Format_Y8;
constexpr VideoPixelFormat Nv12 = QVideoFrameFormat::Format_NV12;
#else
constexpr VideoPixelFormat Grey = QVideoFrame::Format_Y8;
constexpr VideoPixelFormat Nv12 = QVideoFrame::Format_NV12;
#endif

QVideoFrame frameOf(const QImage &image)
{
    return FrameBuilder::makeFrame(image.convertToFormat(QImage::Format_Grayscale8), Grey);
}

} // namespace

// Scenes the bare reader misses in every case: light modules on dark labels, and symbols seen
// from behind.
void TestScanReading::stillImage_readsWhatThePlainViewMisses_data()
{
    QTest::addColumn<CameraScene::Parameters>("parameters");
    const Symbology inverted[] = {Symbology::QRCode,  Symbology::DataMatrix, Symbology::Aztec,
                                  Symbology::Code128, Symbology::Ean13,      Symbology::Pdf417};
    for (const Symbology symbology : inverted) {
        QTest::addRow("inverted %s", CameraScene::symbologyName(symbology))
            << scene(Condition::Inverted, 0, symbology, 3);
    }
    // The reader reads mirrored Data Matrix and Aztec symbols itself, and some QR Codes.
    for (const Symbology symbology : {Symbology::QRCode, Symbology::DataMatrix, Symbology::Aztec}) {
        for (quint32 seed : {1u, 2u, 3u}) {
            QTest::addRow("mirrored %s %u", CameraScene::symbologyName(symbology), seed)
                << scene(Condition::Mirrored, 0, symbology, seed);
        }
    }
}

void TestScanReading::stillImage_readsWhatThePlainViewMisses()
{
    QFETCH(CameraScene::Parameters, parameters);
    const CameraScene::Scene shown = CameraScene::make(parameters);
    // The reader itself reads light-on-dark matrix symbols; the others it misses.
    const bool matrix = parameters.symbology == Symbology::QRCode
        || parameters.symbology == Symbology::DataMatrix || parameters.symbology == Symbology::Aztec;
    if (parameters.condition == Condition::Inverted)
        QCOMPARE(bareReaderReads(shown), matrix);
    const CameraScene::SymbolTruth &truth = shown.symbols.first();
    const QList<ScanResult> results = scanStill(shown.videoFrame(Nv12));
    const ScanResult *found = resultFor(results, truth);
    QVERIFY2(found, qPrintable(truth.content));
    // Linear symbols are located by their rows read, not by their corners.
    if (parameters.symbology != Symbology::Code128 && parameters.symbology != Symbology::Ean13)
        compareCorners(*found, truth);
}

void TestScanReading::heldSymbol_isReadWithinASecondOfFrames_data()
{
    QTest::addColumn<CameraScene::Parameters>("parameters");
    QTest::newRow("inverted QR Code") << scene(Condition::Inverted, 0, Symbology::QRCode, 3);
    QTest::newRow("inverted EAN-13") << scene(Condition::Inverted, 0, Symbology::Ean13, 3);
    QTest::newRow("mirrored Data Matrix") << scene(Condition::Mirrored, 0, Symbology::DataMatrix, 2);
    QTest::newRow("mirrored QR Code") << scene(Condition::Mirrored, 0, Symbology::QRCode, MirroredQrSeed);
}

// A video scanner tries one more strategy on a frame that showed nothing; once one has read
// the symbol, the next frames read it too.
void TestScanReading::heldSymbol_isReadWithinASecondOfFrames()
{
    QFETCH(CameraScene::Parameters, parameters);
    VideoScannerWorker worker;
    const QString content = CameraScene::make(parameters).symbols.first().content;
    int firstRead = -1;
    int readsAfter = 0;
    for (int frame = 0; frame < HeldFrames; ++frame) {
        parameters.frame = frame;
        const QList<ScanResult> results =
            scan(worker, CameraScene::make(parameters).videoFrame(Nv12), ScanOptions());
        const bool read = !results.isEmpty() && results.first().text() == content;
        if (read && firstRead < 0)
            firstRead = frame;
        else if (read)
            ++readsAfter;
    }
    QVERIFY2(firstRead >= 0, "never read");
    QVERIFY2(readsAfter >= (HeldFrames - 1 - firstRead) * 3 / 4,
             qPrintable(QStringLiteral("first read in frame %1, then %2 more").arg(firstRead).arg(readsAfter)));
}

void TestScanReading::severalSymbols_areAllReportedWhereTheyLie_data()
{
    QTest::addColumn<CameraScene::Parameters>("parameters");
    QTest::addColumn<bool>("flipped");
    // Scenes of which the bare reader finds every symbol (zxing-cpp 1.4 found Aztec and some Data
    // Matrix symbols alone in a frame only, and these stay so chosen).
    QTest::newRow("Data Matrix, PDF417") << scene(Condition::Several, 0, Symbology::DataMatrix, 3) << false;
    QTest::newRow("PDF417, Code 128") << scene(Condition::Several, 0, Symbology::Pdf417, 1) << false;
    QTest::newRow("Code 128, EAN-13") << scene(Condition::Several, 0, Symbology::Code128, 2) << false;
    for (quint32 seed : {1u, 3u})
        QTest::addRow("4 symbols turned, seed %u", seed)
            << scene(Condition::Several, 1, Symbology::Pdf417, seed) << false;
    QTest::newRow("4 symbols turned, rows bottom to top")
        << scene(Condition::Several, 1, Symbology::Pdf417, 4) << true;
}

void TestScanReading::severalSymbols_areAllReportedWhereTheyLie()
{
    QFETCH(CameraScene::Parameters, parameters);
    QFETCH(bool, flipped);
    const CameraScene::Scene shown = CameraScene::make(parameters);
    ScanOptions options = stillImage();
    options.maxSymbols = 8;
    QVideoFrame frame =
        flipped ? FrameBuilder::makeFrame(shown.image.mirrored(false, true), Grey) : shown.videoFrame(Nv12);
    VideoScannerWorker worker;
    QList<ScanResult> results;
    QObject::connect(&worker, &VideoScannerWorker::resultsReady,
                     [&](const QList<ScanResult> &r) { results = r; });
    VideoScannerFrame scannerFrame(frame, flipped, Format::NoFormat);
    scannerFrame.setOptions(options);
    worker.slotScanFrame(scannerFrame);
    QVERIFY(shown.symbols.size() >= 2);
    QCOMPARE(results.size(), shown.symbols.size());
    for (const CameraScene::SymbolTruth &truth : shown.symbols) {
        const ScanResult *found = resultFor(results, truth);
        QVERIFY2(found, qPrintable(truth.content));
        // The reader gives the corners of matrix symbols; of PDF417 and linear symbols, those
        // of the rows it read.
        if (truth.symbology == Symbology::QRCode || truth.symbology == Symbology::DataMatrix
            || (truth.symbology == Symbology::Pdf417 && parameters.severity == 0))
            compareCorners(*found, truth);
        else
            QVERIFY(found->boundingRect().intersects(
                QPolygonF({truth.corners[0], truth.corners[1], truth.corners[2], truth.corners[3]})
                    .boundingRect()
                    .toRect()));
    }
}

void TestScanReading::maxSymbols_limitsTheList()
{
    const CameraScene::Scene shown = CameraScene::make(scene(Condition::Several, 1, Symbology::Pdf417, 1));
    QCOMPARE(shown.symbols.size(), 4);
    const QVideoFrame frame = shown.videoFrame(Nv12);
    for (int maxSymbols : {1, 2, 3}) {
        ScanOptions options = stillImage();
        options.maxSymbols = maxSymbols;
        QCOMPARE(scanStill(frame, options).size(), maxSymbols);
    }
}

// The reader calls content with a control character binary, or guesses its character set. Text
// with the controls of text and data carriers stays text; other controls, a NUL or bytes that
// are not UTF-8 are binary.
void TestScanReading::content_textUnlessBinary_data()
{
    QTest::addColumn<QImage>("symbol");
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<int>("contentType");
    QTest::addColumn<QString>("symbologyIdentifier");
    QTest::addColumn<QString>("gs1");
    const auto qr = [](const QByteArray &data) { return Symbols::qrCode(data, 4); };
    QTest::newRow("plain text") << qr("Linvar") << QVariant(QStringLiteral("Linvar")) << int(ScanResult::Text)
                                << QStringLiteral("]Q1") << QString();
    QTest::newRow("tab and line breaks")
        << qr("Line\t1\r\nLine 2\n") << QVariant(QStringLiteral("Line\t1\r\nLine 2\n"))
        << int(ScanResult::Text) << QStringLiteral("]Q1") << QString();
    QTest::newRow("UTF-8 with escape")
        << qr("\x1b[1mgr\xc3\xbc\xc3\x9f") << QVariant(QString::fromUtf8("\x1b[1mgr\xc3\xbc\xc3\x9f"))
        << int(ScanResult::Text) << QStringLiteral("]Q1") << QString();
    const QByteArray message("[)>\x1e"
                             "06\x1dP123\x1e\x04");
    QTest::newRow("ISO 15434 message") << qr(message) << QVariant(QString::fromLatin1(message))
                                       << int(ScanResult::ISO15434) << QStringLiteral("]Q1") << QString();
    const QByteArray controls("\x01\x02\x03xyz");
    QTest::newRow("other controls") << qr(controls) << QVariant(controls) << int(ScanResult::Binary)
                                    << QStringLiteral("]Q1") << QString();
    const QByteArray nul("ab\0cd", 5);
    QTest::newRow("NUL") << qr(nul) << QVariant(nul) << int(ScanResult::Binary) << QStringLiteral("]Q1")
                         << QString();
    const QByteArray notUtf8("\xff\xfe\x80\tbinary");
    QTest::newRow("not UTF-8") << qr(notUtf8) << QVariant(notUtf8) << int(ScanResult::Binary)
                               << QStringLiteral("]Q1") << QString();
    // FNC1 first (the writer's U+00F1) makes the symbol GS1-128.
    QTest::newRow("GS1-128") << written(ZXing::BarcodeFormat::Code128, L"\u00f10109501101530003\u00f110ABC12", 2, 60)
                             << QVariant(QStringLiteral("0109501101530003\x1d"
                                                        "10ABC12"))
                             << int(ScanResult::GS1) << QStringLiteral("]C1")
                             << QStringLiteral("(01)09501101530003(10)ABC12");
    QTest::newRow("Code 128") << written(ZXing::BarcodeFormat::Code128, L"ABC12", 2, 60)
                              << QVariant(QStringLiteral("ABC12")) << int(ScanResult::Text)
                              << QStringLiteral("]C0") << QString();
    const QImage dataBar(QFINDTESTDATA("data/databar-photo.png"));
    QTest::newRow("DataBar") << dataBar << QVariant(QStringLiteral("0102001234567893")) << int(ScanResult::GS1)
                             << QStringLiteral("]e0") << QStringLiteral("(01)02001234567893");
}

void TestScanReading::content_textUnlessBinary()
{
    QFETCH(QImage, symbol);
    QFETCH(QVariant, content);
    QFETCH(int, contentType);
    QFETCH(QString, symbologyIdentifier);
    QFETCH(QString, gs1);
    QVERIFY(!symbol.isNull());
    const QList<ScanResult> results = scanStill(frameOf(symbol), ScanOptions());
    QCOMPARE(results.size(), 1);
    const ScanResult &result = results.first();
    QCOMPARE(result.content().userType(), content.userType());
    QCOMPARE(result.content(), content);
    QCOMPARE(result.hasText(), content.userType() == QMetaType::QString);
    QCOMPARE(int(result.contentType()), contentType);
    QCOMPARE(result.symbologyIdentifier(), symbologyIdentifier);
    QCOMPARE(result.gs1HumanReadable(), gs1);
}

void TestScanReading::gs1HumanReadable_data()
{
    QTest::addColumn<QString>("elementStrings");
    QTest::addColumn<QString>("readable");
    const QChar gs(0x1d);
    QTest::newRow("GTIN") << QStringLiteral("0109501101530003") << QStringLiteral("(01)09501101530003");
    // (00) holds an 18-digit SSCC; data after it needs no separator.
    QTest::newRow("SSCC, then a count")
        << QStringLiteral("0010614141000000014537100") << QStringLiteral("(00)106141410000000145(37)100");
    QTest::newRow("fixed lengths in a row")
        << QStringLiteral("010950110153000317250101") << QStringLiteral("(01)09501101530003(17)250101");
    QTest::newRow("variable length ended by GS") << QStringLiteral("10AB12") + gs
            + QStringLiteral("0109501101530003") << QStringLiteral("(10)AB12(01)09501101530003");
    QTest::newRow("variable length at the end") << QStringLiteral("0109501101530003"
                                                                  "21XYZ")
                                                << QStringLiteral("(01)09501101530003(21)XYZ");
    QTest::newRow("GS after fixed length") << QStringLiteral("0109501101530003") + gs + QStringLiteral("10A")
                                           << QStringLiteral("(01)09501101530003(10)A");
    QTest::newRow("four-digit identifier, fixed") << QStringLiteral("3103000750") << QStringLiteral("(3103)000750");
    QTest::newRow("three-digit identifier, variable")
        << QStringLiteral("400ORDER7") << QStringLiteral("(400)ORDER7");
    QTest::newRow("four-digit identifier, variable")
        << QStringLiteral("8200https://x.org") << QStringLiteral("(8200)https://x.org");
    QTest::newRow("fixed length cut short") << QStringLiteral("01095011015300") << QString();
    QTest::newRow("unknown prefix") << QStringLiteral("5512") << QString();
    QTest::newRow("not digits") << QStringLiteral("AB12") << QString();
    QTest::newRow("identifier without data") << QStringLiteral("10") + gs + QStringLiteral("11250101") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestScanReading::gs1HumanReadable()
{
    QFETCH(QString, elementStrings);
    QFETCH(QString, readable);
    QCOMPARE(ScanContent::gs1HumanReadable(elementStrings), readable);
}

// Each option, in a case where it decides what is read.
void TestScanReading::options_changeWhatIsRead_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<ScanOptions>("options");
    QTest::addColumn<QString>("expected");
    const ScanOptions still = stillImage();

    const QImage code39 = written(ZXing::BarcodeFormat::Code39, L"+L+I+N+V+A+R", 2, 60);
    ScanOptions fullAscii = still;
    fullAscii.code39FullAscii = true;
    QTest::newRow("Code 39 as written") << code39 << still << QStringLiteral("+L+I+N+V+A+R");
    QTest::newRow("Code 39 full ASCII") << code39 << fullAscii << QStringLiteral("linvar");

    const QImage upright = written(ZXing::BarcodeFormat::Code128, L"TURNED", 2, 60);
    const QImage turned = upright.transformed(QTransform().rotate(90));
    ScanOptions noRotate = still;
    noRotate.tryRotate = false;
    QTest::newRow("linear symbol turned, rotations tried") << turned << still << QStringLiteral("TURNED");
    QTest::newRow("linear symbol turned, no rotations") << turned << noRotate << QString();
    QTest::newRow("linear symbol upright, no rotations") << upright << noRotate << QStringLiteral("TURNED");

    const CameraScene::Scene inverted = CameraScene::make(scene(Condition::Inverted, 0, Symbology::QRCode, 3));
    ScanOptions noInvert = still;
    noInvert.tryInvert = false;
    QTest::newRow("inverted, inverting") << inverted.image << still << inverted.symbols.first().content;
    QTest::newRow("inverted, not inverting") << inverted.image << noInvert << QString();

    const CameraScene::Scene mirrored =
        CameraScene::make(scene(Condition::Mirrored, 0, Symbology::QRCode, MirroredQrSeed));
    ScanOptions noMirror = still;
    noMirror.tryMirror = false;
    QTest::newRow("mirrored, mirroring") << mirrored.image << still << mirrored.symbols.first().content;
    QTest::newRow("mirrored, not mirroring") << mirrored.image << noMirror << QString();

    // Pale symbol: dark modules at 140, light at 250, everything above the fixed threshold.
    QImage pale =
        FrameBuilder::placed(Symbols::qrCode("PALE", 4), QSize(320, 240), QPoint(80, 40)).convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < pale.height(); ++y) {
        uchar *row = pale.scanLine(y);
        for (int x = 0; x < pale.width(); ++x)
            row[x] = row[x] < 128 ? 140 : 250;
    }
    ScanOptions fixed;
    fixed.binarizer = ScanOptions::Binarizer::FixedThreshold;
    fixed.tryInvert = false;
    ScanOptions local = fixed;
    local.binarizer = ScanOptions::Binarizer::LocalAverage;
    QTest::newRow("pale symbol, local average") << pale << local << QStringLiteral("PALE");
    QTest::newRow("pale symbol, fixed threshold") << pale << fixed << QString();
}

void TestScanReading::options_changeWhatIsRead()
{
    QFETCH(QImage, image);
    QFETCH(ScanOptions, options);
    QFETCH(QString, expected);
    const QList<ScanResult> results = scanStill(frameOf(image), options);
    QCOMPARE(results.value(0).text(), expected);
}

void TestScanReading::regionOfInterest_searchesPartOfTheFrame_data()
{
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("whole frame") << QRectF() << QStringList{QStringLiteral("LEFT"), QStringLiteral("RIGHT")};
    QTest::newRow("left half") << QRectF(0, 0, 0.5, 1) << QStringList{QStringLiteral("LEFT")};
    QTest::newRow("right half") << QRectF(0.5, 0, 0.5, 1) << QStringList{QStringLiteral("RIGHT")};
    QTest::newRow("below both") << QRectF(0, 0.8, 1, 0.2) << QStringList();
    QTest::newRow("outside the frame") << QRectF(1.5, 0, 1, 1) << QStringList();
}

// A region's y and height are fractions of the frame's height, its x and width of its width: in
// a frame three times as high as wide, the lower half holds only the lower symbol.
void TestScanReading::regionOfInterest_heightScalesY_data()
{
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("upper half") << QRectF(0, 0, 1, 0.5) << QStringList{QStringLiteral("UPPER")};
    QTest::newRow("lower half") << QRectF(0, 0.5, 1, 0.5) << QStringList{QStringLiteral("LOWER")};
    // A y taken from the width would put this strip (rows 120 to 240) through the upper symbol.
    QTest::newRow("a strip between them") << QRectF(0, 0.4, 1, 0.1) << QStringList();
}

void TestScanReading::regionOfInterest_heightScalesY()
{
    QFETCH(QRectF, region);
    QFETCH(QStringList, expected);
    QImage frame(200, 600, QImage::Format_Grayscale8);
    frame.fill(255);
    {
        QPainter painter(&frame);
        painter.drawImage(QPoint(40, 40), Symbols::qrCode("UPPER", 3));
        painter.drawImage(QPoint(40, 440), Symbols::qrCode("LOWER", 3));
    }
    ScanOptions options = stillImage();
    options.maxSymbols = 4;
    options.regionOfInterest = region;
    QStringList read;
    for (const ScanResult &result : scanStill(frameOf(frame), options))
        read << result.text();
    QCOMPARE(read, expected);
}

// Positions read in a region are those of the whole frame.
void TestScanReading::regionOfInterest_searchesPartOfTheFrame()
{
    QFETCH(QRectF, region);
    QFETCH(QStringList, expected);
    const QImage left = Symbols::qrCode("LEFT", 3);
    const QImage right = Symbols::qrCode("RIGHT", 3);
    const QPoint leftAt(20, 40), rightAt(340, 60);
    QImage frame(640, 400, QImage::Format_Grayscale8);
    frame.fill(255);
    {
        QPainter painter(&frame);
        painter.drawImage(leftAt, left);
        painter.drawImage(rightAt, right);
    }
    ScanOptions options = stillImage();
    options.maxSymbols = 4;
    options.regionOfInterest = region;
    const QList<ScanResult> results = scanStill(frameOf(frame), options);
    QStringList read;
    for (const ScanResult &result : results) {
        read << result.text();
        const QRect truth = result.text() == QLatin1String("LEFT") ? Symbols::qrModulesRect(left, leftAt, 3)
                                                                   : Symbols::qrModulesRect(right, rightAt, 3);
        QCOMPARE(result.boundingRect(), truth);
    }
    read.sort();
    QCOMPARE(read, expected);
}

// The inverted view copies luminance out of every pixel layout; frames of odd widths, rows
// stored bottom to top, padded rows and regions at the frame's edge must all be read within
// their bytes (the sanitizer builds check that) and in the displayed frame's coordinates.
void TestScanReading::everyStrategy_readsEveryPixelFormat_data()
{
    QTest::addColumn<int>("pixelFormat");
#if QT_VERSION_MAJOR >= 6
    QTest::addColumn<bool>("flipped");
#else
    QTest::addColumn<FrameBuilder::Options>("options");
#endif
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<bool>("shown");
#if QT_VERSION_MAJOR >= 6
    // Qt 6 frames come only as Qt lays them out: rows top to bottom or bottom to top.
    for (const VideoPixelFormat format : FrameBuilder6::pixelFormats()) {
        // Formats of textures only: no frame in memory has them.
        if (format == QVideoFrameFormat::Format_SamplerExternalOES || format == QVideoFrameFormat::Format_SamplerRect)
            continue;
        const QByteArray name = QVideoFrameFormat::pixelFormatToString(format).toLatin1();
        QTest::addRow("%s", name.constData()) << int(format) << false << QRectF() << true;
        QTest::addRow("%s, bottom to top, region at the bottom right", name.constData())
            << int(format) << true << QRectF(0.3, 0.25, 0.7, 0.75) << true;
        QTest::addRow("%s, nothing shown, bottom to top, region", name.constData())
            << int(format) << true << QRectF(0.5, 0.5, 0.6, 0.6) << false;
    }
}
#else
    for (const FrameBuilder::PixelFormatName &entry : FrameBuilder::pixelFormats()) {
        // Qt turns none of these into an image, so there is nothing to read.
        if (entry.format == QVideoFrame::Format_BGRA5658_Premultiplied || entry.format == QVideoFrame::Format_CameraRaw
            || entry.format == QVideoFrame::Format_AdobeDng || entry.format == QVideoFrame::Format_User)
            continue;
        FrameBuilder::Options flipped;
        flipped.flipped = true;
        FrameBuilder::Options padded;
        padded.rowPadding = 3;
        FrameBuilder::Options both = padded;
        both.flipped = true;
        QTest::addRow("%s", entry.name) << int(entry.format) << FrameBuilder::Options() << QRectF() << true;
        QTest::addRow("%s, bottom to top", entry.name) << int(entry.format) << flipped << QRectF() << true;
        QTest::addRow("%s, padded, region at the bottom right", entry.name)
            << int(entry.format) << padded << QRectF(0.3, 0.25, 0.7, 0.75) << true;
        // Nothing to find: every strategy reads the frame.
        QTest::addRow("%s, nothing shown, padded, bottom to top, region", entry.name)
            << int(entry.format) << both << QRectF(0.5, 0.5, 0.6, 0.6) << false;
    }
}
#endif

void TestScanReading::everyStrategy_readsEveryPixelFormat()
{
    QFETCH(int, pixelFormat);
#if QT_VERSION_MAJOR >= 6
    QFETCH(bool, flipped);
#else
    QFETCH(FrameBuilder::Options, options);
    const bool flipped = options.flipped;
#endif
    QFETCH(QRectF, region);
    QFETCH(bool, shown);
    const QImage symbol = Symbols::qrCode("inverted", 3);
    const QPoint at(40, 33);
    QImage image = FrameBuilder::placed(symbol, QSize(173, 131), at);
    if (!shown)
        image.fill(Qt::white);
    image.invertPixels();
    ScanOptions scanOptions = stillImage();
    scanOptions.regionOfInterest = region;
#if QT_VERSION_MAJOR >= 6
    const QVideoFrame frame = FrameBuilder6::makeFrame(image, VideoPixelFormat(pixelFormat), flipped);
    if (pixelFormat == QVideoFrameFormat::Format_YUV420P10 && !frame.isValid())
        QSKIP("Qt 6.4 gives YUV420P10 frames planes of one byte a sample; they cannot hold the symbol");
#else
    const QVideoFrame frame = FrameBuilder::makeFrame(image, VideoPixelFormat(pixelFormat), options);
#endif
    VideoScannerWorker worker;
    QList<ScanResult> results;
    QObject::connect(&worker, &VideoScannerWorker::resultsReady,
                     [&](const QList<ScanResult> &r) { results = r; });
    VideoScannerFrame scannerFrame(frame, flipped, Format::NoFormat);
    scannerFrame.setOptions(scanOptions);
    worker.slotScanFrame(scannerFrame);
    QCOMPARE(results.size(), shown ? 1 : 0);
    if (!shown)
        return;
    QCOMPARE(results.first().text(), QStringLiteral("inverted"));
    QCOMPARE(results.first().boundingRect(), Symbols::qrModulesRect(symbol, at, 3));
}

namespace {

ScanResult pdf417Read(const QString &text, bool vouched)
{
    ScanResultPrivate fields;
    fields.m_content = text;
    fields.m_format = Format::PDF417;
    fields.m_contentType = ScanResult::Text;
    fields.m_vouched = vouched;
    return ScanResultPrivate::create(fields);
}

QStringList textsOf(const QList<ScanResult> &results)
{
    QStringList texts;
    for (const ScanResult &result : results)
        texts << result.text();
    return texts;
}

} // namespace

// A read that cannot stand on its own is reported from the second frame in a row that gives it;
// one that can is reported at once.
void TestScanReading::pdf417_unvouchedReadWaitsForASecondFrame()
{
    VideoScannerWorkerPrivate worker;
    const ScanResult doubtful = pdf417Read(QStringLiteral("AA"), false);
    QCOMPARE(textsOf(worker.confirmed({doubtful})), QStringList());
    QCOMPARE(textsOf(worker.confirmed({doubtful})), QStringList{QStringLiteral("AA")});
    QCOMPARE(textsOf(worker.confirmed({doubtful})), QStringList{QStringLiteral("AA")});
    // A frame without it, or with another content, starts over.
    QCOMPARE(textsOf(worker.confirmed({})), QStringList());
    QCOMPARE(textsOf(worker.confirmed({doubtful})), QStringList());
    QCOMPARE(textsOf(worker.confirmed({pdf417Read(QStringLiteral("A"), false)})), QStringList());
    QCOMPARE(textsOf(worker.confirmed({doubtful})), QStringList());
    const ScanResult sure = pdf417Read(QStringLiteral("B"), true);
    QCOMPARE(textsOf(worker.confirmed({sure, doubtful})), (QStringList{QStringLiteral("B"), QStringLiteral("AA")}));
}

// The plain view of a clean symbol vouches for its read; the inverted view, which the reader
// does not look through itself, does not.
void TestScanReading::pdf417_readsOfExtraViewsAreNotVouched()
{
    QImage clean = written(ZXing::BarcodeFormat::PDF417, L"Vouched 2024", 2, 0);
    ReaderImage image;
    image.firstRow = clean.constBits();
    image.width = clean.width();
    image.height = clean.height();
    image.rowStride = int(clean.bytesPerLine());
    QList<ScanResult> plain = ZXingReader::read(image, Format::PDF417, ScanOptions(), ZXingReader::Strategy::Plain);
    QCOMPARE(plain.size(), 1);
    QVERIFY(ScanResultPrivate::isVouched(plain.first()));

    clean.invertPixels();
    image.firstRow = clean.constBits();
    QVERIFY(ZXingReader::read(image, Format::PDF417, ScanOptions(), ZXingReader::Strategy::Plain).isEmpty());
    const QList<ScanResult> inverted =
        ZXingReader::read(image, Format::PDF417, ScanOptions(), ZXingReader::Strategy::Inverted);
    QCOMPARE(inverted.size(), 1);
    QCOMPARE(inverted.first().text(), QStringLiteral("Vouched 2024"));
    QVERIFY(!ScanResultPrivate::isVouched(inverted.first()));
}

namespace {

// A QR Code's dark modules in one grey level, its light modules and quiet zone alternating
// between low and high in a checkerboard of pixels.
QImage texturedQrCode(int dark, int low, int high)
{
    const QImage symbol = Symbols::qrCode("Other binarizer", 4);
    QImage frame(symbol.width() + 80, symbol.height() + 40, QImage::Format_Grayscale8);
    for (int y = 0; y < frame.height(); ++y) {
        uchar *row = frame.scanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            const QPoint at(x - 40, y - 20);
            const bool isDark = symbol.rect().contains(at) && qGray(symbol.pixel(at)) < 128;
            row[x] = uchar(isDark ? dark : (x + y) % 2 ? low : high);
        }
    }
    return frame;
}

// A QR Code's modules drawn as grey levels dark and light, times a light falling off from 1 at
// the frame's left edge to far at its right.
QImage shadedQrCode(int dark, int light, double far)
{
    const QImage symbol = Symbols::qrCode("Other binarizer", 4);
    QImage frame(symbol.width() + 80, symbol.height() + 40, QImage::Format_Grayscale8);
    for (int y = 0; y < frame.height(); ++y) {
        uchar *row = frame.scanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            const QPoint at(x - 40, y - 20);
            const bool isDark = symbol.rect().contains(at) && qGray(symbol.pixel(at)) < 128;
            const double gain = 1 - (1 - far) * x / (frame.width() - 1);
            row[x] = uchar(std::lround((isDark ? dark : light) * gain));
        }
    }
    return frame;
}

} // namespace

// Symbols that only one binarizer separates: under a strong shadow no single threshold holds
// (the dark modules on the left are lighter than the light ones on the right), which only the
// local average follows; on paper whose light modules alternate between two greys pixel by
// pixel, the local average splits every light module into dots, while the histogram's valley
// lies between the dark modules and both greys.
void TestScanReading::otherBinarizer_readsWhatTheChosenOneMisses_data()
{
    QTest::addColumn<QImage>("frame");
    QTest::addColumn<ScanOptions::Binarizer>("chosen");
    QTest::addColumn<ScanOptions::Binarizer>("other");
    QTest::newRow("shadow, histogram chosen") << shadedQrCode(60, 255, 0.15) << ScanOptions::Binarizer::GlobalHistogram
                                              << ScanOptions::Binarizer::LocalAverage;
    QTest::newRow("textured paper, local average chosen")
        << texturedQrCode(20, 170, 250) << ScanOptions::Binarizer::LocalAverage
        << ScanOptions::Binarizer::GlobalHistogram;
}

void TestScanReading::otherBinarizer_readsWhatTheChosenOneMisses()
{
    QFETCH(QImage, frame);
    QFETCH(ScanOptions::Binarizer, chosen);
    QFETCH(ScanOptions::Binarizer, other);
    ReaderImage image;
    image.firstRow = frame.constBits();
    image.width = frame.width();
    image.height = frame.height();
    image.rowStride = int(frame.bytesPerLine());
    for (const bool still : {false, true}) {
        ScanOptions options;
        options.stillImage = still;
        options.binarizer = other;
        const QList<ScanResult> plainOther =
            ZXingReader::read(image, Format::QRCode, options, ZXingReader::Strategy::Plain);
        QCOMPARE(plainOther.size(), 1);
        QCOMPARE(plainOther.first().text(), QStringLiteral("Other binarizer"));
        options.binarizer = chosen;
        QVERIFY(ZXingReader::read(image, Format::QRCode, options, ZXingReader::Strategy::Plain).isEmpty());
        const QList<ScanResult> viewed =
            ZXingReader::read(image, Format::QRCode, options, ZXingReader::Strategy::OtherBinarizer);
        QCOMPARE(viewed.size(), 1);
        QCOMPARE(viewed.first().text(), QStringLiteral("Other binarizer"));
        QCOMPARE(viewed.first().boundingRect(), plainOther.first().boundingRect());
    }
}

// In a scene of four symbols, zxing-cpp 3.1's half-size view alone reads a PDF417 symbol that is
// not there; a still image has no second frame to wait for, so such a read needs a second view.
void TestScanReading::stillImage_readOfOneExtraViewAloneNeedsAnother()
{
    CameraScene::Parameters parameters = scene(Condition::Several, 1, Symbology::DataMatrix, 1001);
    const CameraScene::Scene shown = CameraScene::make(parameters);
    QStringList contents;
    for (const CameraScene::SymbolTruth &truth : shown.symbols)
        contents << truth.content;
    ScanOptions options = stillImage();
    options.maxSymbols = 4;
    const QList<ScanResult> results = scanStill(shown.videoFrame(Nv12), options);
    QVERIFY(!results.isEmpty());
    for (const ScanResult &result : results)
        QVERIFY2(contents.contains(result.content().toString()), qPrintable(result.content().toString()));
}

QTEST_GUILESS_MAIN(TestScanReading)
#include "tst_scanreading.moc"
