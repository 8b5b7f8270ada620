// SPDX-License-Identifier: BSD-3-Clause
#include "scanresult.h"
#include "scanresult_p.h"

#include <QMetaProperty>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Linvar;

// Checks a scan result as a value: what the meta-object system sees of it, what it holds when
// empty or filled, how it compares, and how its copies behave across threads. Filled results come
// from ScanResultPrivate::create, which takes content, rectangle and format, and are then read
// back through the public getters. Qt Test runs each slot on its own; one whose name ends in _data
// fills a table first, and its partner then runs once per row. The slots share no members, so
// their order does not matter.
class TestScanResult : public QObject
{
    Q_OBJECT

private slots:
    void metaObject_hasReadOnlyProperties();
    void metaType_isRegisteredByName();
    void defaultResult_isEmpty();
    void content_textOrBinary_data();
    void content_textOrBinary();
    void equality_data();
    void equality();
    void copies_shareDataAcrossThreads();
};

void TestScanResult::metaObject_hasReadOnlyProperties()
{
    const QMetaObject &meta = ScanResult::staticMetaObject;
    QCOMPARE(meta.className(), "Linvar::ScanResult");
    // With no base class, property indexes start at 0, so the loop below can use its counter
    // directly, without a propertyOffset().
    QCOMPARE(meta.superClass(), nullptr);
    QCOMPARE(meta.methodCount(), 0);

    // Order counts here, since entry i is compared with property i. A property inserted in the
    // middle shifts the later ones and fails the test, while one added at the end needs a new last
    // entry.
    const QList<QPair<QByteArray, QByteArray>> expected = {
        {"hasContent", "bool"},
        {"content", "QVariant"},
        {"hasText", "bool"},
        {"text", "QString"},
        {"hasBinaryData", "bool"},
        {"binaryData", "QByteArray"},
        {"format", "Linvar::Format::BarcodeFormat"},
        {"boundingRect", "QRect"},
        // Added after the first eight, which keep their places.
        {"topLeft", "QPoint"},
        {"topRight", "QPoint"},
        {"bottomRight", "QPoint"},
        {"bottomLeft", "QPoint"},
        {"orientation", "int"},
        {"symbologyIdentifier", "QString"},
        {"contentType", "Linvar::ScanResult::ContentType"},
        {"gs1HumanReadable", "QString"},
        // moc records qint64 by its meta-type name.
        {"frameTime", "qlonglong"},
    };
    // Checked before the loop, so that a missing or extra property shows up as a count and not as
    // a name mismatch further down.
    QCOMPARE(meta.propertyCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaProperty property = meta.property(i);
        QCOMPARE(property.name(), expected[i].first.constData());
        QCOMPARE(property.typeName(), expected[i].second.constData());
        QVERIFY(property.isReadable());
        QVERIFY(!property.isWritable());
        QVERIFY(!property.hasNotifySignal());
        QVERIFY(!property.isConstant());
    }
    // The enum-typed property resolves through the Format namespace.
    QVERIFY(meta.property(6).isEnumType());
    QCOMPARE(meta.property(6).enumerator().name(), "BarcodeFormat");
    // Index 14 is contentType, counted from 0 in the list above. Its enum is declared in the class
    // itself, unlike that of format at index 6.
    QVERIFY(meta.property(14).isEnumType());
    QCOMPARE(meta.property(14).enumerator().valueToKey(ScanResult::GS1), "GS1");

    // Reading through the meta-object must give the values passed in: index 3 is text, 7 is
    // boundingRect and 6 is format.
    const ScanResult result = ScanResultPrivate::create(QStringLiteral("hi"), QRect(1, 2, 3, 4), Format::QRCode);
    QCOMPARE(meta.property(3).readOnGadget(&result).toString(), QStringLiteral("hi"));
    QCOMPARE(meta.property(7).readOnGadget(&result).toRect(), QRect(1, 2, 3, 4));
    QCOMPARE(meta.property(6).readOnGadget(&result).toInt(), int(Format::QRCode));
}

void TestScanResult::metaType_isRegisteredByName()
{
    const int id = qMetaTypeId<ScanResult>();
    QCOMPARE(QMetaType::typeName(id), "Linvar::ScanResult");
    const QMetaType::TypeFlags flags = QMetaType::typeFlags(id);
    QVERIFY(flags.testFlag(QMetaType::IsGadget));
    QVERIFY(flags.testFlag(QMetaType::NeedsConstruction));
    QVERIFY(flags.testFlag(QMetaType::NeedsDestruction));
    // A type flagged as movable may be relocated by Qt's containers with a plain memory copy; this
    // one must not carry that flag.
    QVERIFY(!flags.testFlag(QMetaType::MovableType));
    QCOMPARE(QMetaType::metaObjectForType(id), &ScanResult::staticMetaObject);

    const ScanResult result = ScanResultPrivate::create(QByteArray("\x01\x02"), QRect(0, 0, 5, 5), Format::Aztec);
    // A round trip through QVariant copies the value by way of its registered meta-type, and the
    // outcome is compared with operator==.
    QCOMPARE(QVariant::fromValue(result).value<ScanResult>(), result);
}

void TestScanResult::defaultResult_isEmpty()
{
    const ScanResult result;
    QVERIFY(!result.hasContent());
    QVERIFY(!result.hasText());
    QVERIFY(!result.hasBinaryData());
    // isNull() is stricter than isEmpty(): an empty but non-null string would fail here.
    QVERIFY(result.text().isNull());
    QVERIFY(result.binaryData().isNull());
    QVERIFY(result.content().isNull());
    QCOMPARE(result.format(), Format::NoFormat);
    QVERIFY(result.boundingRect().isNull());
    QCOMPARE(result.boundingRect().size(), QSize(0, 0));
    QCOMPARE(result.frameTime(), qint64(-1));
}

