// SPDX-License-Identifier: BSD-3-Clause
#include "barcodeitem.h"
#include "decoder.h"

#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "code128barcode.h"
#include "pdf417barcode.h"
#include "qrcodebarcode.h"

#include <QMetaProperty>
#include <QPainter>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QScreen>
#include <QSet>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using Linvar::BarcodeItem;

using ItemChange = std::function<void(BarcodeItem *)>;
// Lets a std::function travel in a QVariant, which QTest::addColumn and QFETCH need for the column
// of changes.
Q_DECLARE_METATYPE(ItemChange)

// Qt offers no public way to change a screen's pixel ratio while the application runs; this
// private hook of Qt Gui is how it changes one itself.
class QHighDpiScaling
{
public:
    // Class name, static and parameter types have to match the function Qt Gui exports, or the
    // test does not link. Nothing else of the class is declared, so nothing else can be used from
    // here.
    static void setScreenFactor(QScreen *screen, qreal factor);
};

namespace {

// Sets an extra scale factor on the window's screen and tells its windows, as a move to a screen
// of another pixel ratio would; back to 1 when it goes.
class ScreenFactor
{
public:
    // Takes effect at once. Declare it after the Scene whose screen it changes: it is then
    // destroyed first, and the window is still there when the factor goes back.
    ScreenFactor(QScreen *screen, qreal factor)
        : m_screen(screen)
    {
        set(factor);
    }
    // Resets to 1 and not to an earlier factor, so two of these must not be nested on one screen.
    ~ScreenFactor() { set(1); }

private:
    // The dots per inch have not changed. The signal is sent by hand with the current value
    // because setting the factor alone does not make the windows look at their ratio again.
    void set(qreal factor)
    {
        QHighDpiScaling::setScreenFactor(m_screen, factor);
        emit m_screen->physicalDotsPerInchChanged(m_screen->physicalDotsPerInch());
    }
    QScreen *m_screen;
};

// A generator that refuses content starting with '!' and says why; anything else is a 3 × 1
// symbol.
class RefusingBarcode : public Linvar::AbstractBarcode
{
public:
    RefusingBarcode()
        : AbstractBarcode(DimensionsOneD)
    {
    }

protected:
    // Ignores the requested size. The refusal is a reason set with setErrorString followed by a
    // null image; the reason contains the content, so two refused contents in a row give two
    // different texts.
    QImage paintImage(const QSizeF &) override
    {
        if (data().startsWith(QLatin1Char('!'))) {
            setErrorString(QStringLiteral("refused %1").arg(data()));
            return QImage();
        }
        QImage image(3, 1, QImage::Format_ARGB32);
        image.fill(foregroundColor());
        return image;
    }
};

// Code 128 through RefusingBarcode; every other type from the factory.
class RefusingItem : public BarcodeItem
{
public:
    using BarcodeItem::BarcodeItem;

protected:
    // Swaps the generator for one type only, which lets errorString_followsGenerator move between
    // a generator that refuses "!fourth" and a real one that takes it.
    Linvar::AbstractBarcode *createGenerator(BarcodeType type) const override
    {
        if (type == TypeCode128)
            return new RefusingBarcode;
        return BarcodeItem::createGenerator(type);
    }
};

// Counts the scene graph's updates of the item, to tell a repaint from a frame that reused the
// last picture.
class CountingBarcodeItem : public BarcodeItem
{
public:
    using BarcodeItem::BarcodeItem;
    // Qt calls this while the GUI thread is blocked, so the members can be filled here and read by
    // the test after the frame.
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override
    {
        ++paintCount;
        QSGNode *root = BarcodeItem::updatePaintNode(node, data);
        // Emptied on each update, so the list describes the last one and does not add up over
        // frames.
        textures.clear();
        // The base class may return no node when there is nothing to draw. Only direct children
        // are looked at, and the cast skips those that are not image nodes, such as a plain
        // background.
        for (QSGNode *child = root ? root->firstChild() : nullptr; child; child = child->nextSibling()) {
            if (auto *image = dynamic_cast<QSGImageNode *>(child))
                textures << image->texture()->textureSize();
        }
        return root;
    }
    // Tests compare differences of this count, as the number of updates before the first stable
    // frame is not fixed.
    int paintCount = 0;
    QList<QSize> textures; // of the last update, in pixels
};

// Code 128 whose text is set in a font given in pixels; every other type from the factory.
class PixelFontItem : public BarcodeItem
{
public:
    using BarcodeItem::BarcodeItem;
    // Static and public so that the test can start from the same font and scale it itself.
    static QFont font()
    {
        QFont font;
        font.setPixelSize(13);
        return font;
    }

protected:
    Linvar::AbstractBarcode *createGenerator(BarcodeType type) const override
    {
        if (type != TypeCode128)
            return BarcodeItem::createGenerator(type);
        // The font is set before the generator is handed over, so the item finds it in place and
        // has to scale it for the pixel ratio.
        auto *barcode = new Linvar::Code128Barcode;
        barcode->setTextFont(font());
        return barcode;
    }
};

// A window showing one item at the origin.
struct Scene {
    // The item is a child of the window's content item and goes with the window. It is shown
    // without content, so tests can set their options first and the content last.
    Scene(const QSize &size)
    {
        window.resize(size);
        item = new CountingBarcodeItem(window.contentItem());
        item->setSize(size);
        window.show();
    }
    // To be waited for before render or grab, since a window that is not exposed draws no frames.
    // Tests that only read sizes leave it out.
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }
    // Read again after a ScreenFactor is made; a value kept from before would be stale.
    qreal ratio() const { return window.effectiveDevicePixelRatio(); }

    // Renders one frame of the window.
    bool render()
    {
        // The spy has to exist before the frame is asked for. window.update() asks for one even
        // when no item has changed, so an unchanged paintCount afterwards means that the item's
        // picture was reused. False means no frame within five seconds.
        QSignalSpy rendered(&window, &QQuickWindow::afterRendering);
        window.update();
        return rendered.wait(5000);
    }

    // The item as rendered, in device pixels; transparent where nothing was painted.
    QImage grab() { return grab(item); }
    // Asks for the size in device pixels, because a grab is otherwise made at the item's size in
    // its own units: at ratio 2 an item of 200 × 100 is grabbed as 400 × 200. Returns a null image
    // when the grab cannot start or does not arrive in five seconds.
    QImage grab(QQuickItem *grabbed)
    {
        const QSharedPointer<QQuickItemGrabResult> result =
            grabbed->grabToImage(grabbed->size().toSize() * ratio());
        if (!result)
            return QImage();
        // The grab is finished from the event loop, so connecting after grabToImage has returned
        // is early enough.
        QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
        if (!ready.wait(5000))
            return QImage();
        // One fixed format for both sides, so that images can be compared with == and pixel by
        // pixel.
        return result->image().convertToFormat(QImage::Format_ARGB32);
    }

    QQuickWindow window;
    CountingBarcodeItem *item = nullptr;
};

// The bounding rectangle of every pixel that was painted.
QRect paintedRect(const QImage &image)
{
    // Starts as a null rectangle, which a union ignores, and stays null if nothing was painted;
    // that is why tests compare with QRect(). Painted pixels at (2, 1) and (5, 3) give a rectangle
    // at (2, 1) of 4 × 3.
    QRect rect;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                rect |= QRect(x, y, 1, 1);
        }
    }
    return rect;
}

// Used to prove that no smoothing took place: a blended edge would add a third colour to the set.
QSet<QRgb> colours(const QImage &image)
{
    QSet<QRgb> set;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            set.insert(image.pixel(x, y));
    }
    return set;
}

// What the generator gives for content at the item's size in device pixels, in the given colours.
QImage generatorImage(BarcodeItem::BarcodeType type, const QString &content, const QSizeF &deviceSize,
                      const QColor &foreground = Qt::black, const QColor &background = Qt::white)
{
    // The reference for the grabs: a fresh generator with default options, so it suits items on
    // which only type, content and colours were set. The image is null for a type without a
    // generator and for refused content.
    std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
    if (!barcode)
        return QImage();
    barcode->setForegroundColor(foreground);
    barcode->setBackgroundColor(background);
    barcode->setData(content);
    return barcode->toImage(deviceSize).convertToFormat(QImage::Format_ARGB32);
}

