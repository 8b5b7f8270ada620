// SPDX-License-Identifier: BSD-3-Clause
// paint(), toSvg() and the human-readable text, for every symbology: drawn back into pixels
// and read by the reader, and compared with toImage() where both are exact.
#include "abstractbarcode.h"
#include "barcodefactory.h"
#include "decoder.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace Linvar;

namespace {

// Gives the caller sole ownership of a generator already holding content. The result of setData()
// is not passed on, so content a symbology rejects surfaces later, as an empty SVG or an error
// string. The type is an int because the data tables keep it in an int column, and it must be one
// createBarcode() knows, as the pointer is used at once.
std::unique_ptr<AbstractBarcode> make(int type, const QString &content)
{
    std::unique_ptr<AbstractBarcode> barcode(createBarcode(BarcodeType(type)));
    barcode->setData(content);
    return barcode;
}

// Shared rows for the tests that run over the symbologies. The content is also the exact text the
// reader must return, so a row needs content that comes back unchanged: EAN-13 is given with its
// thirteenth digit, the check digit 1, because decoding returns that too.
void addSymbologies()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("content");
    QTest::newRow("QR Code") << int(TypeQRCode) << "Vector output, QR";
    QTest::newRow("Data Matrix") << int(TypeDataMatrix) << "Vector output, DM";
    QTest::newRow("Aztec") << int(TypeAztec) << "Vector output, Aztec";
    QTest::newRow("PDF417") << int(TypePdf417) << "Vector output, PDF417";
    QTest::newRow("Code 39") << int(TypeCode39) << "VECTOR-39";
    QTest::newRow("Code 93") << int(TypeCode93) << "Vector 93";
    QTest::newRow("Code 128") << int(TypeCode128) << "Vector 128";
    QTest::newRow("EAN-13") << int(TypeEan13) << "4006381333931";
}

// The size a symbol gets at factor pixels a module, linear ones 60 rows high.
QSizeF sizeAt(AbstractBarcode &barcode, int factor)
{
    // trueMinimumSize() is in modules, so multiplying by a whole factor leaves no remainder to
    // centre or round. A linear symbol's height in modules is no use as a height in pixels, hence
    // the fixed 60 rows: at factor 3 a symbol 100 modules wide gets 300 by 60.
    const QSizeF modules = barcode.trueMinimumSize();
    return QSizeF(modules.width() * factor,
                  barcode.dimensions() == AbstractBarcode::DimensionsOneD ? 60 : modules.height() * factor);
}

QImage transparentImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A QImage made from a size and a format holds uninitialised memory, so the fill must come
    // before any painting or comparison.
    image.fill(Qt::transparent);
    return image;
}

// Draws the SVG stretched over the whole of a white image of the given size, so the scale is exact
// only when size matches the document's own. Returns a null image if the SVG cannot be loaded;
// callers test for that or let decoding fail.
QImage renderSvg(const QByteArray &svg, const QSize &size)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QImage();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The first and one past the last row and column of pixels other than background.
QRect inkBox(const QImage &image, const QRect &area, QRgb background)
{
    // Starts as a null rectangle, which |= replaces by the first pixel found, so an area holding
    // background alone returns an empty box. Pixels at (3, 5) and (7, 5) give x 3, y 5, width 5,
    // height 1.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The comparison includes alpha: qRgb() means opaque, so a transparent canvas needs
            // qRgba(0, 0, 0, 0) as its background. The area has to lie inside the image, since
            // pixel() is not valid outside it.
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Rows of foreground from the top down in column x.
int barLength(const QImage &image, int x)
{
    int y = 0;
    // The height test comes first so that a column black to the bottom ends the loop before
    // pixel() is asked for a row that does not exist. A column starting with a space gives 0, and
    // a digit further down is not counted, as the run ends at the first pixel that is not opaque
    // black.
    while (y < image.height() && image.pixel(x, y) == qRgb(0, 0, 0))
        ++y;
    return y;
}

} // namespace

// Checks the drawing paths of a generator against each other and against an independent reader. Qt
// Test runs each private slot as a test, and a slot with the same name plus _data first fills the
// rows that QFETCH reads. Tests build their own generators through make(), so colours, fonts and
// errors set in one do not reach another. toImage() serves as the reference for pixels, and
// TestSupport::decode() shows that the result still means the same text.
class TestVectorOutput : public QObject
{
    Q_OBJECT

private slots:
    void paint_equalsToImage_atWholeFactors_data() { addSymbologies(); }

