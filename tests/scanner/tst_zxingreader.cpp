// SPDX-License-Identifier: BSD-3-Clause
#include "zxingformats_p.h"
#include "zxingreader_p.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"
#include "symbols.h"

#include <QPainter>
#include <QTest>

#include <BitMatrix.h>
#include <MultiFormatWriter.h>
#include <ReadBarcode.h>
#include <Version.h>

using namespace Linvar;

class TestZXingReader : public QObject
{
    Q_OBJECT

private slots:
    void boundingRect_isTheSymbolsExtent_data();
    void boundingRect_isTheSymbolsExtent();
    void finderTiling_boundsTheFinderSearch_data();
    void finderTiling_boundsTheFinderSearch();
    void finderCount_findsEachFinderOnce_data();
    void finderCount_findsEachFinderOnce();
    void textModeAndCharacterSet_giveTheContentSoRendered_data();
    void textModeAndCharacterSet_giveTheContentSoRendered();
};

namespace {

const QPoint At(31, 17);

// The writer's symbol without margin, scale pixels a module, on white at At.
QImage written(ZXing::BarcodeFormat format, const std::wstring &text, int scale, QRect *extent)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(0);
    const ZXing::BitMatrix matrix = writer.encode(text, 0, 0);
    QImage image(matrix.width() * scale + 2 * At.x(), matrix.height() * scale + 2 * At.y(), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x) {
            if (matrix.get(x, y))
                painter.fillRect(At.x() + x * scale, At.y() + y * scale, scale, scale, Qt::black);
        }
    }
    *extent = QRect(At, QSize(matrix.width(), matrix.height()) * scale);
    return image;
}

ReaderImage viewOf(const QImage &grey)
{
    ReaderImage image;
    image.firstRow = grey.constBits();
    image.width = grey.width();
    image.height = grey.height();
    image.rowStride = int(grey.bytesPerLine());
    return image;
}

// Columns × rows of QR finder patterns, a light module apart, module pixels a module, at origin:
// every three of them look like a symbol's corners.
void drawFinderTiling(QImage *frame, const QSize &tiles, const QPoint &origin, int module = 1)
{
    constexpr int Tile = 8; // a finder's 7 modules and the light one between finders
    const QSize side = (tiles * Tile + QSize(1, 1)) * module;
    for (int y = 0; y < side.height(); ++y) {
        uchar *row = frame->scanLine(origin.y() + y) + origin.x();
        for (int x = 0; x < side.width(); ++x) {
            const int moduleX = x / module % Tile - 1, moduleY = y / module % Tile - 1;
            // Rings from the finder's middle: dark but for ring 2 and the light module between.
            if (moduleX >= 0 && moduleY >= 0 && qMax(qAbs(moduleX - 3), qAbs(moduleY - 3)) != 2)
                row[x] = 0;
        }
    }
}

// How a frame's pixels are handed over: grey bytes, luminance every second byte (as YUYV has
// it), 32-bit colour words, or grey rows stored bottom to top.
enum PixelLayout { Grey, Interleaved, BGRX, BottomUp };

} // namespace

// Matrix symbols are the pixels of their modules exactly; a linear symbol spans its bars
// across and, down, the rows on which the reader found it (its own corner points say which).
void TestZXingReader::boundingRect_isTheSymbolsExtent_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("format");
    QTest::addColumn<QRect>("extent");
    QTest::addColumn<bool>("rowsFromReader");
    QRect extent;
    for (const int scale : {1, 3}) {
        const QImage qr = written(ZXing::BarcodeFormat::QRCode, L"Linvar 12345", scale, &extent);
        QTest::addRow("QR, %d px a module", scale) << qr << int(Format::QRCode) << extent << false;
        const QImage aztec = written(ZXing::BarcodeFormat::Aztec, L"Linvar 12345", scale, &extent);
        QTest::addRow("Aztec, %d px a module", scale) << aztec << int(Format::Aztec) << extent << false;
    }
    const QImage dataMatrix = written(ZXing::BarcodeFormat::DataMatrix, L"Linvar 12345", 3, &extent);
    QTest::newRow("Data Matrix") << dataMatrix << int(Format::DataMatrix) << extent << false;
    const QImage pdf417 = written(ZXing::BarcodeFormat::PDF417, L"Linvar 12345", 2, &extent);
    QTest::newRow("PDF417") << pdf417 << int(Format::PDF417) << extent << false;