// Covers the types that grab_decodesCentredAndCrisp has rows for. A row for another type needs its
// case here first, or it is looked for as None.
ZXing::BarcodeFormat readerFormat(BarcodeItem::BarcodeType type)
{
    switch (type) {
    case BarcodeItem::TypeQRCode:
        return ZXing::BarcodeFormat::QRCode;
    case BarcodeItem::TypeDataMatrix:
        return ZXing::BarcodeFormat::DataMatrix;
    case BarcodeItem::TypeAztec:
        return ZXing::BarcodeFormat::Aztec;
    case BarcodeItem::TypeCode39:
        return ZXing::BarcodeFormat::Code39;
    case BarcodeItem::TypeCode93:
        return ZXing::BarcodeFormat::Code93;
    case BarcodeItem::TypeCode128:
        return ZXing::BarcodeFormat::Code128;
    case BarcodeItem::TypePdf417:
        return ZXing::BarcodeFormat::PDF417;
    case BarcodeItem::TypeEan13:
        return ZXing::BarcodeFormat::EAN13;
    case BarcodeItem::TypeEan8:
        return ZXing::BarcodeFormat::EAN8;
    case BarcodeItem::TypeUpcA:
        return ZXing::BarcodeFormat::UPCA;
    case BarcodeItem::TypeUpcE:
        return ZXing::BarcodeFormat::UPCE;
    case BarcodeItem::TypeItf:
        return ZXing::BarcodeFormat::ITF;
    case BarcodeItem::TypeCodabar:
        return ZXing::BarcodeFormat::Codabar;
    default: // the libzint types: their read-backs are the generator's tests'
        break;
    }
    return ZXing::BarcodeFormat::None;
}

} // namespace

// The common pattern is to set up an item in a window, set up a generator in the same way, and
// compare what the window shows with what the generator gives. Tests about validity, error text or
// sizes skip the rendering. Expected sizes are multiplied by the window's ratio, so the tests also
// hold on a screen with a ratio other than 1.
class tst_BarcodeItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes_followGenerator_data();
    void sizes_followGenerator();
    void code39Sizes_matchDocumentedValues();
    void invalidContent_paintsNothing_data();
    void invalidContent_paintsNothing();
    void grab_decodesCentredAndCrisp_data();
    void grab_decodesCentredAndCrisp();
    void repaints_onlyWhenSymbolOrSizeChanges_data();
    void repaints_onlyWhenSymbolOrSizeChanges();
    void grab_equalsGeneratorImage_data();
    void grab_equalsGeneratorImage();
    void fractionalPosition_keepsModulesWhole_data();
    void fractionalPosition_keepsModulesWhole();
    void newType_takesCurrentColours_data();
    void newType_takesCurrentColours();
    void ratioChange_repaintsAtNewRatio();
    void unknownType_givesNoSymbol_data();
    void unknownType_givesNoSymbol();
    void errorString_followsGenerator();
    void hugeItem_paintsNothing_data();
    void largeItem_drawsFromBoundedTextures_data();
    void largeItem_drawsFromBoundedTextures();
    void itemBeyondInt_isInvalidWithReason();
    void hugeItem_paintsNothing();
    void showText_drawsGeneratorText_data();
    void showText_drawsGeneratorText();
    void showText_refusedForMatrixTypes();
    void fillBackground_coversWholeItem_data();
    void fillBackground_coversWholeItem();
    void options_reachGenerator();
    void errorCorrection_reachesGenerator_data();
    void errorCorrection_reachesGenerator();
    void valid_countsDevicePixels_data();
    void valid_countsDevicePixels();
    void showText_pixelFontGrowsWithRatio();
};

void tst_BarcodeItem::sizes_followGenerator_data()
{
    QTest::addColumn<BarcodeItem::BarcodeType>("type");
    QTest::addColumn<QString>("content");

    QTest::newRow("QR Code") << BarcodeItem::TypeQRCode << QStringLiteral("HELLO QML");
    QTest::newRow("Aztec") << BarcodeItem::TypeAztec << QStringLiteral("HELLO QML");
    QTest::newRow("Data Matrix") << BarcodeItem::TypeDataMatrix << QStringLiteral("HELLO QML");
    QTest::newRow("PDF417") << BarcodeItem::TypePdf417 << QStringLiteral("HELLO QML");
    QTest::newRow("Code 128") << BarcodeItem::TypeCode128 << QStringLiteral("Hello QML");
    // Twelve digits; the test also tries the content twice over, and those 24 digits are refused
    // and skipped there.
    QTest::newRow("EAN-13") << BarcodeItem::TypeEan13 << QStringLiteral("400638133393");
}

// The item reports what the generator itself reports at the window's pixel ratio, and keeps
// doing so when the content changes.
void tst_BarcodeItem::sizes_followGenerator()
{
    QFETCH(BarcodeItem::BarcodeType, type);
    QFETCH(QString, content);

    // Not waited for to be exposed: the sizes are worked out when the properties are set, without
    // a frame.
    Scene scene(QSize(400, 300));
    scene.item->setBarcodeType(type);
    // The second round doubles the content, so the item has to follow a change from one symbol to
    // another and not just from nothing to a symbol.
    for (const QString &text : {content, QString(content + content)}) {
        std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
        QVERIFY(barcode);
        barcode->setData(text);
        if (barcode->trueMinimumSize().isEmpty())
            continue; // EAN-13 takes twelve digits only
        // A new spy for each round, so each change of content has to give exactly one signal.
        QSignalSpy symbolSpy(scene.item, &BarcodeItem::symbolChanged);
        scene.item->setContent(text);
        QCOMPARE(symbolSpy.count(), 1);
        QVERIFY(scene.item->isValid());
        // The minimum size does not depend on the pixel ratio, while the implicit size is the
        // preferred size at the window's ratio.
        QCOMPARE(QSizeF(scene.item->minimumWidth(), scene.item->minimumHeight()), barcode->minimumSize());
        QCOMPARE(QSizeF(scene.item->implicitWidth(), scene.item->implicitHeight()),
                 barcode->preferredSize(scene.ratio()));
    }
}

void tst_BarcodeItem::code39Sizes_matchDocumentedValues()
{
    Scene scene(QSize(200, 100));
    scene.item->setBarcodeType(BarcodeItem::TypeCode39);
    scene.item->setContent(QStringLiteral("A"));
    // Literal numbers on purpose: sizes_followGenerator compares with the generator and would move
    // along with it, whereas this fails when the generator's own sizes change.
    QCOMPARE(scene.item->minimumWidth(), 58.0);
    QCOMPARE(scene.item->minimumHeight(), 10.0);
    // The preferred width halves from a pixel ratio of 2 on.
    QCOMPARE(scene.item->implicitWidth(), scene.ratio() < 2 ? 116.0 : 58.0);
    QCOMPARE(scene.item->implicitHeight(), 50.0);
}

// Four ways to have no symbol: nothing to encode, more than the symbology holds, characters it
// does not have, and no generator at all.
void tst_BarcodeItem::invalidContent_paintsNothing_data()
{
    QTest::addColumn<BarcodeItem::BarcodeType>("type");
    QTest::addColumn<QString>("content");

    QTest::newRow("empty content") << BarcodeItem::TypeQRCode << QString();
    QTest::newRow("too long for QR Code") << BarcodeItem::TypeQRCode << QString(8000, QLatin1Char('x'));
    QTest::newRow("letters as EAN-13") << BarcodeItem::TypeEan13 << QStringLiteral("ABCDEFGHIJKL");
    QTest::newRow("no type") << BarcodeItem::TypeNone << QStringLiteral("HELLO");
}

