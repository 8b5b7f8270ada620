#include "barcodeitem.h"
#include "decoder.h"

#include "abstractbarcode.h"

#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSet>
#include <QtTest>

#include <functional>

#include <memory>

using Linvar::BarcodeItem;

using ItemChange = std::function<void(BarcodeItem *)>;
Q_DECLARE_METATYPE(ItemChange)

namespace {

// Counts paint() calls, to tell a repaint from a frame that reused the last picture.
class CountingBarcodeItem : public BarcodeItem
{
public:
    using BarcodeItem::BarcodeItem;
    void paint(QPainter *painter) override
    {
        ++paintCount;
        BarcodeItem::paint(painter);
    }
    int paintCount = 0;
};

// A window showing one item at the origin.
struct Scene {
    Scene(const QSize &size)
    {
        window.resize(size);
        item = new CountingBarcodeItem(window.contentItem());
        item->setSize(size);
        window.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }
    qreal ratio() const { return window.effectiveDevicePixelRatio(); }

    // Renders one frame of the window.
    bool render()
    {
        QSignalSpy rendered(&window, &QQuickWindow::afterRendering);
        window.update();
        return rendered.wait(5000);
    }

    // The item as rendered, in device pixels; transparent where nothing was painted.
    QImage grab()
    {
        const QSharedPointer<QQuickItemGrabResult> result = item->grabToImage(item->size().toSize() * ratio());
        if (!result)
            return QImage();
        QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
        if (!ready.wait(5000))
            return QImage();
        return result->image().convertToFormat(QImage::Format_ARGB32);
    }

    QQuickWindow window;
    CountingBarcodeItem *item = nullptr;
};

// The bounding rectangle of every pixel that was painted.
QRect paintedRect(const QImage &image)
{
    QRect rect;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                rect |= QRect(x, y, 1, 1);
        }
    }
    return rect;
}

QSet<QRgb> colours(const QImage &image)
{
    QSet<QRgb> set;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            set.insert(image.pixel(x, y));
    }
    return set;
}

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
    case BarcodeItem::TypeNone:
        break;
    }
    return ZXing::BarcodeFormat::None;
}

} // namespace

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
    QTest::newRow("EAN-13") << BarcodeItem::TypeEan13 << QStringLiteral("400638133393");
}

// The item reports what the generator itself reports at the window's pixel ratio, and keeps
// doing so when the content changes.
void tst_BarcodeItem::sizes_followGenerator()
{
    QFETCH(BarcodeItem::BarcodeType, type);
    QFETCH(QString, content);

    Scene scene(QSize(400, 300));
    scene.item->setBarcodeType(type);
    for (const QString &text : {content, QString(content + content)}) {
        std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
        QVERIFY(barcode);
        barcode->setData(text);
        if (barcode->trueMinimumSize().isEmpty())
            continue; // EAN-13 takes twelve digits only
        QSignalSpy symbolSpy(scene.item, &BarcodeItem::symbolChanged);
        scene.item->setContent(text);
        QCOMPARE(symbolSpy.count(), 1);
        QVERIFY(scene.item->isValid());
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
    QCOMPARE(scene.item->minimumWidth(), 58.0);
    QCOMPARE(scene.item->minimumHeight(), 10.0);
    // The preferred width halves from a pixel ratio of 2 on.
    QCOMPARE(scene.item->implicitWidth(), scene.ratio() < 2 ? 116.0 : 58.0);
    QCOMPARE(scene.item->implicitHeight(), 50.0);
}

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
    QVERIFY(scene.item->isValid());
    QVERIFY(paintedRect(scene.grab()).isValid());

    scene.item->setBarcodeType(type);
    scene.item->setContent(content);
    QVERIFY(!scene.item->isValid());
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

    QTest::newRow("QR Code, wide item") << BarcodeItem::TypeQRCode << QStringLiteral("https://example.org/q?x=1") << QSize(333, 201);
    QTest::newRow("Aztec, tall item") << BarcodeItem::TypeAztec << QStringLiteral("Aztec in QML") << QSize(150, 301);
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
    const QSize expectedSize = barcode->toImage(QSizeF(deviceSize)).size();
    const QRect painted = paintedRect(image);
    QCOMPARE(painted.size(), expectedSize);
    QVERIFY2(qAbs(painted.left() - (deviceSize.width() - painted.right() - 1)) <= 1, "not centred across");
    QVERIFY2(qAbs(painted.top() - (deviceSize.height() - painted.bottom() - 1)) <= 1, "not centred down");

    const QImage symbol = image.copy(painted);
    QCOMPARE(colours(symbol), (QSet<QRgb>{foreground.rgb(), background.rgb()}));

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

    QTest::newRow("same content") << Change([](BarcodeItem *item) { item->setContent(item->content()); }) << false;
    QTest::newRow("same type") << Change([](BarcodeItem *item) { item->setBarcodeType(item->barcodeType()); }) << false;
    QTest::newRow("same foreground") << Change([](BarcodeItem *item) { item->setForegroundColor(Qt::black); }) << false;
    QTest::newRow("same background") << Change([](BarcodeItem *item) { item->setBackgroundColor(Qt::white); }) << false;
    QTest::newRow("moved") << Change([](BarcodeItem *item) { item->setPosition(QPointF(5, 7)); }) << false;
    QTest::newRow("new content") << Change([](BarcodeItem *item) { item->setContent(QStringLiteral("OTHER")); }) << true;
    QTest::newRow("new type") << Change([](BarcodeItem *item) { item->setBarcodeType(BarcodeItem::TypeCode128); }) << true;
    QTest::newRow("new foreground") << Change([](BarcodeItem *item) { item->setForegroundColor(Qt::darkBlue); }) << true;
    QTest::newRow("new background") << Change([](BarcodeItem *item) { item->setBackgroundColor(Qt::yellow); }) << true;
    QTest::newRow("resized") << Change([](BarcodeItem *item) { item->setWidth(item->width() + 40); }) << true;
}

void tst_BarcodeItem::repaints_onlyWhenSymbolOrSizeChanges()
{
    QFETCH(ItemChange, change);
    QFETCH(bool, repaints);

    Scene scene(QSize(240, 160));
    QVERIFY(scene.exposed());
    scene.item->setSize(QSizeF(200, 120));
    scene.item->setContent(QStringLiteral("FIRST"));
    QVERIFY(scene.render());
    const int before = scene.item->paintCount;
    QVERIFY(before > 0);

    change(scene.item);
    QVERIFY(scene.render());
    QCOMPARE(scene.item->paintCount - before, repaints ? 1 : 0);
}

QTEST_MAIN(tst_BarcodeItem)

#include "tst_barcodeitem.moc"
