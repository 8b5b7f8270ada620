// SPDX-License-Identifier: BSD-3-Clause
#include "abstractbarcode.h"

#include <QTest>

using Linvar::AbstractBarcode;

// Tests the base class for barcode generators through two fake subclasses that paint a known
// checkerboard. Setters supply content, colours and frame; the size queries and toImage() then
// make the base class call paintImage() and work from the symbol it returns, which is kept until
// content or a colour changes. Because the fake counts its paintings, the tests can tell a reused
// symbol from a repainted one. Since the colour of each module follows from its coordinates, they
// can also check scaled and framed images pixel by pixel. QMargins is declared as a metatype so
// that it can be a column type.
Q_DECLARE_METATYPE(QMargins)

namespace {

// A generator whose symbol is a fixed-size image in the foreground colour, with a checkerboard
// of background pixels; it counts its paintImage() calls and can be told to fail.
class FakeBarcode : public AbstractBarcode
{
public:
    explicit FakeBarcode(Dimensions dimension, QSize symbol = QSize(21, 21))
        : AbstractBarcode(dimension)
        , m_symbol(symbol)
    {
    }

    // Counts failed attempts too, since it goes up before fail is looked at.
    int paintCount = 0;
    // Set directly by a test, without any setter of the base class, so changing it does not
    // invalidate anything the base class holds.
    bool fail = false;
    QSizeF lastSizeArgument;

protected:
    QImage paintImage(const QSizeF &size) override
    {
        ++paintCount;
        lastSizeArgument = size;
        if (fail)
            return QImage();
        QImage image(m_symbol, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Modules with an even x + y are foreground, so (0, 0) is foreground and (1, 0)
                // background. The tests rely on this parity when they work out expected pixels.
                const QColor &c = (x + y) % 2 ? backgroundColor() : foregroundColor();
                // rgba() keeps the alpha channel, and ARGB32 stores it without premultiplying, so
                // a translucent colour can be read back unchanged.
                image.setPixel(x, y, c.rgba());
            }
        }
        return image;
    }

private:
    QSize m_symbol;
};

// A generator outside the library that paints its own quiet zone of background around the
// fake's symbol, as it declares with setDefaultQuietZone().
class QuietFakeBarcode : public FakeBarcode
{
public:
    QuietFakeBarcode(Dimensions dimension, QSize symbol, const QMargins &own)
        : FakeBarcode(dimension, symbol)
        , m_own(own)
    {
        // The margins declared here must be the ones paintImage() adds, because the base class
        // relies on them to find the symbol inside the painted image.
        setDefaultQuietZone(own);
    }

protected:
    QImage paintImage(const QSizeF &size) override
    {
        // Goes through the fake's own painting, so paintCount and lastSizeArgument are kept up
        // here as well.
        const QImage symbol = FakeBarcode::paintImage(size);
        // A 5 x 5 symbol with margins 1, 2, 3, 4 (left, top, right, bottom) gives an image of 9 x
        // 11, with the symbol starting at (1, 2).
        QImage image(symbol.size().grownBy(m_own), QImage::Format_ARGB32);
        image.fill(backgroundColor());
        for (int y = 0; y < symbol.height(); ++y)
            for (int x = 0; x < symbol.width(); ++x)
                image.setPixel(x + m_own.left(), y + m_own.top(), symbol.pixel(x, y));
        return image;
    }

private:
    QMargins m_own;
};

// Every pixel of out is the module of cache that covers it, exactly.
bool isBlockEnlargement(const QImage &cache, const QImage &out, int sx, int sy)
{
    // Checking the size first keeps the divisions below inside cache: x / sx is at most
    // cache.width() - 1.
    if (out.size() != QSize(cache.width() * sx, cache.height() * sy) || out.format() != cache.format())
        return false;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            if (out.pixel(x, y) != cache.pixel(x / sx, y / sy))
                return false;
        }
    }
    return true;
}

} // namespace