void tst_BarcodeItem::invalidContent_paintsNothing()
{
    QFETCH(BarcodeItem::BarcodeType, type);
    QFETCH(QString, content);

    Scene scene(QSize(200, 100));
    QVERIFY(scene.exposed());
    // Start from a valid symbol, so that the change to nothing must be noticed.
    scene.item->setContent(QStringLiteral("VALID"));
    // Guards the rest of the test: if the first symbol were not there, the empty picture at the
    // end would prove nothing.
    QVERIFY(scene.item->isValid());
    QVERIFY(paintedRect(scene.grab()).isValid());

    // The type changes first, so "VALID" meets the new type for a moment. Only the state after
    // both changes is checked.
    scene.item->setBarcodeType(type);
    scene.item->setContent(content);
    QVERIFY(!scene.item->isValid());
    // Null for TypeNone, where no generator can give a reason and the item's error has to be
    // empty. For the other rows the generator's own text is expected, whatever it says.
    std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
    if (barcode)
        barcode->setData(content);
    QCOMPARE(scene.item->errorString(), barcode ? barcode->errorString() : QString());
    // Without a symbol the minimum is -1, which no real size can be, while the implicit size is 0
    // so that a layout gives the item no room.
    QCOMPARE(scene.item->minimumWidth(), -1.0);
    QCOMPARE(scene.item->minimumHeight(), -1.0);
    QCOMPARE(scene.item->implicitWidth(), 0.0);
    QCOMPARE(scene.item->implicitHeight(), 0.0);
    QCOMPARE(paintedRect(scene.grab()), QRect());
}

void tst_BarcodeItem::grab_decodesCentredAndCrisp_data()
{
    QTest::addColumn<BarcodeItem::BarcodeType>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QSize>("itemSize");

    // The item shapes do not match the symbols', so there is a margin to centre in, and odd sides
    // can leave one that does not divide evenly.
    QTest::newRow("QR Code, wide item")
        << BarcodeItem::TypeQRCode << QStringLiteral("https://example.org/q?x=1") << QSize(333, 201);
    QTest::newRow("Aztec, tall item")
        << BarcodeItem::TypeAztec << QStringLiteral("Aztec in QML") << QSize(150, 301);
    QTest::newRow("Data Matrix") << BarcodeItem::TypeDataMatrix << QStringLiteral("DM 12345") << QSize(200, 200);
    QTest::newRow("PDF417") << BarcodeItem::TypePdf417 << QStringLiteral("PDF417 item") << QSize(401, 151);
    QTest::newRow("Code 39") << BarcodeItem::TypeCode39 << QStringLiteral("CODE39") << QSize(307, 81);
    QTest::newRow("Code 93") << BarcodeItem::TypeCode93 << QStringLiteral("CODE93") << QSize(300, 80);
    QTest::newRow("Code 128") << BarcodeItem::TypeCode128 << QStringLiteral("Code 128") << QSize(300, 80);
    QTest::newRow("EAN-13") << BarcodeItem::TypeEan13 << QStringLiteral("400638133393") << QSize(255, 99);
}

// What the window shows is the generator's whole-factor enlargement for the item's size in
// device pixels, centred, in exactly the two symbol colours, and it reads back.
void tst_BarcodeItem::grab_decodesCentredAndCrisp()
{
    QFETCH(BarcodeItem::BarcodeType, type);
    QFETCH(QString, content);
    QFETCH(QSize, itemSize);

    // Neither colour is an item default, and their channels differ, so a default colour or a
    // swapped channel would be noticed.
    const QColor foreground(0x10, 0x20, 0x60);
    const QColor background(0xf0, 0xf0, 0xd0);
    Scene scene(itemSize);
    QVERIFY(scene.exposed());
    scene.item->setBarcodeType(type);
    scene.item->setForegroundColor(foreground);
    scene.item->setBackgroundColor(background);
    scene.item->setContent(content);
    QVERIFY(scene.item->isValid());

    const QImage image = scene.grab();
    const QSize deviceSize = itemSize * scene.ratio();
    QCOMPARE(image.size(), deviceSize);

    std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
    barcode->setData(content);
    // toImage chooses the largest enlargement that fits, so asking it with the device size gives
    // the size the item has to paint.
    const QSize expectedSize = barcode->toImage(QSizeF(deviceSize)).size();
    const QRect painted = paintedRect(image);
    QCOMPARE(painted.size(), expectedSize);
    // right() is the last column inside the rectangle, so the free space beside it is width -
    // right - 1. A symbol 290 wide at 21 in 333 pixels has margins of 21 and 22; the difference of
    // 1 is allowed.
    QVERIFY2(qAbs(painted.left() - (deviceSize.width() - painted.right() - 1)) <= 1, "not centred across");
    QVERIFY2(qAbs(painted.top() - (deviceSize.height() - painted.bottom() - 1)) <= 1, "not centred down");

    const QImage symbol = image.copy(painted);
    // rgb() is opaque, so this also fails if a pixel inside the symbol is partly transparent.
    QCOMPARE(colours(symbol), (QSet<QRgb>{foreground.rgb(), background.rgb()}));

    // Decodes the cut-out and not the whole grab, so the symbol has to read with just the quiet
    // zone that the item painted.
    const TestSupport::Decoded decoded = TestSupport::decode(symbol, readerFormat(type));
    QVERIFY2(decoded.valid, qPrintable(decoded.error));
    if (type == BarcodeItem::TypeEan13)
        QCOMPARE(decoded.text.left(12), content); // the reader adds the check digit
    else
        QCOMPARE(decoded.text, content);
}

void tst_BarcodeItem::repaints_onlyWhenSymbolOrSizeChanges_data()
{
    using Change = ItemChange;
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("repaints");

    // The first four rows set a value the item already has; the colour rows rely on black on white
    // being its defaults.
    QTest::newRow("same content") << Change([](BarcodeItem *item) { item->setContent(item->content()); }) << false;
    QTest::newRow("same type") << Change([](BarcodeItem *item) { item->setBarcodeType(item->barcodeType()); })
                               << false;
    QTest::newRow("same foreground") << Change([](BarcodeItem *item) { item->setForegroundColor(Qt::black); })
                                     << false;
    QTest::newRow("same background") << Change([](BarcodeItem *item) { item->setBackgroundColor(Qt::white); })
                                     << false;
    // Whole units, so a move leaves the symbol's place on the pixel grid as it was and the node
    // can be shifted with its old picture.
    QTest::newRow("moved") << Change([](BarcodeItem *item) { item->setPosition(QPointF(5, 7)); }) << false;
    QTest::newRow("new content") << Change([](BarcodeItem *item) { item->setContent(QStringLiteral("OTHER")); })
                                 << true;
    QTest::newRow("new type") << Change([](BarcodeItem *item) {
        item->setBarcodeType(BarcodeItem::TypeCode128);
    }) << true;
    QTest::newRow("new foreground") << Change([](BarcodeItem *item) { item->setForegroundColor(Qt::darkBlue); })
                                    << true;
    QTest::newRow("new background") << Change([](BarcodeItem *item) { item->setBackgroundColor(Qt::yellow); })
                                    << true;
    // The test makes the item 200 wide in a window of 240, so 40 more just fits.
    QTest::newRow("resized") << Change([](BarcodeItem *item) { item->setWidth(item->width() + 40); }) << true;
}

void tst_BarcodeItem::repaints_onlyWhenSymbolOrSizeChanges()
{
    QFETCH(ItemChange, change);
    QFETCH(bool, repaints);

    Scene scene(QSize(240, 160));
    QVERIFY(scene.exposed());
    // Smaller than the window, to leave room for the rows that move and resize the item.
    scene.item->setSize(QSizeF(200, 120));
    scene.item->setContent(QStringLiteral("FIRST"));
    QVERIFY(scene.render());
    // Taken after a finished frame, so that the updates for the setup above are not counted as the
    // change's.
    const int before = scene.item->paintCount;
    QVERIFY(before > 0);

    change(scene.item);
    QVERIFY(scene.render());
    // Exactly one update for a real change: none would leave an old picture, two would be wasted
    // work.
    QCOMPARE(scene.item->paintCount - before, repaints ? 1 : 0);
}