void TestScanResult::content_textOrBinary_data()
{
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<bool>("isText");
    QTest::newRow("text") << QVariant(QStringLiteral("Grüße")) << true;
    // A QVariant holding a QByteArray also converts to QString, so a check on convertibility would
    // call this row text. The stored type has to decide.
    QTest::newRow("bytes that would convert to text") << QVariant(QByteArray("ABC")) << false;
    // The length is given because the constructor would otherwise stop at the first zero and
    // produce an empty array.
    QTest::newRow("bytes with a zero") << QVariant(QByteArray("\x00\xff", 2)) << false;
}

void TestScanResult::content_textOrBinary()
{
    QFETCH(QVariant, content);
    QFETCH(bool, isText);
    const ScanResult result = ScanResultPrivate::create(content, QRect(), Format::QRCode);
    QVERIFY(result.hasContent());
    QCOMPARE(result.hasText(), isText);
    QCOMPARE(result.hasBinaryData(), !isText);
    QCOMPARE(result.content(), content);
    if (isText) {
        QCOMPARE(result.text(), content.toString());
        // The getter for the other kind returns null and does not convert: for text "Grüße",
        // binaryData() stays null instead of giving its UTF-8 bytes.
        QVERIFY(result.binaryData().isNull());
    } else {
        QCOMPARE(result.binaryData(), content.toByteArray());
        QVERIFY(result.text().isNull());
    }
}

void TestScanResult::equality_data()
{
    // A column of ScanResult relies on the type being known to the meta-type system, and QFETCH
    // must name the same type as the column.
    QTest::addColumn<ScanResult>("a");
    QTest::addColumn<ScanResult>("b");
    QTest::addColumn<bool>("equal");
    const QString text = QStringLiteral("A");
    const QRect rect(10, 20, 30, 40);
    // Each call creates a separate result, so rows expected to be equal can't pass merely because
    // both sides are copies of one object.
    auto make = [](const QVariant &content, const QRect &r, Format::BarcodeFormat f) {
        return ScanResultPrivate::create(content, r, f);
    };
    QTest::newRow("two empty results") << ScanResult() << ScanResult() << true;
    QTest::newRow("same fields, separate data")
        << make(text, rect, Format::QRCode) << make(text, rect, Format::QRCode) << true;
    // Moving by one pixel, from (10, 20) to (11, 20) at the same size, is enough to make two
    // results differ.
    QTest::newRow("rectangle differs")
        << make(text, rect, Format::QRCode) << make(text, rect.translated(1, 0), Format::QRCode) << false;
    QTest::newRow("format differs") << make(text, rect, Format::QRCode) << make(text, rect, Format::Aztec) << false;
    QTest::newRow("content differs") << make(text, rect, Format::QRCode)
                                     << make(QStringLiteral("B"), rect, Format::QRCode) << false;
    QTest::newRow("empty versus found") << ScanResult() << make(text, rect, Format::QRCode) << false;
    // Contents compare as QVariants: Qt 5's converts, so the same UTF-8 bytes as text and as
    // binary data are equal; Qt 6's compares the types first.
    QTest::newRow("text and its UTF-8 bytes")
        << make(QStringLiteral("é"), rect, Format::QRCode)
        << make(QByteArray("\xc3\xa9"), rect, Format::QRCode) << (QT_VERSION_MAJOR < 6);
}

void TestScanResult::equality()
{
    QFETCH(ScanResult, a);
    QFETCH(ScanResult, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    // Comparison must give the same answer either way round, which matters most for rows with an
    // empty side or mixed content types.
    QCOMPARE(b == a, equal);
    const ScanResult copy = a;
    QVERIFY(copy == a);
}

// Results cross threads in signals: copies made and dropped on two threads at once must leave
// the shared data intact and free it once (the sanitizer builds check the latter).
void TestScanResult::copies_shareDataAcrossThreads()
{
    const ScanResult original =
        ScanResultPrivate::create(QStringLiteral("shared"), QRect(1, 1, 8, 8), Format::DataMatrix);
    // The lambda captures original by value, so the thread works from its own ScanResult and meets
    // this one only in the data they share.
    std::unique_ptr<QThread> thread(QThread::create([original] {
        for (int i = 0; i < 20000; ++i) {
            ScanResult copy = original;
            ScanResult other;
            // Assignment is exercised as well as copy construction: other gives up its default
            // data and takes on that of copy, on every round.
            other = copy;
            Q_UNUSED(other.text())
        }
    }));
    thread->start();
    for (int i = 0; i < 20000; ++i) {
        const ScanResult copy = original;
        QCOMPARE(copy.text(), QStringLiteral("shared"));
    }
    // wait() returns false once 60 seconds have passed, so a stuck thread fails the test instead
    // of hanging it.
    QVERIFY(thread->wait(60000));

    // The last copy dies on another thread.
    auto *handedOver = new ScanResult(ScanResultPrivate::create(QByteArray("x"), QRect(), Format::Aztec));
    // Only the pointer is captured, so no further copy exists and the delete on that thread
    // releases the last one.
    std::unique_ptr<QThread> releaser(QThread::create([handedOver] { delete handedOver; }));
    releaser->start();
    QVERIFY(releaser->wait(60000));
    QCOMPARE(original.text(), QStringLiteral("shared"));
}

QTEST_GUILESS_MAIN(TestScanResult)
#include "tst_scanresult.moc"