// Tests set content first where they need a symbol, as without it nothing is painted. Dimensions
// travel through the tables as int and are cast back to the enum in the test.
class TestAbstractBarcode : public QObject
{
    Q_OBJECT

private slots:
    void foreignSubclass_framedAsAsked_data()
    {
        QTest::addColumn<bool>("linear");
        // -1 keeps the zone the subclass declares; 0 or more replaces it with that many modules.
        QTest::addColumn<int>("quietZone");
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<QMargins>("frame"); // the quiet zone expected, in pixels
        QTest::addColumn<int>("rows");       // pixel rows a row of the symbol takes
        const QMargins own1D(2, 0, 3, 0);
        const QMargins own2D(1, 2, 3, 4);
        QTest::newRow("linear, own zone") << true << -1 << 1 << own1D << 1;
        QTest::newRow("linear, own zone, taller") << true << -1 << 3 << own1D << 3;
        // A linear symbol gets its zone at the left and right only, whereas the matrix rows below
        // get it on all four sides.
        QTest::newRow("linear, zone of 5") << true << 5 << 1 << QMargins(5, 0, 5, 0) << 1;
        QTest::newRow("linear, no zone, taller") << true << 0 << 4 << QMargins() << 4;
        QTest::newRow("matrix, own zone") << false << -1 << 1 << own2D << 1;
        // Bar height applies to linear symbols only, so a row still takes one pixel here despite
        // the 3.
        QTest::newRow("matrix, zone of 4, height ignored") << false << 4 << 3 << QMargins(4, 4, 4, 4) << 1;
        QTest::newRow("matrix, no zone") << false << 0 << 1 << QMargins() << 1;
    }