void tst_BarcodeItem::grab_equalsGeneratorImage_data()
{
    QTest::addColumn<BarcodeItem::BarcodeType>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QSize>("itemSize");

    // Odd differences between item and symbol put the exact centre on half pixels.
    QTest::newRow("QR Code, odd margin across")
        << BarcodeItem::TypeQRCode << QStringLiteral("pixels") << QSize(333, 200);
    QTest::newRow("Aztec, opaque cache")
        << BarcodeItem::TypeAztec << QStringLiteral("Aztec pixels") << QSize(150, 301);
    QTest::newRow("Data Matrix, large item")
        << BarcodeItem::TypeDataMatrix << QStringLiteral("DM") << QSize(1201, 999);
    QTest::newRow("PDF417") << BarcodeItem::TypePdf417 << QStringLiteral("PDF417 pixels") << QSize(401, 151);
    QTest::newRow("Code 39, odd margin across")
        << BarcodeItem::TypeCode39 << QStringLiteral("CODE39") << QSize(307, 81);
    QTest::newRow("EAN-13, odd height")
        << BarcodeItem::TypeEan13 << QStringLiteral("400638133393") << QSize(255, 99);
}

// The item shows exactly what toImage gives for its size in device pixels, at the whole pixel
// left and above the centre.
void tst_BarcodeItem::grab_equalsGeneratorImage()
{
    QFETCH(BarcodeItem::BarcodeType, type);
    QFETCH(QString, content);
    QFETCH(QSize, itemSize);

    const QColor foreground(0x20, 0x10, 0x50);
    const QColor background(0xe0, 0xf0, 0xf0);
    Scene scene(itemSize);
    QVERIFY(scene.exposed());
    scene.item->setForegroundColor(foreground);
    scene.item->setBackgroundColor(background);
    scene.item->setBarcodeType(type);
    scene.item->setContent(content);

    const QSize deviceSize = itemSize * scene.ratio();
    // Made with the item's size in device pixels, because the enlargement is chosen in those: the
    // same item gets larger modules on a screen with a higher ratio.
    const QImage expected = generatorImage(type, content, deviceSize, foreground, background);
    QVERIFY(!expected.isNull());
    const QImage image = scene.grab();
    QCOMPARE(image.size(), deviceSize);
    // The integer division rounds down: with 307 pixels and a symbol of 232 the offset is 75 / 2 =
    // 37, leaving 38 on the other side.
    const QPoint offset((deviceSize.width() - expected.width()) / 2, (deviceSize.height() - expected.height()) / 2);
    const QRect painted = paintedRect(image);
    // Stricter than grab_decodesCentredAndCrisp, which lets the margins differ either way; here
    // the place has to be exact.
    QCOMPARE(painted, QRect(offset, expected.size()));
    QVERIFY(image.copy(painted) == expected);
}

void tst_BarcodeItem::fractionalPosition_keepsModulesWhole_data()
{
    QTest::addColumn<BarcodeItem::BarcodeType>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QSize>("itemSize");

    // The rows cover half pixels across, half pixels down and quarter pixels in both directions,
    // since each axis is placed by itself.
    QTest::newRow("Code 128, half a pixel across")
        << BarcodeItem::TypeCode128 << QStringLiteral("Hi") << QPointF(10.5, 20) << QSize(151, 41);
    QTest::newRow("QR Code, quarter pixels") << BarcodeItem::TypeQRCode << QStringLiteral("between pixels")
                                             << QPointF(3.25, 7.75) << QSize(120, 101);
    QTest::newRow("Aztec, half a pixel down")
        << BarcodeItem::TypeAztec << QStringLiteral("between pixels") << QPointF(0, 12.5) << QSize(90, 90);
}

// In the window, an item between pixels still shows every module as whole pixels of the two
// colours, where the item is.
void tst_BarcodeItem::fractionalPosition_keepsModulesWhole()
{
    QFETCH(BarcodeItem::BarcodeType, type);
    QFETCH(QString, content);
    QFETCH(QPointF, position);
    QFETCH(QSize, itemSize);

    const QColor foreground(0x00, 0x30, 0x30);
    const QColor background(0xff, 0xf0, 0xc0);
    Scene scene(QSize(240, 180));
    QVERIFY(scene.exposed());
    // A frame of the window's size to grab, as the window shows it.
    QQuickItem frame(scene.window.contentItem());
    // Grabbing the item itself would render it from its own origin and lose the fraction of its
    // position. The frame keeps that fraction and is otherwise transparent, so paintedRect still
    // finds just the symbol.
    frame.setSize(QSizeF(240, 180));
    // Changes the visual parent only; the item still belongs to the window's content item and is
    // not deleted when the frame goes out of scope first.
    scene.item->setParentItem(&frame);
    scene.item->setPosition(position);
    scene.item->setSize(itemSize);
    scene.item->setForegroundColor(foreground);
    scene.item->setBackgroundColor(background);
    scene.item->setBarcodeType(type);
    scene.item->setContent(content);

    const qreal ratio = scene.ratio();
    const QImage expected = generatorImage(type, content, QSizeF(itemSize) * ratio, foreground, background);
    QVERIFY(!expected.isNull());
    const QImage image = scene.grab(&frame);
    const QRect painted = paintedRect(image);
    QCOMPARE(painted.size(), expected.size());
    // The picture has to be the one of a whole position, pixel for pixel. Smoothing between pixels
    // would blend the two colours along the module edges.
    QVERIFY(image.copy(painted) == expected);
    // The item's centre in device pixels: for the Code 128 row at ratio 1, (10.5 + 75.5, 20 +
    // 20.5) = (86, 40.5).
    const QPointF centre = (position + QPointF(itemSize.width(), itemSize.height()) / 2) * ratio;
    QVERIFY2(qAbs(QRectF(painted).center().x() + 0.5 - centre.x()) <= 1, "not where the item is across");
    QVERIFY2(qAbs(QRectF(painted).center().y() + 0.5 - centre.y()) <= 1, "not where the item is down");
}

void tst_BarcodeItem::newType_takesCurrentColours_data()
{
    QTest::addColumn<BarcodeItem::BarcodeType>("from");
    QTest::addColumn<BarcodeItem::BarcodeType>("to");

    QTest::newRow("QR Code to Code 128") << BarcodeItem::TypeQRCode << BarcodeItem::TypeCode128;
    QTest::newRow("Code 128 to Aztec") << BarcodeItem::TypeCode128 << BarcodeItem::TypeAztec;
    // Starts without a generator, so the colours can only come from what the item itself has
    // stored.
    QTest::newRow("no type to Data Matrix") << BarcodeItem::TypeNone << BarcodeItem::TypeDataMatrix;
}

// Colours set before a change of type apply to the new generator.
void tst_BarcodeItem::newType_takesCurrentColours()
{
    QFETCH(BarcodeItem::BarcodeType, from);
    QFETCH(BarcodeItem::BarcodeType, to);

    const QColor foreground(0x60, 0x00, 0x20);
    const QColor background(0xd0, 0xff, 0xd0);
    const QString content = QStringLiteral("Colours 42");
    Scene scene(QSize(240, 160));
    QVERIFY(scene.exposed());
    // The order is the point of the test: colours and content go in while the old type is set, and
    // nothing is set again after the change to the new one.
    scene.item->setBarcodeType(from);
    scene.item->setForegroundColor(foreground);
    scene.item->setBackgroundColor(background);
    scene.item->setContent(content);
    scene.item->setBarcodeType(to);
    QVERIFY(scene.item->isValid());

    // Drawn with the new type, so an item that kept its old generator fails here as well as one
    // that lost its colours.
    const QImage expected = generatorImage(to, content, QSizeF(240, 160) * scene.ratio(), foreground, background);
    const QImage image = scene.grab();
    QVERIFY(image.copy(paintedRect(image)) == expected);
}