#if ZXING_VERSION_MAJOR < 3
    // 3.x places the far corners of modules four pixels wide a pixel further out.
    const QImage qr116 = Symbols::qrCode("Linvar scanner", 4); // 29 modules: 116 pixels
    QTest::newRow("QR of 116 pixels")
        << qr116 << int(Format::QRCode) << Symbols::qrModulesRect(qr116, QPoint(), 4) << false;
#endif
    QImage ean = written(ZXing::BarcodeFormat::EAN13, L"5901234123457", 2, &extent);
    extent.setHeight(1);
    ean = ean.copy(0, 0, ean.width(), At.y() + 40); // bars 40 rows high
    QTest::newRow("EAN-13") << ean << int(Format::EAN13) << extent << true;
}

void TestZXingReader::boundingRect_isTheSymbolsExtent()
{
    QFETCH(QImage, image);
    QFETCH(int, format);
    QFETCH(QRect, extent);
    QFETCH(bool, rowsFromReader);
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ScanResult result = ZXingReader::read(viewOf(grey), Format::BarcodeFormat(format));
    QVERIFY(result.hasContent());
    QCOMPARE(int(result.format()), format);
    if (rowsFromReader) {
        ZXing::ReaderOptions options;
        options.setFormats(ZXingReader::toZXing(Format::BarcodeFormat(format)));
        const ZXing::Barcode found =
            ZXing::ReadBarcode(ZXing::ImageView(grey.constBits(), grey.width(), grey.height(),
                                                ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
                               options);
        QVERIFY(found.isValid());
        int top = INT_MAX, bottom = INT_MIN;
        for (const ZXing::PointI &point : found.position()) {
            top = qMin(top, point.y);
            bottom = qMax(bottom, point.y);
        }
        extent.setTop(top);
        extent.setBottom(bottom);
    }
    QCOMPARE(result.boundingRect(), extent);
}

// A frame full of finder patterns, which zxing-cpp 2.x would pair three by three for seconds,
// returns under every strategy, with nothing made up of them. With 2.x, above the bound the plain
// view gives up the finder formats (the QR Code beside them too), not the others; below it a QR
// Code among finder patterns still reads. (3.x needs no bound. At half size these tiles blur
// into grey: that view reads the QR Code.)
void TestZXingReader::finderTiling_boundsTheFinderSearch_data()
{
    QTest::addColumn<QSize>("tiles");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("read");
    const QPoint corner(16, 16);
    QTest::newRow("40x40, QR Code") << QSize(40, 40) << corner << int(Format::QRCode) << (ZXING_VERSION_MAJOR >= 3);
    QTest::newRow("40x40, Code 128") << QSize(40, 40) << corner << int(Format::Code128) << true;
    QTest::newRow("3x3, QR Code") << QSize(3, 3) << corner << int(Format::QRCode) << true;
    QTest::newRow("7x7, QR Code") << QSize(7, 7) << corner << int(Format::QRCode) << true;
    // Fewer finders, at places off the reader's rows: enough to hold 2.x for about a second.
    QTest::newRow("25x22 off the rows, QR Code")
        << QSize(25, 22) << QPoint(17, 19) << int(Format::QRCode) << (ZXING_VERSION_MAJOR >= 3);
    QTest::newRow("79x8 off the rows, QR Code")
        << QSize(79, 8) << QPoint(3, 21) << int(Format::QRCode) << (ZXING_VERSION_MAJOR >= 3);
}

void TestZXingReader::finderTiling_boundsTheFinderSearch()
{
    QFETCH(QSize, tiles);
    QFETCH(QPoint, origin);
    QFETCH(int, format);
    QFETCH(bool, read);
    QRect extent;
    const QImage symbol =
        written(format == Format::QRCode ? ZXing::BarcodeFormat::QRCode : ZXing::BarcodeFormat::Code128,
                L"Linvar 12345", 3, &extent)
            .convertToFormat(QImage::Format_Grayscale8);
    QImage frame(640, 480, QImage::Format_Grayscale8);
    frame.fill(255);
    drawFinderTiling(&frame, tiles, origin);
    QPainter(&frame).drawImage(frame.width() - symbol.width(), 160, symbol);
    ScanOptions options;
    options.stillImage = true; // every strategy with full effort, the longest path
    options.maxSymbols = 4;
    const QVector<ZXingReader::Strategy> strategies =
        QVector<ZXingReader::Strategy>{ZXingReader::Strategy::Plain} + ZXingReader::extraStrategies({}, options);
    for (const ZXingReader::Strategy strategy : strategies) {
        const QList<ScanResult> results = ZXingReader::read(viewOf(frame), {}, options, strategy);
        for (const ScanResult &result : results) {
            QCOMPARE(int(result.format()), format);
            QCOMPARE(result.text(), QStringLiteral("Linvar 12345"));
        }
        if (strategy == ZXingReader::Strategy::Plain)
            QCOMPARE(!results.isEmpty(), read);
    }
}

// The count the bound stands on finds each finder once, wherever it lies against the reader's
// rows, however large its modules, of either polarity, in every pixel layout the scanner hands
// over; on a sheet of symbols it counts their finders, and a few look-alikes in their data
// (which the reader's closer look sets aside), well within the bound.
void TestZXingReader::finderCount_findsEachFinderOnce_data()
{
    QTest::addColumn<QImage>("frame");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("finders");
    QTest::addColumn<int>("most"); // counted: a symbol's data has patterns that look alike
    const auto tiling = [](const QSize &size, const QSize &tiles, const QPoint &origin, int module) {
        QImage frame(size, QImage::Format_Grayscale8);
        frame.fill(255);
        drawFinderTiling(&frame, tiles, origin, module);
        return frame;
    };
    const QSize vga(640, 480), hd(1280, 720);
    for (const int y : {0, 1, 2, 5}) {
        QTest::addRow("25x22 at row %d", y) << tiling(vga, QSize(25, 22), QPoint(7, y), 1) << int(Grey) << 550 << 550;
        QTest::addRow("79x8 at row %d", y)
            << tiling(vga, QSize(79, 8), QPoint(1, y + 30), 1) << int(Grey) << 632 << 632;
    }
    QTest::newRow("40x40") << tiling(vga, QSize(40, 40), QPoint(16, 16), 1) << int(Grey) << 1600 << 1600;
    QTest::newRow("159x10 across 1280x720")
        << tiling(hd, QSize(159, 10), QPoint(3, 301), 1) << int(Grey) << 1590 << 1590;
    QTest::newRow("5x89 down 1280x720") << tiling(hd, QSize(5, 89), QPoint(600, 2), 1) << int(Grey) << 445 << 445;
    for (const int module : {2, 3, 5})
        QTest::addRow("20x11, %d px a module", module)
            << tiling(hd, QSize(20, 11), QPoint(1, 4), module) << int(Grey) << 220 << 220;
    QImage inverted = tiling(vga, QSize(25, 22), QPoint(30, 31), 1);
    inverted.invertPixels();
    QTest::newRow("25x22 light on dark") << inverted << int(Grey) << 550 << 550;
    const QImage scaled = tiling(QSize(426, 320), QSize(25, 22), QPoint(11, 5), 1)
                              .scaled(vga, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("25x22 scaled by 1.5") << scaled << int(Grey) << 550 << 550;
    const QImage tall =
        tiling(QSize(640, 160), QSize(25, 18), QPoint(5, 3), 1).scaled(vga, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QTest::newRow("25x18 three times taller than wide") << tall << int(Grey) << 450 << 450;
    const QImage odd = tiling(vga, QSize(25, 22), QPoint(9, 13), 1);
    QTest::newRow("25x22, luminance every second byte") << odd << int(Interleaved) << 550 << 550;
    QTest::newRow("25x22, BGRX") << odd << int(BGRX) << 550 << 550;
    QTest::newRow("25x22, rows bottom to top") << odd << int(BottomUp) << 550 << 550;

    QImage sheet(vga, QImage::Format_Grayscale8);
    sheet.fill(255);
    QPainter painter(&sheet);
    const QImage symbol = Symbols::qrCode("Linvar finder count", 3);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            painter.drawImage(column * (symbol.width() + 10), row * (symbol.height() + 10), symbol);
    }
    painter.end();
    QTest::newRow("a sheet of 12 QR Code symbols") << sheet << int(Grey) << 36 << 120;
    QImage blank(hd, QImage::Format_Grayscale8);
    blank.fill(200);
    QTest::newRow("a blank frame") << blank << int(Grey) << 0 << 0;
}

void TestZXingReader::finderCount_findsEachFinderOnce()
{
    QFETCH(QImage, frame);
    QFETCH(int, layout);
    QFETCH(int, finders);
    QFETCH(int, most);
    ReaderImage image = viewOf(frame);
    QByteArray pixels;
    QImage other;
    switch (PixelLayout(layout)) {
    case Grey:
        break;
    case Interleaved:
        pixels.fill('\x80', frame.width() * frame.height() * 2);
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x)
                pixels[(y * frame.width() + x) * 2] = char(frame.constScanLine(y)[x]);
        }
        image.firstRow = reinterpret_cast<const uchar *>(pixels.constData());
        image.rowStride = frame.width() * 2;
        image.pixelStride = 2;
        break;
    case BGRX:
        other = frame.convertToFormat(QImage::Format_RGB32);
        image = viewOf(other);
        image.pixelStride = 4;
        image.components = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PixelComponents::BGRX : PixelComponents::XRGB;
        break;
    case BottomUp:
        other = frame.mirrored(false, true);
        image.firstRow = other.constScanLine(other.height() - 1);
        image.rowStride = -int(other.bytesPerLine());
        break;
    }
    const int count = ZXingReader::finderLikePatterns(image, INT_MAX);
    if (most == finders)
        QCOMPARE(count, finders);
    QVERIFY2(count >= finders && count <= most, QByteArray::number(count).constData());
    // Counting stops past a bound, with a number that says so.
    if (finders > 0)
        QVERIFY(ZXingReader::finderLikePatterns(image, finders - 1) > finders - 1);
}