    // On an image at a whole factor, paint() sets every pixel as toImage() does: the modules
    // are exact rectangles, merged or not.
    void paint_equalsToImage_atWholeFactors()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        const std::unique_ptr<AbstractBarcode> barcode = make(type, content);
        // Neither colour is black, white or transparent, so a default colour used by mistake, or a
        // pixel left unpainted, differs from the expected image.
        barcode->setForegroundColor(QColor(0x20, 0x30, 0x80));
        barcode->setBackgroundColor(QColor(0xff, 0xf0, 0xc0));
        // Factor 1 makes a module a single pixel, where an edge off by one would lose or double a
        // module; factor 3 also covers modules with an inside.
        for (const int factor : {1, 3}) {
            const QSizeF size = sizeAt(*barcode, factor);
            const QImage expected = barcode->toImage(size);
            QVERIFY(!expected.isNull());
            // Sized from the image toImage() returned and transparent at first, so any pixel
            // paint() leaves out stays transparent and fails the comparison.
            QImage painted = transparentImage(expected.size());
            {
                // The painter lives in its own block so that painting has ended before the image
                // is read. The same pattern is used wherever a test paints and then looks at
                // pixels.
                QPainter painter(&painted);
                painter.setRenderHint(QPainter::Antialiasing); // paint() switches it off itself
                barcode->paint(&painter, QRectF(QPointF(0, 0), size));
            }
            // Both sides are brought to one format, so the comparison is about pixels and not
            // about the format toImage() chose.
            QCOMPARE(painted.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
        }
    }

    // A two-dimensional symbol keeps square modules and is centred; a linear one fills target.
    void paint_placesSymbolInTarget()
    {
        const std::unique_ptr<AbstractBarcode> qr = make(TypeQRCode, QStringLiteral("placed"));
        const QSize modules = qr->trueMinimumSize().toSize();
        // Twice the symbol's height limits the factor to 2, while the width leaves room on both
        // sides. With 29 modules the image is 156 by 58 and the symbol 58 by 58, leaving 98
        // columns, 49 on each side: that is 20 + 29, the x expected below.
        QImage image = transparentImage(QSize(modules.width() * 4 + 40, modules.height() * 2));
        {
            QPainter painter(&image);
            qr->paint(&painter, image.rect());
        }
        // The canvas is transparent and the default background is not, so the box found is the
        // whole symbol with its quiet zone, not just the dark modules.
        QCOMPARE(inkBox(image, image.rect(), qRgba(0, 0, 0, 0)),
                 QRect(20 + modules.width(), 0, modules.width() * 2, modules.height() * 2));

        const std::unique_ptr<AbstractBarcode> code39 = make(TypeCode39, QStringLiteral("A"));
        // The target is exactly two pixels for each of 58 modules, so filling it leaves no margin
        // and the canvas can be compared with toImage() whole, size included.
        image = transparentImage(QSize(58 * 2, 30));
        {
            QPainter painter(&image);
            code39->paint(&painter, QRectF(0, 0, 58 * 2, 30));
        }
        QCOMPARE(image, code39->toImage(QSizeF(58 * 2, 30)));
    }

    // A transparent background paints nothing: what the device held shows between the
    // modules, and a translucent foreground keeps its alpha.
    void paint_keepsTransparency()
    {
        const std::unique_ptr<AbstractBarcode> barcode = make(TypeDataMatrix, QStringLiteral("see through"));
        barcode->setBackgroundColor(Qt::transparent);
        barcode->setForegroundColor(QColor(0, 0, 0x80, 0x80));
        const QSizeF size = sizeAt(*barcode, 2);
        // Serves as a map of the symbol: alpha 0 marks background and anything else a dark module.
        // The loop below looks up each pixel here to know what the two painted canvases should
        // hold.
        const QImage modules = barcode->toImage(size);
        QImage painted = transparentImage(modules.size());
        {
            QPainter painter(&painted);
            barcode->paint(&painter, QRectF(QPointF(0, 0), size));
        }
        // An opaque backdrop shows what a transparent one cannot: a background painted in some
        // colour would cover the red, and a half transparent blue module must change it.
        QImage onRed(modules.size(), QImage::Format_ARGB32);
        onRed.fill(Qt::red);
        {
            QPainter painter(&onRed);
            barcode->paint(&painter, QRectF(QPointF(0, 0), size));
        }
        for (int y = 0; y < modules.height(); ++y) {
            for (int x = 0; x < modules.width(); ++x) {
                const QRgb module = modules.pixel(x, y);
                if (qAlpha(module) == 0) {
                    QCOMPARE(onRed.pixel(x, y), qRgb(255, 0, 0));
                    QCOMPARE(qAlpha(painted.pixel(x, y)), 0);
                } else {
                    // Exactly 0x80 also proves that each module pixel is painted once. Two
                    // overlapping rectangles would blend to about 128 + 128 * 127 / 255, or 192,
                    // and show as darker seams.
                    QCOMPARE(qAlpha(painted.pixel(x, y)), 0x80);
                    QVERIFY(onRed.pixel(x, y) != qRgb(255, 0, 0));
                }
            }
        }
    }