// Moving to a screen of another pixel ratio repaints at that ratio, not the old picture scaled.
void tst_BarcodeItem::ratioChange_repaintsAtNewRatio()
{
    const QString content = QStringLiteral("ratio");
    // The height is picked so that the enlargement does not simply double. For a symbol of 29
    // modules, 109 pixels hold 3 per module, but 218 hold 7, not 6.
    const QSize itemSize(300, 109);
    Scene scene(itemSize);
    QVERIFY(scene.exposed());
    scene.item->setContent(content);
    QVERIFY(scene.render());
    const qreal before = scene.ratio();
    // Read before the factor changes, so that the repaint it causes is the one counted.
    const int paints = scene.item->paintCount;

    ScreenFactor doubled(scene.window.screen(), 2);
    const qreal ratio = scene.ratio();
    QCOMPARE(ratio, 2 * before);
    QVERIFY(scene.render());
    // Content and size in the item's units are unchanged, so this repaint can come only from the
    // new ratio.
    QCOMPARE(scene.item->paintCount, paints + 1);

    std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::TypeQRCode));
    barcode->setData(content);
    // The implicit size depends on the ratio and has to be worked out again too, without any
    // property being set.
    QCOMPARE(QSizeF(scene.item->implicitWidth(), scene.item->implicitHeight()), barcode->preferredSize(ratio));
    const QSize deviceSize = itemSize * ratio;
    const QImage expected = barcode->toImage(deviceSize).convertToFormat(QImage::Format_ARGB32);
    // The whole factor at the new ratio is not twice the old one, so a scaled old picture differs.
    QVERIFY(expected.size() != 2 * barcode->toImage(itemSize * before).size());
    const QImage image = scene.grab();
    QCOMPARE(image.size(), deviceSize);
    const QRect painted = paintedRect(image);
    QCOMPARE(painted.size(), expected.size());
    QVERIFY(image.copy(painted) == expected);
}

void tst_BarcodeItem::unknownType_givesNoSymbol_data()
{
    QTest::addColumn<int>("value");

    // Types are numbered from 1 without a gap, so the size of the table is the last valid value
    // and one more is the first unknown one.
    QTest::newRow("one past the last type") << int(Linvar::barcodeTypes().size()) + 1;
    // The negative and extreme values would go wrong in a table lookup that checks only one end or
    // does arithmetic on the value first.
    QTest::newRow("-1") << -1;
    QTest::newRow("2^31-1") << std::numeric_limits<int>::max();
    QTest::newRow("-2^31") << std::numeric_limits<int>::min();
}

// Any integer may arrive from QML; those outside the table give no symbol, and a known type
// afterwards gives one again.
void tst_BarcodeItem::unknownType_givesNoSymbol()
{
    QFETCH(int, value);

    Scene scene(QSize(200, 120));
    QVERIFY(scene.exposed());
    scene.item->setContent(QStringLiteral("UNKNOWN TYPE"));
    QVERIFY(scene.item->isValid());

    // The way QML assigns it: an integer through the property system.
    const QMetaObject *meta = scene.item->metaObject();
    // Writes through the meta-object, because a call of the setter would leave out the conversion
    // from int to the enum that QML depends on.
    const QMetaProperty property = meta->property(meta->indexOfProperty("barcodeType"));
    QVERIFY(property.write(scene.item, value));
    // The item keeps the value as given and does not replace it with TypeNone, so a binding reads
    // back what it wrote.
    QCOMPARE(int(scene.item->barcodeType()), value);
    QVERIFY(!scene.item->isValid());
    QCOMPARE(scene.item->minimumWidth(), -1.0);
    QCOMPARE(scene.item->implicitWidth(), 0.0);
    QCOMPARE(scene.item->errorString(), QString());
    QCOMPARE(paintedRect(scene.grab()), QRect());

    // A second round through the setter, starting from a valid symbol of another type: the earlier
    // unknown value must leave nothing behind that stops a known one, and the unknown value must
    // clear the symbol again.
    scene.item->setBarcodeType(BarcodeItem::TypeAztec);
    QVERIFY(scene.item->isValid());
    scene.item->setBarcodeType(BarcodeItem::BarcodeType(value));
    QVERIFY(!scene.item->isValid());
    QCOMPARE(paintedRect(scene.grab()), QRect());
}

// The item passes on the generator's reason, with a change signal QML can bind to.
void tst_BarcodeItem::errorString_followsGenerator()
{
    // QML can follow the property in a binding only if it has a notify signal, and it must not be
    // able to write it; both are read from the meta-object.
    const QMetaProperty property =
        BarcodeItem::staticMetaObject.property(BarcodeItem::staticMetaObject.indexOfProperty("errorString"));
    QVERIFY(property.isValid());
    QVERIFY(!property.isWritable());
    QCOMPARE(property.notifySignal(), QMetaMethod::fromSignal(&BarcodeItem::errorStringChanged));

    // No window is needed, as validity and error text are settled when a property is set.
    RefusingItem item;
    item.setBarcodeType(BarcodeItem::TypeCode128);
    QSignalSpy changes(&item, &BarcodeItem::errorStringChanged);
    // changes is the running total of signals after the step, not the number in that step.
    struct Step {
        BarcodeItem::BarcodeType type;
        const char *content;
        const char *errorString;
        int changes;
    };
    // Each step alters the type or the content but not both, so it can add one signal at most.
    // From "!first" to "!second" the item stays invalid, yet the text differs and has to be
    // announced.
    const Step steps[] = {
        {BarcodeItem::TypeCode128, "fine", "", 0},
        {BarcodeItem::TypeCode128, "!first", "refused !first", 1},
        {BarcodeItem::TypeCode128, "!second", "refused !second", 2},
        {BarcodeItem::TypeCode128, "fine again", "", 3},
        {BarcodeItem::TypeCode128, "!third", "refused !third", 4},
        {BarcodeItem::TypeCode128, "", "", 5},
        {BarcodeItem::TypeCode128, "!fourth", "refused !fourth", 6},
        {BarcodeItem::TypeQRCode, "!fourth", "", 7}, // QR Code takes it
        {BarcodeItem::TypeCode128, "!fourth", "refused !fourth", 8},
        {BarcodeItem::TypeNone, "!fourth", "", 9},
    };
    for (const Step &step : steps) {
        item.setBarcodeType(step.type);
        item.setContent(QString::fromLatin1(step.content));
        const QString errorString = QString::fromLatin1(step.errorString);
        QCOMPARE(item.errorString(), errorString);
        QCOMPARE(item.property("errorString").toString(), errorString);
        // Valid means no error, a type and some content. The empty content and TypeNone steps have
        // no error text and still must not count as valid.
        QCOMPARE(item.isValid(), errorString.isEmpty() && step.type != BarcodeItem::TypeNone && *step.content != 0);
        QCOMPARE(changes.count(), step.changes);
    }
}

void tst_BarcodeItem::hugeItem_paintsNothing_data()
{
    QTest::addColumn<BarcodeItem::BarcodeType>("type");
    QTest::addColumn<QSizeF>("itemSize");

    // 1e9 fits in an int, but a line of that many 4-byte pixels takes 4e9 bytes, more than an int
    // holds.
    QTest::newRow("row wider than an image") << BarcodeItem::TypeCode128 << QSizeF(1e9, 50);
    // 3e9 is above 2147483647, so the side itself must not be converted to int unchecked.
    QTest::newRow("side beyond int") << BarcodeItem::TypeCode128 << QSizeF(3e9, 50);
    QTest::newRow("square beyond int") << BarcodeItem::TypeQRCode << QSizeF(1e12, 1e12);
}

// Sizes no image can hold are refused, as toImage refuses them, rather than overflowing.
void tst_BarcodeItem::hugeItem_paintsNothing()
{
    QFETCH(BarcodeItem::BarcodeType, type);
    QFETCH(QSizeF, itemSize);

    BarcodeItem item;
    item.setBarcodeType(type);
    item.setContent(QStringLiteral("huge"));
    // Valid before the size is set, so the empty canvas at the end is due to the size and not to
    // the content.
    QVERIFY(item.isValid());
    item.setSize(itemSize);
    QImage canvas(16, 16, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        // Painted directly on a small canvas, since no window of such a size can be made. The
        // inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        item.paint(&painter);
    }
    QCOMPARE(paintedRect(canvas), QRect());
}