    // A subclass outside the library knows nothing of the frame: its own quiet zone is replaced
    // by the one asked for after painting, and a linear symbol's rows repeated.
    void foreignSubclass_framedAsAsked()
    {
        QFETCH(bool, linear);
        QFETCH(int, quietZone);
        QFETCH(int, barHeight);
        QFETCH(QMargins, frame);
        QFETCH(int, rows);
        const QSize symbol = linear ? QSize(7, 2) : QSize(5, 5);
        QuietFakeBarcode barcode(linear ? AbstractBarcode::DimensionsOneD : AbstractBarcode::DimensionsTwoD,
                                 symbol, linear ? QMargins(2, 0, 3, 0) : QMargins(1, 2, 3, 4));
        // A background other than white shows whether the new quiet zone takes the barcode's
        // colour; with the default, a plain white fill would pass unnoticed.
        barcode.setBackgroundColor(QColor(200, 220, 240));
        barcode.setData(QStringLiteral("x"));
        barcode.setQuietZone(quietZone);
        barcode.setBarHeight(barHeight);
        // Asking for the true minimum size gives scale factor 1, so one module is one pixel wide
        // and the frame can be compared in pixels.
        const QImage image = barcode.toImage(barcode.trueMinimumSize());
        // For the row "linear, own zone, taller" the 7 x 2 symbol becomes 7 x 6, and margins of 2
        // and 3 make the image 12 x 6.
        QCOMPARE(image.size(), QSize(symbol.width(), symbol.height() * rows).grownBy(frame));
        const QRect inner(QPoint(frame.left(), frame.top()), QSize(symbol.width(), symbol.height() * rows));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QPoint p(x, y);
                const int sx = x - inner.left();
                // Repeated rows share one module row: with rows = 3, the image rows 0 to 2 map to
                // 0 and 3 to 5 map to 1.
                const int sy = (y - inner.top()) / rows;
                // The conditional operator binds last, so background is expected if the pixel lies
                // outside the symbol or its module is odd. Outside, sx and sy mean nothing, but
                // the first test already decides.
                const QRgb expected = !inner.contains(p) || (sx + sy) % 2 ? barcode.backgroundColor().rgba()
                                                                          : barcode.foregroundColor().rgba();
                QCOMPARE(image.pixel(p), expected);
            }
        }
    }

    void noContent_paintsNothing()
    {
        FakeBarcode barcode(AbstractBarcode::DimensionsOneD, QSize(58, 1));
        QVERIFY(barcode.toImage(QSizeF(500, 500)).isNull());
        QCOMPARE(barcode.minimumSize(), QSizeF(-1, -1));
        QCOMPARE(barcode.trueMinimumSize(), QSizeF(0, 0));
        // The preferred height of a linear symbol has a floor of 50 that applies even with no
        // symbol, while the width is a multiple of 0.
        QCOMPARE(barcode.preferredSize(1.0), QSizeF(0, 50));
        QCOMPARE(barcode.paintCount, 0);

        // Null text and null bytes must both count as no content, whichever overload is called.
        barcode.setData(QString());
        QVERIFY(barcode.toImage(QSizeF(500, 500)).isNull());
        barcode.setData(QByteArray());
        QVERIFY(barcode.toImage(QSizeF(500, 500)).isNull());
        QCOMPARE(barcode.paintCount, 0);
    }

    void contentForms_areExclusive()
    {
        FakeBarcode barcode(AbstractBarcode::DimensionsTwoD);
        barcode.setData(QStringLiteral("text"));
        QCOMPARE(barcode.data(), QStringLiteral("text"));
        QVERIFY(barcode.byteArrayData().isEmpty());
        barcode.setData(QByteArray("bytes"));
        QCOMPARE(barcode.byteArrayData(), QByteArray("bytes"));
        QVERIFY(barcode.data().isEmpty());
        // Back to text: the bytes are gone, and empty bytes count as no content.
        barcode.setData(QStringLiteral("again"));
        QCOMPARE(barcode.data(), QStringLiteral("again"));
        QVERIFY(barcode.byteArrayData().isNull());
        // Setting bytes drops the text even when the bytes are empty, which leaves the barcode
        // without content.
        barcode.setData(QByteArray());
        QVERIFY(barcode.data().isNull());
        QCOMPARE(barcode.trueMinimumSize(), QSizeF(0, 0));
    }

    void cache_paintsOnceWithInvalidSize()
    {
        FakeBarcode barcode(AbstractBarcode::DimensionsTwoD);
        barcode.setData(QStringLiteral("x"));
        barcode.toImage(QSizeF(100, 100));
        barcode.minimumSize();
        barcode.preferredSize(1.0);
        barcode.trueMinimumSize();
        QCOMPARE(barcode.paintCount, 1);
        // paintImage() gets an invalid size, not the 100 x 100 asked for. One painted symbol can
        // therefore serve requests of every size.
        QCOMPARE(barcode.lastSizeArgument, QSizeF(-1, -1));

        // Setting content always repaints, even the same content.
        barcode.setData(QStringLiteral("x"));
        barcode.trueMinimumSize();
        QCOMPARE(barcode.paintCount, 2);
    }

    void colours_dropCacheOnlyWhenChanged()
    {
        FakeBarcode barcode(AbstractBarcode::DimensionsTwoD);
        QCOMPARE(barcode.foregroundColor(), QColor(Qt::black));
        QCOMPARE(barcode.backgroundColor(), QColor(Qt::white));
        barcode.setData(QStringLiteral("x"));
        barcode.trueMinimumSize();

        // The same colours as the defaults: these calls must leave the cached symbol in place.
        barcode.setForegroundColor(Qt::black);
        barcode.setBackgroundColor(Qt::white);
        barcode.trueMinimumSize();
        QCOMPARE(barcode.paintCount, 1);

        barcode.setForegroundColor(Qt::blue);
        barcode.trueMinimumSize();
        QCOMPARE(barcode.paintCount, 2);
        barcode.setBackgroundColor(Qt::yellow);
        const QImage image = barcode.toImage(QSizeF(21, 21));
        // Each real change costs one painting: the first symbol, the blue one and the yellow one.
        QCOMPARE(barcode.paintCount, 3);
        QCOMPARE(image.pixel(0, 0), QColor(Qt::blue).rgba());
        QCOMPARE(image.pixel(1, 0), QColor(Qt::yellow).rgba());
    }

    void failedPaint_isRetried()
    {
        FakeBarcode barcode(AbstractBarcode::DimensionsTwoD);
        barcode.fail = true;
        barcode.setData(QStringLiteral("x"));
        QVERIFY(barcode.toImage(QSizeF(100, 100)).isNull());
        QCOMPARE(barcode.minimumSize(), QSizeF(-1, -1));
        QCOMPARE(barcode.trueMinimumSize(), QSizeF(0, 0));
        QCOMPARE(barcode.preferredSize(1.0), QSizeF(0, 0));
        // A null image is not cached, so each of the four calls above tried to paint again.
        QCOMPARE(barcode.paintCount, 4);

        barcode.fail = false;
        // No setter was called since the failure, so this succeeds only because the failure was
        // not remembered.
        QCOMPARE(barcode.trueMinimumSize(), QSizeF(21, 21));
        QCOMPARE(barcode.paintCount, 5);
    }

    void toImage_data()
    {
        QTest::addColumn<int>("dimension");
        QTest::addColumn<QSize>("symbol");
        QTest::addColumn<QSizeF>("request");
        QTest::addColumn<QSize>("expected"); // invalid: a null image

        const int oneD = AbstractBarcode::DimensionsOneD;
        const int twoD = AbstractBarcode::DimensionsTwoD;
        const int unset = AbstractBarcode::DimensionsUnset;
        const QSize row(58, 1);
        const QSize square(21, 21);
        QTest::newRow("linear, exact factors") << oneD << row << QSizeF(116, 50) << QSize(116, 50);
        // Each axis is scaled by a whole factor, rounded down: 200 / 58 gives 3 and a width of
        // 174, and 30.9 / 1 gives 30.
        QTest::newRow("linear, truncated factors") << oneD << row << QSizeF(200, 30.9) << QSize(174, 30);
        QTest::newRow("linear, height truncated") << oneD << row << QSizeF(58, 49.99) << QSize(58, 49);
        QTest::newRow("linear, exactly the cache") << oneD << row << QSizeF(58, 1) << QSize(58, 1);
        // 57.9 / 58 rounds down to 0, and a factor below 1 on either axis means no image.
        QTest::newRow("linear, too narrow") << oneD << row << QSizeF(57.9, 100) << QSize();
        QTest::newRow("linear, too low") << oneD << row << QSizeF(58, 0.5) << QSize();
        QTest::newRow("linear, invalid size") << oneD << row << QSizeF() << QSize();
        // 100 / 21 gives 4 and 50 / 21 gives 2. Matrix symbols use the smaller factor on both
        // axes, hence 42 x 42.
        QTest::newRow("square, smaller factor wins") << twoD << square << QSizeF(100, 50) << QSize(42, 42);
        QTest::newRow("square, keeps proportions") << twoD << square << QSizeF(1000, 21) << QSize(21, 21);
        QTest::newRow("square, too narrow") << twoD << square << QSizeF(20, 100) << QSize();
        // The same request without set dimensions keeps both factors, 4 and 2, and gives 84 x 42.
        QTest::newRow("unset scales axes apart") << unset << square << QSizeF(100, 50) << QSize(84, 42);
        QTest::newRow("NaN width") << twoD << square << QSizeF(qQNaN(), 100) << QSize();
        QTest::newRow("infinite") << twoD << square << QSizeF(qInf(), qInf()) << QSize();
        // The width factor would be 2^31, one more than an int can hold.
        QTest::newRow("side beyond int") << oneD << row << QSizeF(58.0 * (1u << 31), 10) << QSize();
        // Both sides, 420000 pixels, fit an int, but their product is far beyond the limit of 2^28
        // pixels.
        QTest::newRow("too many pixels") << twoD << square << QSizeF(21 * 20000, 21 * 20000) << QSize();
    }

    void toImage()
    {
        QFETCH(int, dimension);
        QFETCH(QSize, symbol);
        QFETCH(QSizeF, request);
        QFETCH(QSize, expected);

        FakeBarcode barcode(AbstractBarcode::Dimensions(dimension), symbol);
        barcode.setData(QStringLiteral("x"));
        // The size without painting, as the vector outputs take it, before and after.
        QCOMPARE(barcode.imageSize(request), expected);
        const QImage image = barcode.toImage(request);
        QCOMPARE(barcode.imageSize(request), expected);
        if (!expected.isValid()) {
            QVERIFY(image.isNull());
            // A refused request leaves the cache alone.
            QCOMPARE(barcode.trueMinimumSize(), QSizeF(symbol));
            QCOMPARE(barcode.paintCount, 1);
            return;
        }
        QCOMPARE(image.size(), expected);
        // A request of exactly the symbol's size has factor 1 and so returns the modules unscaled,
        // as the reference for the comparison.
        const QImage cache = barcode.toImage(QSizeF(symbol));
        QVERIFY(isBlockEnlargement(cache, image, expected.width() / symbol.width(),
                                   expected.height() / symbol.height()));
    }

    // Outputs up to 2^28 pixels (1 GiB) are made; one row more is refused before allocating.
    void toImage_pixelLimit()
    {
        FakeBarcode barcode(AbstractBarcode::DimensionsOneD, QSize(1 << 14, 1));
        barcode.setData(QStringLiteral("x"));
        // 2^14 columns by 2^14 + 1 rows is 2^28 + 2^14 pixels.
        QVERIFY(barcode.toImage(QSizeF(1 << 14, (1 << 14) + 1)).isNull());
        const QImage atLimit = barcode.toImage(QSizeF(1 << 14, 1 << 14));
        QCOMPARE(atLimit.size(), QSize(1 << 14, 1 << 14));
        // Column 1 is background in this one-row symbol; reading it in the last row shows that the
        // image was filled right to the end.
        QCOMPARE(atLimit.pixel(1, (1 << 14) - 1), QColor(Qt::white).rgba());
    }

    // Translucent modules come out with exactly their own colour, not blended with anything.
    void toImage_copiesTranslucentPixels()
    {
        FakeBarcode barcode(AbstractBarcode::DimensionsTwoD, QSize(3, 2));
        barcode.setForegroundColor(QColor(10, 20, 30, 100));
        barcode.setBackgroundColor(QColor(200, 150, 100, 0));
        barcode.setData(QByteArray("x"));
        const QImage image = barcode.toImage(QSizeF(9, 7));
        // 9 / 3 = 3 and 7 / 2 rounds down to 3, so the 3 x 2 symbol becomes 9 x 6.
        QCOMPARE(image.size(), QSize(9, 6));
        QCOMPARE(image.pixel(0, 0), qRgba(10, 20, 30, 100));
        QCOMPARE(image.pixel(3, 0), qRgba(200, 150, 100, 0));
        // Pixel (8, 5) belongs to module (2, 1), which is background. Its colour must survive even
        // with alpha 0, which premultiplied storage would turn into 0, 0, 0.
        QCOMPARE(image.pixel(8, 5), qRgba(200, 150, 100, 0));
    }

    void sizeHints_data()
    {
        QTest::addColumn<int>("dimension");
        QTest::addColumn<QSize>("symbol");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSizeF>("minimum");
        QTest::addColumn<QSizeF>("preferred");

        const int oneD = AbstractBarcode::DimensionsOneD;
        const int twoD = AbstractBarcode::DimensionsTwoD;
        // The minimum is the symbol's width by at least 10. The preferred width is doubled, 2 * 58
        // = 116, with a height of at least 50.
        QTest::newRow("linear, ratio 1") << oneD << QSize(58, 1) << 1.0 << QSizeF(58, 10) << QSizeF(116, 50);
        QTest::newRow("linear, ratio 1.99") << oneD << QSize(58, 1) << 1.99 << QSizeF(58, 10) << QSizeF(116, 50);
        // From ratio 2 on, the preferred width is no longer doubled; 1.99 still counts as 1.
        QTest::newRow("linear, ratio 2") << oneD << QSize(58, 1) << 2.0 << QSizeF(58, 10) << QSizeF(58, 50);
        // A symbol of 60 rows is above both floors, 10 and 50, so its own height stands.
        QTest::newRow("linear, tall cache") << oneD << QSize(30, 60) << 1.0 << QSizeF(30, 60) << QSizeF(60, 60);
        QTest::newRow("square, ratio 1") << twoD << QSize(21, 21) << 1.0 << QSizeF(84, 84) << QSizeF(84, 84);
        QTest::newRow("square, ratio 1.99") << twoD << QSize(21, 21) << 1.99 << QSizeF(84, 84) << QSizeF(84, 84);
        // Matrix symbols take 4 pixels per module, 4 * 21 = 84, but the preferred size falls to 2
        // per module, 42, from ratio 2 on.
        QTest::newRow("square, ratio 2") << twoD << QSize(21, 21) << 2.0 << QSizeF(84, 84) << QSizeF(42, 42);
        QTest::newRow("unset") << int(AbstractBarcode::DimensionsUnset) << QSize(21, 21) << 1.0
                               << QSizeF(-1, -1) << QSizeF(-1, -1);
    }

    void sizeHints()
    {
        QFETCH(int, dimension);
        QFETCH(QSize, symbol);
        QFETCH(qreal, ratio);
        QFETCH(QSizeF, minimum);
        QFETCH(QSizeF, preferred);

        FakeBarcode barcode(AbstractBarcode::Dimensions(dimension), symbol);
        barcode.setData(QStringLiteral("x"));
        barcode.setMinimumSize(QSizeF(1000, 1000)); // read by nothing
        QCOMPARE(barcode.dimensions(), AbstractBarcode::Dimensions(dimension));
        QCOMPARE(barcode.trueMinimumSize(), QSizeF(symbol));
        QCOMPARE(barcode.minimumSize(), minimum);
        QCOMPARE(barcode.preferredSize(ratio), preferred);
    }
};

// Runs with a QCoreApplication only, as QImage and QColor need no GUI application.
QTEST_GUILESS_MAIN(TestAbstractBarcode)
#include "tst_abstractbarcode.moc"