    void svg_rendersAndDecodes_data() { addSymbologies(); }

    void svg_rendersAndDecodes()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        const std::unique_ptr<AbstractBarcode> barcode = make(type, content);
        // Factor 4 gives whole pixels for each module, which the exact comparison with toImage()
        // below depends on; a fractional scale would blur the edges.
        const QSizeF size = sizeAt(*barcode, 4);
        const QByteArray svg = barcode->toSvg(size);
        QVERIFY(svg.startsWith("<?xml"));
        // One rectangle for the background, one path for the black modules.
        QCOMPARE(svg.count("<rect"), 1);
        QCOMPARE(svg.count("<path"), 1);
        // The colours are left at their defaults here, black on an opaque background, and an
        // opaque colour must be written without an opacity attribute.
        QVERIFY(svg.contains("fill=\"#000000\""));
        QVERIFY(!svg.contains("opacity"));
        const QImage image = renderSvg(svg, size.toSize());
        QVERIFY(!image.isNull());
        // Rendered at its own size the drawing is the raster image.
        QCOMPARE(image, barcode->toImage(size).convertToFormat(QImage::Format_ARGB32));
        const TestSupport::Decoded decoded = TestSupport::decode(image);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        // For Code 39 the reader returns the content without the asterisks that its human-readable
        // text shows around it.
        QCOMPARE(decoded.text, content);
    }

    void svg_writesColoursExactly_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        // Each string in expected must occur in the SVG and none in absent may. The strings
        // include the attribute names and quotes, so the spelling of the output is fixed and not
        // just the colour value.
        QTest::addColumn<QByteArrayList>("expected");
        QTest::addColumn<QByteArrayList>("absent");
        QTest::newRow("opaque") << QColor(0x12, 0x34, 0x56) << QColor(0xfe, 0xdc, 0xba)
                                << QByteArrayList{"<rect", "fill=\"#123456\"", "fill=\"#fedcba\""}
                                << QByteArrayList{"opacity"};
        // Alpha is written as a fraction with three decimals: 128 / 255 is 0.50196, so 0.502.
        QTest::newRow("translucent background")
            << QColor(Qt::black) << QColor(255, 255, 255, 128)
            << QByteArrayList{"<rect", "fill=\"#ffffff\" fill-opacity=\"0.502\""} << QByteArrayList{};
        // 51 / 255 is exactly 0.2, which must come out without trailing zeros. A fully transparent
        // background writes no rectangle at all, rather than one with opacity 0.
        QTest::newRow("transparent background")
            << QColor(0, 0, 0x80, 51) << QColor(Qt::transparent)
            << QByteArrayList{"fill=\"#000080\" fill-opacity=\"0.2\""} << QByteArrayList{"<rect"};
    }

    void svg_writesColoursExactly()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(QByteArrayList, expected);
        QFETCH(QByteArrayList, absent);
        const std::unique_ptr<AbstractBarcode> barcode = make(TypeQRCode, QStringLiteral("colours"));
        // Drawn once in black on white first: new colours must not reuse that drawing.
        QVERIFY(barcode->toSvg().contains("fill=\"#000000\""));
        barcode->setForegroundColor(foreground);
        barcode->setBackgroundColor(background);
        const QByteArray svg = barcode->toSvg();
        for (const QByteArray &text : expected)
            QVERIFY2(svg.contains(text), text.constData());
        for (const QByteArray &text : absent)
            QVERIFY2(!svg.contains(text), text.constData());
        // Changing the colours must replace the path, not add a second one to the drawing made
        // before.
        QCOMPARE(svg.count("<path"), 1);
    }

    void svg_defaultSize_isOneUnitAModule()
    {
        const std::unique_ptr<AbstractBarcode> aztec = make(TypeAztec, QStringLiteral("units"));
        const QSize modules = aztec->trueMinimumSize().toSize();
        QSvgRenderer renderer(aztec->toSvg());
        // The renderer takes its default size from the document, so this compares the size the SVG
        // declares with the number of modules. At that scale coordinates are modules already and
        // no transform is needed.
        QCOMPARE(renderer.defaultSize(), modules);
        QVERIFY(!aztec->toSvg().contains("transform"));

        // Content that EAN-13 cannot encode leaves the generator without a symbol, which toSvg()
        // reports as an empty array and not as an empty drawing.
        const std::unique_ptr<AbstractBarcode> nothing = make(TypeEan13, QStringLiteral("not digits"));
        QVERIFY(nothing->toSvg().isEmpty());
    }

    void pdf_rendersAndDecodes_data() { addSymbologies(); }

    // Through QPdfWriter as a printer would get it, rasterised again by pdftoppm.
    void pdf_rendersAndDecodes()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        // Removed with its files when it goes out of scope, also when a failing QVERIFY returns
        // early. It therefore has to outlive both the writer and the pdftoppm process.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("symbol.pdf"));
        const std::unique_ptr<AbstractBarcode> barcode = make(type, content);
        // Text is asked for just where it is supported; on the other symbologies the request would
        // make drawing fail instead of being ignored.
        barcode->setShowText(barcode->supportsText());
        {
            // The block ends the painter first and the writer after it, in reverse order of
            // declaration, so the PDF is complete on disk before it is opened below.
            QPdfWriter writer(pdf);
            // Set before the painter starts, so that its units are 1/600 inch: a module of 1 mm is
            // then 600 / 25.4, about 23.6 units, and a linear one of 0.5 mm about 11.8.
            writer.setResolution(600);
            QPainter painter(&writer);
            // 1 mm a module (linear symbols: 0.5 mm wide, 20 mm high) at 600 dots an inch.
            const qreal module = 600 * (barcode->dimensions() == AbstractBarcode::DimensionsOneD ? 0.5 : 1.0) / 25.4;
            const QSizeF modules = barcode->trueMinimumSize();
            // Linear symbols report a height of one module, which would be a hairline here; they
            // get 20 mm, about 472 units, instead.
            const qreal height = modules.height() == 1 ? 600 * 20 / 25.4 : modules.height() * module;
            barcode->paint(&painter, QRectF(300, 300, modules.width() * module, height));
        }
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        file.close();
        QProcess process;
        // With -singlefile the output name gets no page number, so the prefix "page" gives
        // page.png, the name read below. At 150 dots an inch a 1 mm module is about 5.9 pixels and
        // a 0.5 mm one about 3, so edges do not fall on whole pixels.
        process.start(pdftoppm,
                      {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        // Returns false if the program did not start or is still running after 60 seconds; the
        // exit code is worth reading only after this.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        QVERIFY(!page.isNull());
        // The reader looks for small matrix symbols better on the symbol than on a whole page.
        const QRect symbol = inkBox(page, page.rect(), qRgb(255, 255, 255));
        QVERIFY(!symbol.isEmpty());
        const TestSupport::Decoded decoded = TestSupport::decode(page.copy(symbol));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, content);
    }

    void text_centredUnderBars_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("text");
        // The text shown differs from the content here: the start and stop characters appear as
        // asterisks. That is why the table has a text column of its own.
        QTest::newRow("Code 39") << int(TypeCode39) << "TEXT-39"
                                 << "*TEXT-39*";
        QTest::newRow("Code 93") << int(TypeCode93) << "Text 93"
                                 << "Text 93";
        QTest::newRow("Code 128") << int(TypeCode128) << "Text 128 wide"
                                  << "Text 128 wide";
    }

    // The text lies in a band of its own under the bars, centred on them, and the symbol still
    // reads.
    void text_centredUnderBars()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        QFETCH(QString, text);
        const std::unique_ptr<AbstractBarcode> barcode = make(type, content);
        const int factor = 3;
        const QSizeF size(barcode->trueMinimumSize().width() * factor, 90);
        const QImage plain = barcode->toImage(size);
        barcode->setShowText(true);
        const QImage image = barcode->toImage(size);
        // The text band is taken out of the bars' height and not added below, so turning text on
        // leaves the image size alone.
        QCOMPARE(image.size(), plain.size());

        // Bars: rows that equal the plain symbol's, from the top; then the band.
        int bars = 0;
        // The rows of a plain linear symbol are alike, so its first row stands for them all. Equal
        // sizes make the byte counts match, and the count stops at the first row that is not full
        // bars.
        while (bars < image.height()
               && memcmp(image.constScanLine(bars), plain.constScanLine(0), size_t(image.bytesPerLine())) == 0)
            ++bars;
        // Of the 90 rows at least 50 must remain bars, which caps the band at 40, and fewer than
        // 90 proves that there is a band.
        QVERIFY2(bars >= 50 && bars < 90, qPrintable(QString::number(bars)));
        const QRect ink = inkBox(image, QRect(0, bars, image.width(), image.height() - bars), qRgb(255, 255, 255));
        QVERIFY(!ink.isEmpty());
        // Row number bars is the first one below the bars, so ink starting later means at least
        // one blank row between bars and text.
        QVERIFY(ink.top() > bars);
        // Centred on the bars (quiet zones of ten modules), within a pixel or two of rounding.
        const qreal barsCentre = image.width() / 2.0;
        // center() gives a pixel index, and the middle of that pixel lies half a pixel further:
        // column 149 is centred at 149.5. Adding 0.5 puts it on the same scale as half the width.
        QVERIFY2(qAbs(ink.center().x() + 0.5 - barsCentre) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(ink.center().x()).arg(barsCentre)));
        // At three pixels a module the quiet zones are 30 pixels on each side, and the text may
        // not reach into them.
        QVERIFY(ink.left() >= 10 * factor && ink.right() < image.width() - 10 * factor);

        const TestSupport::Decoded decoded = TestSupport::decode(image);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, content);

        // The same text in the SVG, which still reads too.
        const QByteArray svg = barcode->toSvg(size);
        // The closing tag and the preceding bracket tie the match to the complete content of a
        // text element, so extra or missing characters fail.
        QVERIFY(svg.contains(QByteArray(">" + text.toHtmlEscaped().toUtf8() + "</text>")));
        const TestSupport::Decoded fromSvg = TestSupport::decode(renderSvg(svg, size.toSize()));
        QVERIFY2(fromSvg.valid, qPrintable(fromSvg.error));
        QCOMPARE(fromSvg.text, content);
    }

    // The EAN layout: the first digit in the left quiet zone, six under each half, the guard
    // bars longer than the others.
    void text_ean13Layout()
    {
        // Twelve digits are given and the generator adds the check digit; decoding and the last
        // digit group below both expect the final 1.
        const std::unique_ptr<AbstractBarcode> barcode = make(TypeEan13, QStringLiteral("400638133393"));
        barcode->setShowText(true);
        // A fixed pixel size keeps the band's height from depending on the default font of the
        // machine, since the limits below are in pixels.
        QFont font = barcode->textFont();
        font.setPixelSize(20);
        barcode->setTextFont(font);
        const int factor = 3;
        // The 113 modules are 11 of left quiet zone, 3 of guard, 42 for six digits, 5 of middle
        // guard, 42 for six digits, 3 of guard and 7 of right quiet zone. The offsets used below
        // follow from these sums.
        const QImage image = barcode->toImage(QSizeF(113 * factor, 120));
        QCOMPARE(image.size(), QSize(113 * factor, 120));

        const int guards[] = {11, 13, 57, 59, 103, 105}; // bar modules of the three guards
        // Measured in the first column of the first guard bar; the loop then samples the middle
        // one of the three columns of each bar, so one length must hold for all six.
        const int guardLength = barLength(image, guards[0] * factor);
        for (const int module : guards)
            QCOMPARE(barLength(image, module * factor + 1), guardLength);
        int longestOther = 0;
        // Covers modules 14 to 102, between the outer guards, and skips 56 to 60, the middle
        // guard. What remains is digit bars, whose longest run sets where the text may begin.
        for (int x = 14 * factor; x < 103 * factor; ++x) {
            const int module = x / factor;
            if (module < 56 || module > 60)
                longestOther = std::max(longestOther, barLength(image, x));
        }
        QVERIFY(longestOther > 50);
        QVERIFY2(guardLength > longestOther + 5,
                 qPrintable(QStringLiteral("%1, %2").arg(guardLength).arg(longestOther)));

        // Digits below the ordinary bars, in three groups between the guards.
        const int band = longestOther;
        const QRgb white = qRgb(255, 255, 255);
        // The three areas leave out the guard columns, because those bars run on below the others
        // and would count as ink. They cover modules 0 to 10, 14 to 55 and 61 to 102.
        const QRect first = inkBox(image, QRect(0, band, 11 * factor, image.height() - band), white);
        const QRect left = inkBox(image, QRect(14 * factor, band, 42 * factor, image.height() - band), white);
        const QRect right = inkBox(image, QRect(61 * factor, band, 42 * factor, image.height() - band), white);
        for (const QRect &group : {first, left, right})
            QVERIFY(!group.isEmpty() && group.top() > band);
        // Each half is 42 modules wide, so its middle lies 21 modules in: 14 + 21 = 35 and 61 + 21
        // = 82, or pixels 105 and 246.
        QVERIFY(qAbs(left.center().x() - 35 * factor) <= 3);
        QVERIFY(qAbs(right.center().x() - 82 * factor) <= 3);
        // Six digits are wider than one.
        QVERIFY(left.width() > 4 * first.width());

        const TestSupport::Decoded decoded = TestSupport::decode(image);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("4006381333931"));

        const QByteArray svg = barcode->toSvg(QSizeF(113 * factor, 120));
        // Three separate text elements, one for each group, which lets the digits stand apart
        // around the guards.
        for (const char *digits : {">4</text>", ">006381</text>", ">333931</text>"})
            QVERIFY2(svg.contains(digits), digits);
    }

    void text_controlCharactersAsSpaces_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shown");
        QTest::newRow("DEL") << QStringLiteral("A\u007fB") << QStringLiteral("A B");
        // Each control character turns into one space, so the length of the text is kept and
        // nothing is dropped or merged.
        QTest::newRow("tab and line feed") << QStringLiteral("A\tB\nC") << QStringLiteral("A B C");
        // These are the two ends of the C1 range, U+0080 and U+009F; the next row starts at
        // U+00A0, the first character after it, which must be kept as it is.
        QTest::newRow("C1 controls") << QStringLiteral("A\u0080B\u009fC") << QStringLiteral("A B C");
        QTest::newRow("no-break space and after")
            << QStringLiteral("A\u00a0B\u00ffC") << QStringLiteral("A\u00a0B\u00ffC");
    }

    // Control characters are encoded but drawn as spaces: XML cannot hold most of them, and no
    // font draws any.
    void text_controlCharactersAsSpaces()
    {
        QFETCH(QString, content);
        QFETCH(QString, shown);
        const std::unique_ptr<AbstractBarcode> barcode = make(TypeCode128, content);
        barcode->setShowText(true);
        const QByteArray svg = barcode->toSvg();
        QVERIFY2(svg.contains(QByteArray(">" + shown.toHtmlEscaped().toUtf8() + "</text>")), svg.constData());
    }

    // paint() with text into a target away from the origin: the whole target, text band
    // included, as toImage() draws it, and nothing outside it.
    void paint_withText_fillsTargetAsToImage()
    {
        const std::unique_ptr<AbstractBarcode> barcode = make(TypeCode128, QStringLiteral("Band 128"));
        barcode->setBackgroundColor(QColor(0xff, 0xf0, 0xc0));
        barcode->setShowText(true);
        QFont font = barcode->textFont();
        font.setPixelSize(16);
        barcode->setTextFont(font);
        const QSizeF size(barcode->trueMinimumSize().width() * 2, 60);
        const QImage expected = barcode->toImage(size).convertToFormat(QImage::Format_ARGB32);
        // Makes sure the size is a whole factor that toImage() uses in full. A smaller image would
        // no longer match the target cut out of the canvas below.
        QCOMPARE(expected.size(), size.toSize());
        const QPoint at(37, 23);
        const QRgb red = qRgb(255, 0, 0);
        // Leaves a red margin on all four sides, 37 and 11 columns and 23 and 5 rows. They differ
        // so that a symbol drawn at the wrong offset cannot match by symmetry.
        QImage canvas(size.toSize() + QSize(at.x() + 11, at.y() + 5), QImage::Format_ARGB32);
        canvas.fill(red);
        {
            QPainter painter(&canvas);
            barcode->paint(&painter, QRectF(at, size));
        }
        const QRect target(at, size.toSize());
        QCOMPARE(canvas.copy(target), expected);
        // Finds what is no longer red: equality means that nothing was painted outside the target
        // and that painting reached each of its four edges.
        QCOMPARE(inkBox(canvas, canvas.rect(), red), target);
    }

    // Two-dimensional symbols have no text; the setting changes nothing for them, and off is
    // Two-dimensional symbols have no text: asking for it is refused with a reason, and off is
    // the default.
    void text_offByDefault_andNoneForMatrixSymbols()
    {
        const std::unique_ptr<AbstractBarcode> code128 = make(TypeCode128, QStringLiteral("default"));
        QVERIFY(!code128->showText());
        QVERIFY(!code128->toSvg().contains("<text"));
        const std::unique_ptr<AbstractBarcode> qr = make(TypeQRCode, QStringLiteral("no text"));
        // Image and SVG are kept from before text was asked for, so that the end of the test can
        // show that a refused setting leaves no trace once it is switched off.
        const QImage plain = qr->toImage(QSizeF(200, 200));
        const QByteArray svg = qr->toSvg();
        qr->setShowText(true);
        QVERIFY(qr->toImage(QSizeF(200, 200)).isNull());
        QVERIFY(qr->toSvg().isEmpty());
        QCOMPARE(qr->errorString(), QStringLiteral("This symbology has no human-readable text."));
        qr->setShowText(false);
        QCOMPARE(qr->toImage(QSizeF(200, 200)), plain);
        QCOMPARE(qr->toSvg(), svg);
    }

    // Every generator with every option that reaches the SVG (text, fonts, colours, quiet zones,
    // sizes), and content or a font family holding what XML cannot: each document parses.
    void svg_isWellFormed_everyGeneratorAndOption()
    {
        // Mixes characters that XML 1.0 forbids even when escaped (U+0001, U+001B, a lone
        // surrogate, U+FFFE) with ones that need escaping, such as < and &.
        const QString hostile = QStringLiteral("A\x01\x1b<&>\"\t\n'\u2028") + QChar(0xd800) + QChar(0xfffe);
        // Linear samples keep to what their symbology can encode, so the control and markup
        // characters go to Code 93 and Code 128. The sample's type stays an enum here, which
        // make() takes as an int.
        const struct {
            BarcodeType type;
            QString content;
        } samples[] = {
            {TypeQRCode, hostile},
            {TypeDataMatrix, hostile},
            {TypeAztec, hostile},
            {TypeCode39, QStringLiteral("SVG-39")},
            {TypeCode93, QStringLiteral("A\x01\x1b<&>\"\t\x7f")},
            {TypeCode128, QStringLiteral("A\x01\x1b<&>\"\t\x7f\u00a0")},
            {TypePdf417, hostile},
            {TypeEan13, QStringLiteral("400638133393")},
            {TypeEan8, QStringLiteral("9638507")},
            {TypeUpcA, QStringLiteral("03600029145")},
            {TypeUpcE, QStringLiteral("0123457")},
            {TypeItf, QStringLiteral("1234567890")},
            {TypeCodabar, QStringLiteral("A40156B")},
        };
        QFont font;
        // The family name is written into the SVG when there is text, so it carries quotes,
        // markup, controls and a lone surrogate as well.
        font.setFamily(QStringLiteral("Sans\x01\x1b\"<&>\t\n") + QChar(0xdc00));
        font.setBold(true);
        font.setItalic(true);
        // Counts non-empty documents, so the test cannot pass by toSvg() returning nothing
        // throughout: the 13 samples must give at least 13 * 2 * 3 * 3 * 2 = 468.
        int documents = 0;
        for (const auto &sample : samples) {
            const std::unique_ptr<AbstractBarcode> barcode = make(sample.type, sample.content);
            // Shows that the content was accepted. Otherwise the empty SVGs further down would
            // look like a matter of size.
            QVERIFY2(!barcode->trueMinimumSize().isEmpty(), qPrintable(barcode->errorString()));
            for (const bool text : {false, true}) {
                for (const int quietZone : {-1, 0, 7}) {
                    for (const QColor &background :
                         {QColor(Qt::white), QColor(255, 255, 255, 0), QColor(10, 20, 30, 77)}) {
                        // A default QSizeF is invalid, -1 by -1, and must still give a document,
                        // as must 1e7 by 1e7: an SVG does not grow with its size as an image does.
                        for (const QSizeF &size :
                             {QSizeF(), QSizeF(0.5, 0.5), QSizeF(333.3, 97.1), QSizeF(1e7, 1e7)}) {
                            // One generator serves all combinations, so every option is set again
                            // on each pass and none carries over from the pass before.
                            barcode->setShowText(text);
                            barcode->setTextFont(font);
                            barcode->setQuietZone(quietZone);
                            barcode->setBackgroundColor(background);
                            barcode->setForegroundColor(QColor(200, 0, 0, 128));
                            const QByteArray svg = barcode->toSvg(size);
                            if (svg.isEmpty()) {
                                // Only a size smaller than the symbol gives nothing, and text on
                                // a symbology that has none.
                                QVERIFY2(size == QSizeF(0.5, 0.5) || size == QSizeF(333.3, 97.1)
                                             || (text && !barcode->supportsText()),
                                         qPrintable(QStringLiteral("type %1, %2x%3, text %4")
                                                        .arg(sample.type)
                                                        .arg(size.width())
                                                        .arg(size.height())
                                                        .arg(text)));
                                continue;
                            }
                            ++documents;
                            QXmlStreamReader xml(svg);
                            bool root = false;
                            // The reader finds errors only as it advances, and atEnd() also
                            // becomes true at an error. The loop therefore has to run to its end
                            // before hasError() says anything about the document.
                            while (!xml.atEnd()) {
                                xml.readNext();
                                if (xml.isStartElement() && !root) {
                                    root = true;
                                    QCOMPARE(xml.name().toString(), QStringLiteral("svg"));
                                    bool ok = false;
                                    // Conversion fails on a unit or on stray characters, so width
                                    // must be a plain number, and a finite one above zero.
                                    const double width =
                                        xml.attributes().value(QLatin1String("width")).toString().toDouble(&ok);
                                    QVERIFY(ok && std::isfinite(width) && width > 0);
                                }
                            }
                            QVERIFY2(!xml.hasError(),
                                     qPrintable(
                                         QStringLiteral("type %1, text %2: %3").arg(sample.type).arg(text).arg(xml.errorString())));
                            QVERIFY(root);
                        }
                    }
                }
            }
        }
        // Every symbology gave documents, with and without text.
        QVERIFY(documents >= int(std::size(samples)) * 2 * 3 * 3 * 2);
    }

    // imageSize() is the size of toImage() without painting: with text, whose band and width
    // choose the factor and the rows, and for the sizes toImage refuses, whose reason it gives.
    void imageSize_isToImagesSize_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("text");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("Code 128, text, wide") << int(TypeCode128) << "Vector 128" << true << QSizeF(600, 120);
        QTest::newRow("Code 128, text, narrow") << int(TypeCode128) << "Vector 128" << true << QSizeF(130, 80);
        QTest::newRow("Code 128, text, low") << int(TypeCode128) << "Vector 128" << true << QSizeF(400, 12);
        QTest::newRow("Code 39, text wider than bars") << int(TypeCode39) << "1" << true << QSizeF(80, 60);
        QTest::newRow("EAN-13, retail layout") << int(TypeEan13) << "4006381333931" << true << QSizeF(333, 101);
        QTest::newRow("UPC-A, retail layout") << int(TypeUpcA) << "03600029145" << true << QSizeF(500, 200);
        QTest::newRow("Code 128, no text") << int(TypeCode128) << "Vector 128" << false << QSizeF(333, 77);
        QTest::newRow("QR Code") << int(TypeQRCode) << "Vector output" << false << QSizeF(250, 300);
        // The smallest QR Code is 21 modules wide, so 20 pixels cannot hold one pixel a module.
        QTest::newRow("smaller than the symbol") << int(TypeQRCode) << "Vector output" << false << QSizeF(20, 20);
        QTest::newRow("too many pixels") << int(TypeQRCode) << "Vector output" << false << QSizeF(1e6, 1e6);
        QTest::newRow("text, too many pixels") << int(TypeCode128) << "Vector 128" << true << QSizeF(1e6, 1e5);
        QTest::newRow("NaN") << int(TypeCode128) << "Vector 128" << true << QSizeF(std::nan(""), 50);
    }

    void imageSize_isToImagesSize()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        QFETCH(bool, text);
        QFETCH(QSizeF, size);
        const std::unique_ptr<AbstractBarcode> barcode = make(type, content);
        barcode->setShowText(text);
        const QSize predicted = barcode->imageSize(size);
        // Saved before toImage() runs, because that call sets the error string anew; the two
        // reasons are compared at the end, for sizes that are drawn as well as for refused ones.
        const QString reason = barcode->errorString();
        const QImage image = barcode->toImage(size);
        QCOMPARE(predicted.isEmpty(), image.isNull());
        if (!image.isNull())
            QCOMPARE(predicted, image.size());
        QCOMPARE(reason, barcode->errorString());
    }

    void sizes_nonFiniteOrBeyondInt_refusedWithReason_data()
    {
        QTest::addColumn<QSizeF>("size");
        constexpr double inf = std::numeric_limits<double>::infinity();
        const double nan = std::nan("");
        QTest::newRow("infinite") << QSizeF(inf, inf);
        QTest::newRow("infinite width") << QSizeF(inf, 500);
        // Any ordered comparison with NaN is false, so a check such as "smaller than the minimum"
        // would let it through; it needs a row of its own.
        QTest::newRow("NaN") << QSizeF(nan, nan);
        QTest::newRow("NaN height") << QSizeF(500, nan);
        // Finite, but above 2147483647, the largest 32-bit int. In the next row even the product
        // of the sides overflows a double to infinity.
        QTest::newRow("beyond int") << QSizeF(3e9, 3e9);
        QTest::newRow("1e300") << QSizeF(1e300, 1e300);
    }

    // NaN, infinity and sides beyond an int draw nothing, with a reason; the next size that can
    // be drawn draws and clears it.
    void sizes_nonFiniteOrBeyondInt_refusedWithReason()
    {
        QFETCH(QSizeF, size);
        const std::unique_ptr<AbstractBarcode> qr = make(TypeQRCode, QStringLiteral("sizes"));
        QVERIFY(qr->toImage(size).isNull());
        QVERIFY2(!qr->errorString().isEmpty(), "toImage gave no reason");
        // Drawing a valid size between the refusals clears the error, so the reason checked after
        // the next refusal must come from that call and not from an earlier one.
        QVERIFY(!qr->toImage(QSizeF(100, 100)).isNull());
        QCOMPARE(qr->errorString(), QString());

        QCOMPARE(qr->toSvg(size), QByteArray());
        QVERIFY2(!qr->errorString().isEmpty(), "toSvg gave no reason");
        QVERIFY(!qr->toSvg(QSizeF(100, 100)).isEmpty());
        QCOMPARE(qr->errorString(), QString());

        QImage canvas(64, 64, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            qr->paint(&painter, QRectF(QPointF(0, 0), size));
            QVERIFY2(!qr->errorString().isEmpty(), "paint gave no reason");
        }
        // A refused paint() has to leave the device untouched, background included, so each pixel
        // must still be fully transparent.
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x)
                QCOMPARE(qAlpha(canvas.pixel(x, y)), 0);
        }
        // A new image and painter, so that the check on the cleared error follows a paint() that
        // had nothing left over from the refused one.
        QImage drawn(64, 64, QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        qr->paint(&painter, QRectF(0, 0, 64, 64));
        QCOMPARE(qr->errorString(), QString());
    }
};

// Creates the application object that fonts and text drawing need before the tests run. The
// include after it supplies the meta-object code, as the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(TestVectorOutput)
#include "tst_vectoroutput.moc"