void tst_BarcodeItem::largeItem_drawsFromBoundedTextures_data()
{
    QTest::addColumn<BarcodeItem::BarcodeType>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QSizeF>("itemSize");
    QTest::addColumn<bool>("showText");
    QTest::newRow("QR Code, 20000 square")
        << BarcodeItem::TypeQRCode << QStringLiteral("large") << QSizeF(20000, 20000) << false;
    QTest::newRow("Aztec, 40000 square")
        << BarcodeItem::TypeAztec << QStringLiteral("larger") << QSizeF(40000, 40000) << false;
    QTest::newRow("Code 128 with text, 20000 wide")
        << BarcodeItem::TypeCode128 << QStringLiteral("wide") << QSizeF(20000, 20000) << true;
    // 60000 characters of 11 modules are 660000; start, check and stop characters (11 + 11 + 13)
    // and two quiet zones of 10 add 55. 1400000 / 660055 is 2.12, so two pixels a module at ratio
    // 1.
    QTest::newRow("Code 128 of 660055 modules, two pixels each")
        << BarcodeItem::TypeCode128 << QString(60000, QLatin1Char('A')) << QSizeF(1400000, 60) << false;
}

// An item far larger than its window takes textures of a bounded size (at most the modules, in
// tiles of MaxTextureSide), still shows what lies in the window (here the quiet zone), and stays
// valid.
void tst_BarcodeItem::largeItem_drawsFromBoundedTextures()
{
    QFETCH(BarcodeItem::BarcodeType, type);
    QFETCH(QString, content);
    QFETCH(QSizeF, itemSize);
    QFETCH(bool, showText);
    const QColor background(0xf0, 0xe0, 0xd0);
    Scene scene(QSize(400, 300));
    QVERIFY(scene.exposed());
    scene.item->setBarcodeType(type);
    scene.item->setBackgroundColor(background);
    scene.item->setShowText(showText);
    scene.item->setContent(content);
    // The size comes last, so the item already has its symbol when it grows from window size to
    // the large one.
    scene.item->setSize(itemSize);
    QVERIFY(scene.render());
    QVERIFY(scene.item->isValid());
    QCOMPARE(scene.item->errorString(), QString());
    QVERIFY(!scene.item->textures.isEmpty());
    // Summed in 64 bits, so that a failing total is reported as it is and not wrapped around.
    qint64 pixels = 0;
    for (const QSize &texture : scene.item->textures) {
        QVERIFY(texture.width() <= BarcodeItem::MaxTextureSide && texture.height() <= BarcodeItem::MaxTextureSide);
        pixels += qint64(texture.width()) * texture.height();
    }
    // 1 << 22 is 4194304 pixels, as much as one texture of 2048 × 2048, for all tiles together.
    // The loop above limits each tile, this limits their sum.
    QVERIFY2(pixels <= qint64(1) << 22, qPrintable(QString::number(pixels)));

    // Around the symbol's centre, the window shows each module in its colour (sampled at module
    // centres: nearest filtering may put an edge a pixel off at these factors).
    std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
    barcode->setData(content);
    barcode->setBackgroundColor(background);
    // One pixel per module, so a module's colour can be looked up by its column and row.
    const QImage one = barcode->toImage(barcode->trueMinimumSize()).convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = scene.ratio();
    const QSizeF device = itemSize * ratio;
    // Rounded down to whole factors, each axis by itself for linear types, whose height may
    // stretch freely. Matrix modules have to stay square, so the smaller factor then serves both
    // axes.
    qreal sx = std::floor(device.width() / one.width());
    qreal sy = std::floor(device.height() / one.height());
    if (barcode->dimensions() == Linvar::AbstractBarcode::DimensionsTwoD)
        sx = sy = std::min(sx, sy);
    // Where the symbol starts inside the item. For the 660055 modules at ratio 1: (1400000 - 2 ×
    // 660055) / 2 = 39945.
    const qreal left = std::floor((device.width() - sx * one.width()) / 2);
    const qreal top = std::floor((device.height() - sy * one.height()) / 2);
    QQuickItem frame(scene.window.contentItem());
    frame.setSize(QSizeF(400, 300));
    // Keeps the grab to the 400 × 300 that the window shows; the item reaches far beyond it on
    // both sides.
    frame.setClip(true);
    scene.item->setParentItem(&frame);
    // Puts the item's centre at the window's centre, (200, 150): an item 1400000 wide goes to x =
    // -699800. That brings modules into view, where the first frame showed the quiet zone.
    const QPointF position(200 - itemSize.width() / 2, 150 - itemSize.height() / 2);
    scene.item->setPosition(position);
    const QImage image = scene.grab(&frame);
    QVERIFY(!image.isNull());
    int sampled = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The half moves from a pixel's corner to its centre; then the item's position and the
            // margin are taken off.
            const qreal ix = x + 0.5 - position.x() * ratio - left; // in the symbol, device pixels
            const qreal iy = y + 0.5 - position.y() * ratio - top;
            const qreal mx = ix / sx;
            const qreal my = iy / sy;
            // Only pixels near a module's centre, and inside the symbol.
            if (mx < 0 || my < 0 || mx >= one.width() || my >= one.height())
                continue;
            // Keeps the middle half of a module in each direction. At two pixels a module the
            // pixel centres fall at 0.25 and 0.75, just inside the limit, so that row is sampled
            // too.
            if (std::abs(mx - std::floor(mx) - 0.5) > 0.25 || std::abs(my - std::floor(my) - 0.5) > 0.25)
                continue;
            ++sampled;
            QCOMPARE(image.pixel(x, y), one.pixel(int(mx), int(my)));
        }
    }
    // Without this the loop could skip every pixel, for instance after a wrong position, and the
    // test would pass without having compared anything.
    QVERIFY(sampled > 0);
}

// An item beyond what an int counts cannot be drawn: not valid, and it says why; a size that
// can be drawn makes it valid again.
void tst_BarcodeItem::itemBeyondInt_isInvalidWithReason()
{
    BarcodeItem item;
    item.setBarcodeType(BarcodeItem::TypeCode128);
    item.setContent(QStringLiteral("beyond"));
    item.setSize(QSizeF(400, 50));
    QVERIFY(item.isValid());
    // Both spies start once the item is valid, so they count only what the change of size causes.
    QSignalSpy reasons(&item, &BarcodeItem::errorStringChanged);
    QSignalSpy symbols(&item, &BarcodeItem::symbolChanged);
    // Above 2147483647. Only the size changes: type and content stay as they were, so the reason
    // comes from the item and not from the content.
    item.setSize(QSizeF(3e9, 50));
    QVERIFY(!item.isValid());
    QVERIFY2(item.errorString().contains(QLatin1String("too large to draw")), qPrintable(item.errorString()));
    QCOMPARE(reasons.count(), 1);
    QCOMPARE(symbols.count(), 1);
    // Going back clears the reason, which is a change of its own and brings the count to 2.
    item.setSize(QSizeF(400, 50));
    QVERIFY(item.isValid());
    QCOMPARE(item.errorString(), QString());
    QCOMPARE(reasons.count(), 2);
}

void tst_BarcodeItem::fillBackground_coversWholeItem_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("valid symbol") << QStringLiteral("filled");
    QTest::newRow("refused content") << QString(8000, QLatin1Char('x'));
}