// The text modes render what was read, whatever it holds, as text; the content type stays what
// the symbol holds. A character set decides how bytes without an ECI are taken.
void TestZXingReader::textModeAndCharacterSet_giveTheContentSoRendered_data()
{
    QTest::addColumn<QImage>("symbol");
    QTest::addColumn<int>("textMode");
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<int>("contentType");
    using Mode = ScanOptions::TextMode;
    const QImage separated = Symbols::qrCode("A\x1d"
                                             "B");
    QTest::newRow("plain") << separated << int(Mode::Plain) << QString()
                           << QVariant(QStringLiteral("A\x1d"
                                                      "B"))
                           << int(ScanResult::Text);
    QTest::newRow("escaped") << separated << int(Mode::Escaped) << QString()
                             << QVariant(QStringLiteral("A<GS>B")) << int(ScanResult::Text);
    QTest::newRow("hex") << separated << int(Mode::Hex) << QString() << QVariant(QStringLiteral("41 1D 42"))
                         << int(ScanResult::Text);
    const QByteArray binary("\x01\x02\xff");
    QTest::newRow("bytes, plain") << Symbols::qrCode(binary) << int(Mode::Plain) << QString()
                                  << QVariant(binary) << int(ScanResult::Binary);
    QTest::newRow("bytes, hex") << Symbols::qrCode(binary) << int(Mode::Hex) << QString()
                                << QVariant(QStringLiteral("01 02 FF")) << int(ScanResult::Binary);

    const std::unique_ptr<AbstractBarcode> gs1(createBarcode(TypeCode128));
    gs1->setGs1(true);
    gs1->setData(QStringLiteral("(01)09501101530003"));
    const QImage drawn = gs1->toImage(QSizeF(gs1->trueMinimumSize().width() * 2, 50));
    QImage gs1Symbol(drawn.size() + QSize(40, 40), QImage::Format_Grayscale8);
    gs1Symbol.fill(Qt::white);
    QPainter(&gs1Symbol).drawImage(20, 20, drawn);
    QTest::newRow("GS1, plain") << gs1Symbol << int(Mode::Plain) << QString()
                                << QVariant(QStringLiteral("0109501101530003")) << int(ScanResult::GS1);
    QTest::newRow("GS1, human-readable")
        << gs1Symbol << int(Mode::HumanReadable) << QString()
        << QVariant(QStringLiteral("(01)09501101530003")) << int(ScanResult::GS1);

    // Text beyond ASCII goes into PDF417 as UTF-8 marked by an ECI (26).
    const std::unique_ptr<AbstractBarcode> pdf417(createBarcode(TypePdf417));
    pdf417->setData(QString::fromUtf8("caf\u00e9"));
    const QImage pdf417Drawn = pdf417->toImage(pdf417->trueMinimumSize() * 3);
    QImage marked(pdf417Drawn.size() + QSize(40, 40), QImage::Format_Grayscale8);
    marked.fill(Qt::white);
    QPainter(&marked).drawImage(20, 20, pdf417Drawn);
    QTest::newRow("ECI, plain") << marked << int(Mode::Plain) << QString()
                                << QVariant(QString::fromUtf8("caf\u00e9")) << int(ScanResult::Text);
    QTest::newRow("ECI, with its designators")
        << marked << int(Mode::ECI) << QString() << QVariant(QString::fromUtf8("]L1\\000026caf\u00e9"))
        << int(ScanResult::Text);

    // "テスト" in Shift_JIS; in ISO 8859-1 the same bytes hold control characters.
    const QByteArray shiftJis("\x83\x65\x83\x58\x83\x67");
    QTest::newRow("Shift_JIS bytes as Shift_JIS")
        << Symbols::qrCode(shiftJis) << int(Mode::Plain) << QStringLiteral("Shift_JIS")
        << QVariant(QString::fromUtf8("\u30c6\u30b9\u30c8")) << int(ScanResult::Text);
    QTest::newRow("Shift_JIS bytes as ISO 8859-1")
        << Symbols::qrCode(shiftJis) << int(Mode::Plain) << QStringLiteral("ISO-8859-1") << QVariant(shiftJis)
        << int(ScanResult::Binary);
    const QByteArray latin1("caf\xe9");
    QTest::newRow("ISO 8859-1 bytes as ISO 8859-1")
        << Symbols::qrCode(latin1) << int(Mode::Plain) << QStringLiteral("ISO-8859-1")
        << QVariant(QString::fromUtf8("caf\u00e9")) << int(ScanResult::Text);
    QTest::newRow("ISO 8859-1 bytes, unknown name")
        << Symbols::qrCode(latin1) << int(Mode::Plain) << QStringLiteral("no such set")
        << QVariant(QString::fromUtf8("caf\u00e9")) << int(ScanResult::Text);
}

void TestZXingReader::textModeAndCharacterSet_giveTheContentSoRendered()
{
    QFETCH(QImage, symbol);
    QFETCH(int, textMode);
    QFETCH(QString, characterSet);
    QFETCH(QVariant, content);
    QFETCH(int, contentType);
    const QImage grey = symbol.convertToFormat(QImage::Format_Grayscale8);
    ScanOptions options;
    options.textMode = ScanOptions::TextMode(textMode);
    options.characterSet = characterSet;
    const QList<ScanResult> results = ZXingReader::read(viewOf(grey), {}, options, ZXingReader::Strategy::Plain);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().content(), content);
    QCOMPARE(int(results.first().contentType()), contentType);
}

QTEST_GUILESS_MAIN(TestZXingReader)
#include "tst_zxingreader.moc"