// With the fill on, every pixel outside the symbol is the background colour; the symbol is
// still exactly the generator's. Off (the default), only the symbol is painted.
void tst_BarcodeItem::fillBackground_coversWholeItem()
{
    QFETCH(QString, content);
    const QColor background(0xe0, 0xf0, 0xa0);
    Scene scene(QSize(301, 200));
    QVERIFY(scene.exposed());
    scene.item->setBackgroundColor(background);
    scene.item->setContent(content);
    const QSize deviceSize = QSize(301, 200) * scene.ratio();
    // The fill is off at first, so the item must not be covered yet. For the refused content
    // nothing is painted, and the null rectangle differs from the whole one as well.
    QVERIFY(paintedRect(scene.grab()) != QRect(QPoint(), deviceSize));

    scene.item->setFillBackground(true);
    QVERIFY(scene.item->fillBackground());
    const QImage image = scene.grab();
    QCOMPARE(image.size(), deviceSize);
    // Null for the refused content, as the generator gives no image. The checks below handle both
    // rows through expected.isNull().
    const QImage expected = generatorImage(BarcodeItem::TypeQRCode, content, deviceSize, Qt::black, background);
    // An image without a size leaves an empty rectangle here, and the loop then expects the
    // background in every pixel.
    const QRect symbol(QPoint((deviceSize.width() - expected.width()) / 2,
                              (deviceSize.height() - expected.height()) / 2),
                       expected.size());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!symbol.contains(x, y) || expected.isNull())
                QCOMPARE(image.pixel(x, y), background.rgba());
        }
    }
    // The fill must not touch the symbol itself, which has to stay the same as without it.
    if (!expected.isNull())
        QVERIFY(image.copy(symbol) == expected);
}

// The options the item passes on give the image the generator gives with the same options.
void tst_BarcodeItem::options_reachGenerator()
{
    Scene scene(QSize(400, 400));
    QVERIFY(scene.exposed());
    // The options are set before the content, and none of them is a value the test leaves to a
    // default, so each must reach the generator for the images to match.
    scene.item->setBarcodeType(BarcodeItem::TypeAztec);
    scene.item->setQuietZone(3);
    scene.item->setErrorCorrection(50);
    scene.item->setMinimumLayers(6);
    scene.item->setContent(QStringLiteral("options"));

    Linvar::AztecBarcode barcode;
    barcode.setQuietZone(3);
    // The item has one errorCorrection property; for Aztec its value is a percentage.
    barcode.setErrorCorrectionPercent(50);
    barcode.setMinimumLayers(6);
    barcode.setData(QStringLiteral("options"));
    const QSize deviceSize = QSize(400, 400) * scene.ratio();
    const QImage expected = barcode.toImage(deviceSize).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!expected.isNull());
    // Compared as well as the pixels, because the quiet zone and the layers change the number of
    // modules and the item has to report the new minimum.
    QCOMPARE(scene.item->minimumWidth(), barcode.minimumSize().width());
    const QImage image = scene.grab();
    const QRect painted = paintedRect(image);
    QCOMPARE(painted.size(), expected.size());
    QVERIFY(image.copy(painted) == expected);

    // Options of other types are kept but not applied: a QR Code gets its defaults and the
    // quiet zone.
    scene.item->setBarcodeType(BarcodeItem::TypeQRCode);
    // The item keeps 50 for a later return to Aztec, although it means nothing as a QR Code level.
    QCOMPARE(scene.item->errorCorrection(), 50);
    QVERIFY(scene.item->isValid());
    Linvar::QRCodeBarcode qr;
    qr.setQuietZone(3);
    qr.setData(QStringLiteral("options"));
    // Equal only if the quiet zone was applied and the 50 was not allowed to change the symbol or
    // make it fail.
    QCOMPARE(scene.item->minimumWidth(), qr.minimumSize().width());
}

void tst_BarcodeItem::errorCorrection_reachesGenerator_data()
{
    QTest::addColumn<BarcodeItem::BarcodeType>("type");
    QTest::addColumn<int>("level");
    // The ends of each range the item passes on.
    QTest::newRow("PDF417 level 0") << BarcodeItem::TypePdf417 << 0;
    // The property's range depends on the type: 0 to 8 for PDF417, 1 to 4 for QR Code.
    QTest::newRow("PDF417 level 8") << BarcodeItem::TypePdf417 << 8;
    QTest::newRow("QR Code L") << BarcodeItem::TypeQRCode << 1;
    QTest::newRow("QR Code H") << BarcodeItem::TypeQRCode << 4;
}

// The level set on the item gives the symbol the generator gives at that level, which is not
// the one of its default.
void tst_BarcodeItem::errorCorrection_reachesGenerator()
{
    QFETCH(BarcodeItem::BarcodeType, type);
    QFETCH(int, level);
    const QString content = QStringLiteral("level");
    std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
    barcode->setData(content);
    // Taken before a level is set, as the picture an item would show if it dropped the level.
    const QImage byDefault = barcode->toImage(barcode->trueMinimumSize());
    // The setter differs by type and is not part of the base class, hence the casts.
    if (auto *pdf417 = dynamic_cast<Linvar::Pdf417Barcode *>(barcode.get()))
        pdf417->setErrorCorrectionLevel(level);
    else if (auto *qr = dynamic_cast<Linvar::QRCodeBarcode *>(barcode.get()))
        qr->setErrorCorrection(Linvar::QRCodeBarcode::ErrorCorrection(level));
    QVERIFY(!barcode->trueMinimumSize().isEmpty());
    // A condition for the test to mean something: if the level made no difference for this
    // content, the comparisons below would pass even when the item ignored it.
    QVERIFY(barcode->toImage(barcode->trueMinimumSize()) != byDefault);

    Scene scene(QSize(400, 400));
    QVERIFY(scene.exposed());
    scene.item->setBarcodeType(type);
    scene.item->setErrorCorrection(level);
    scene.item->setContent(content);
    QCOMPARE(scene.item->errorCorrection(), level);
    QVERIFY(scene.item->isValid());
    // Checked apart from the pixels, since a level can change the number of modules and with it
    // the minimum size.
    QCOMPARE(QSizeF(scene.item->minimumWidth(), scene.item->minimumHeight()), barcode->minimumSize());
    const QImage expected =
        barcode->toImage(QSizeF(400, 400) * scene.ratio()).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!expected.isNull());
    const QImage image = scene.grab();
    const QRect painted = paintedRect(image);
    QCOMPARE(painted.size(), expected.size());
    QVERIFY(image.copy(painted) == expected);
}

void tst_BarcodeItem::valid_countsDevicePixels_data()
{
    QTest::addColumn<int>("widthShort");
    QTest::addColumn<int>("heightShort");
    QTest::addColumn<bool>("valid");
    // The shortages are in device pixels, and the test divides them by the ratio to get the item's
    // units.
    QTest::newRow("just holds it") << 0 << 0 << true;
    QTest::newRow("a device pixel too narrow") << 1 << 0 << false;
    QTest::newRow("a device pixel too low") << 0 << 1 << false;
}

// On a surface of ratio 2 the item holds the symbol, and is valid, from half the symbol's pixels
// in its own units on: it is drawn at one device pixel a module.
void tst_BarcodeItem::valid_countsDevicePixels()
{
    QFETCH(int, widthShort);
    QFETCH(int, heightShort);
    QFETCH(bool, valid);
    Scene scene(QSize(200, 200));
    QVERIFY(scene.exposed());
    ScreenFactor doubled(scene.window.screen(), 2);
    const qreal ratio = scene.ratio();
    QVERIFY(ratio >= 2);
    std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::TypeQRCode));
    barcode->setData(QStringLiteral("device pixels"));
    // The size in modules, which at one device pixel a module is also the least number of device
    // pixels.
    const QSizeF modules = barcode->trueMinimumSize();
    // Smaller than the symbol in the item's own units, so that a check in those would refuse it.
    const QSizeF holding(modules.width() / ratio, modules.height() / ratio);
    // Makes sure the case is the intended one. For 29 modules at ratio 2 the item is 14.5 units
    // wide, well below 29.
    QVERIFY(holding.width() < modules.width() - 1);

    // One device pixel is half a unit at ratio 2: 14.5 - 0.5 = 14 units are 28 pixels for 29
    // modules, and the symbol no longer fits.
    scene.item->setSize(holding - QSizeF(widthShort / ratio, heightShort / ratio));
    scene.item->setContent(QStringLiteral("device pixels"));
    QCOMPARE(scene.item->isValid(), valid);
    // Painted on a surface of the item's device pixels, the symbol fills it exactly.
    QImage canvas(modules.toSize(), QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    // With the ratio set on the canvas the painter works in the item's units, as it does in the
    // window, while paintedRect still counts device pixels.
    canvas.setDevicePixelRatio(ratio);
    {
        QPainter painter(&canvas);
        scene.item->paint(&painter);
    }
    // The row that fits has no margin at all, so an enlargement or offset that is wrong by one
    // pixel shows here.
    QCOMPARE(paintedRect(canvas), valid ? QRect(QPoint(), modules.toSize()) : QRect());
    // Growing to hold it makes the item valid, with a change signal.
    QSignalSpy changes(scene.item, &BarcodeItem::symbolChanged);
    // For the row that already fits, this sets the same size again and must not signal; for the
    // others the item turns valid, which is one change.
    scene.item->setSize(holding);
    QVERIFY(scene.item->isValid());
    QCOMPARE(changes.count(), valid ? 0 : 1);
}

// A text font given in pixels grows with the pixel ratio as a font in points does.
void tst_BarcodeItem::showText_pixelFontGrowsWithRatio()
{
    const QSize itemSize(330, 90);
    Scene scene(itemSize);
    QVERIFY(scene.exposed());
    ScreenFactor doubled(scene.window.screen(), 2);
    const qreal ratio = scene.ratio();
    QVERIFY(ratio >= 2);
    // A second item in the same window; the Scene's own has no content and is not grabbed. The
    // content item is its parent and deletes it.
    auto *item = new PixelFontItem(scene.window.contentItem());
    item->setSize(itemSize);
    item->setBarcodeType(BarcodeItem::TypeCode128);
    item->setShowText(true);
    item->setContent(QStringLiteral("Pixels 128"));

    Linvar::Code128Barcode barcode;
    // Built by hand and not with generatorImage, which leaves the text off.
    barcode.setData(QStringLiteral("Pixels 128"));
    barcode.setShowText(true);
    QFont font = PixelFontItem::font();
    // The item has to do the same to the generator's font: 13 pixels become 26 at ratio 2. Without
    // that the text would come out at half its size beside modules that use the full resolution.
    font.setPixelSize(int(13 * ratio));
    barcode.setTextFont(font);
    const QImage expected = barcode.toImage(QSizeF(itemSize) * ratio).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!expected.isNull());
    const QImage image = scene.grab(item);
    const QRect painted = paintedRect(image);
    QCOMPARE(painted.size(), expected.size());
    QVERIFY(image.copy(painted) == expected);
    // Reads the whole grab with the text in it, to show that the text does not get in the way of
    // the bars.
    const TestSupport::Decoded decoded = TestSupport::decode(image);
    QVERIFY2(decoded.valid, qPrintable(decoded.error));
}

// Starts a full GUI application, which the windows and fonts of these tests need. The moc output
// is included because the classes with Q_OBJECT are in this source file; the slots defined after
// it belong to the same test.
QTEST_MAIN(tst_BarcodeItem)

#include "tst_barcodeitem.moc"

void tst_BarcodeItem::showText_drawsGeneratorText_data()
{
    // The rows combine text with the other things that shape the band below the bars: an explicit
    // bar height and a larger font. barHeight is 1 where the row is not about it.
    QTest::addColumn<BarcodeItem::BarcodeType>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("barHeight");
    QTest::addColumn<int>("pixelSize"); // of the item's textFont; 0 leaves it unset
    QTest::newRow("Code 128") << BarcodeItem::TypeCode128 << QStringLiteral("Text 128") << 1 << 0;
    QTest::newRow("EAN-13") << BarcodeItem::TypeEan13 << QStringLiteral("400638133393") << 1 << 0;
    // A bar height keeps the text, under the bars.
    QTest::newRow("Code 128, bar height") << BarcodeItem::TypeCode128 << QStringLiteral("Text 128") << 40 << 0;
    QTest::newRow("EAN-13, bar height") << BarcodeItem::TypeEan13 << QStringLiteral("400638133393") << 40 << 0;
    // The item's textFont reaches the generator: bigger text, a taller band.
    QTest::newRow("Code 128, textFont") << BarcodeItem::TypeCode128 << QStringLiteral("Text 128") << 1 << 24;
}

// With showText the item shows the generator's image with its text (the font grown with the
// pixel ratio), centred as without, and it still reads.
void tst_BarcodeItem::showText_drawsGeneratorText()
{
    QFETCH(BarcodeItem::BarcodeType, type);
    QFETCH(QString, content);
    QFETCH(int, barHeight);
    QFETCH(int, pixelSize);
    Scene scene(QSize(330, 90));
    QVERIFY(scene.exposed());
    // The text is off by default, so that the first setShowText(true) below is a real change.
    QVERIFY(!scene.item->showText());
    scene.item->setBarcodeType(type);
    scene.item->setContent(content);
    scene.item->setBarHeight(barHeight);
    QFont itemFont;
    if (pixelSize > 0) {
        itemFont.setPixelSize(pixelSize);
        // Set only for rows with a size; the others test the generator's own font, which the item
        // must then leave in place and only scale.
        scene.item->setTextFont(itemFont);
    }
    QSignalSpy changed(scene.item, &BarcodeItem::showTextChanged);
    scene.item->setShowText(true);
    // The second call repeats the value and must not signal again, which the count of 1 confirms.
    scene.item->setShowText(true);
    QCOMPARE(changed.count(), 1);

    const qreal ratio = scene.ratio();
    const QSize deviceSize = QSize(330, 90) * ratio;
    std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
    barcode->setData(content);
    barcode->setBarHeight(barHeight);
    // The same symbol without text, kept to prove further down that the text changes the picture;
    // otherwise an item without text would pass too.
    const QImage plain = barcode->toImage(deviceSize).convertToFormat(QImage::Format_ARGB32);
    barcode->setShowText(true);
    QFont font = barcode->textFont();
    // A font has its size either in pixels or in points, and pointSizeF() is -1 when it is in
    // pixels, so each kind is scaled by its own setter. Pixel sizes are whole numbers and are
    // rounded: 24 at ratio 1.5 becomes 36.
    if (pixelSize > 0)
        font.setPixelSize(int(std::lround(pixelSize * ratio)));
    else
        font.setPointSizeF(font.pointSizeF() * ratio);
    barcode->setTextFont(font);
    const QImage expected = barcode->toImage(deviceSize).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(expected != plain);

    const QImage image = scene.grab();
    const QRect painted = paintedRect(image);
    QCOMPARE(painted.size(), expected.size());
    // The text may make the picture taller, but it must not push the bars sideways.
    QCOMPARE(painted.left(), (deviceSize.width() - expected.width()) / 2);
    QVERIFY(image.copy(painted) == expected);
    const TestSupport::Decoded decoded = TestSupport::decode(image);
    QVERIFY2(decoded.valid, qPrintable(decoded.error));
    // Only the start is compared, because the reader returns EAN-13 with its check digit: 13
    // digits for the 12 given.
    QVERIFY(decoded.text.startsWith(content));
}

// Matrix types have no text: showText gives no symbol and says why, and off brings it back.
void tst_BarcodeItem::showText_refusedForMatrixTypes()
{
    Scene scene(QSize(200, 200));
    QVERIFY(scene.exposed());
    scene.item->setBarcodeType(BarcodeItem::TypeQRCode);
    scene.item->setContent(QStringLiteral("no text"));
    // Valid without the text first, so the refusal that follows is due to showText alone and not
    // to the content.
    QVERIFY(scene.item->isValid());
    scene.item->setShowText(true);
    QVERIFY(!scene.item->isValid());
    // The full sentence is compared because it reaches the QML user through errorString.
    QCOMPARE(scene.item->errorString(), QStringLiteral("This symbology has no human-readable text."));
    // Type and content were not touched, so the symbol has to come back without being set again,
    // and the reason has to go with it.
    scene.item->setShowText(false);
    QVERIFY(scene.item->isValid());
    QVERIFY(scene.item->errorString().isEmpty());
}
