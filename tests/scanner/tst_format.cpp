// SPDX-License-Identifier: BSD-3-Clause
#include "format.h"
#include "zxingreader_p.h"

#include <QMetaEnum>
#include <QTest>

#include <BarcodeFormat.h>

using namespace Linvar;

class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    void metaObject_describesNamespace();
    void enumerators_listKeysInOrder_data();
    void enumerators_listKeysInOrder();
    void flagKeys_readAsNames();
    void roundTrip_keepsEverySingleFormat();
    void toZXing_data();
    void toZXing();
    void toFormat_data();
    void toFormat();
    void searched_neverEmptyUnlessNothingIsNamed_data();
    void searched_neverEmptyUnlessNothingIsNamed();
    void names_everyKeyBothWays();
    void fromName_data();
    void fromName();
};

namespace {

// The reader's flag set with exactly these bits.
ZXing::BarcodeFormats zxingBits(int bits)
{
    return ZXing::BarcodeFormats(ZXing::BarcodeFormat(bits));
}

struct Key {
    const char *name;
    int value;
};

constexpr Key Keys[] = {
    {"NoFormat", 0x0000},   {"Aztec", 0x0001},   {"Codabar", 0x0002}, {"Code39", 0x0004},
    {"Code93", 0x0008},     {"Code128", 0x0010}, {"DataBar", 0x0020}, {"DataBarExpanded", 0x0040},
    {"DataMatrix", 0x0080}, {"EAN8", 0x0100},    {"EAN13", 0x0200},   {"ITF", 0x0400},
    {"MaxiCode", 0x0800},   {"PDF417", 0x1000},  {"QRCode", 0x2000},  {"UPCA", 0x4000},
    {"UPCE", 0x8000},
};

} // namespace

void TestFormat::metaObject_describesNamespace()
{
    const QMetaObject &meta = Format::staticMetaObject;
    QCOMPARE(meta.className(), "Linvar::Format");
    QCOMPARE(meta.superClass(), nullptr);
    QCOMPARE(meta.propertyCount(), 0);
    QCOMPARE(meta.methodCount(), 0);
    QCOMPARE(meta.classInfoCount(), 0);
    QCOMPARE(meta.enumeratorCount(), 2);

    const QMetaEnum format = meta.enumerator(0);
    QCOMPARE(format.name(), "BarcodeFormat");
    QVERIFY(!format.isFlag());
    QVERIFY(!format.isScoped());
    QCOMPARE(QMetaEnum::fromType<Format::BarcodeFormat>().name(), "BarcodeFormat");

    const QMetaEnum formats = meta.enumerator(1);
    QCOMPARE(formats.name(), "BarcodeFormats");
    QCOMPARE(formats.enumName(), "BarcodeFormat");
    QVERIFY(formats.isFlag());
    QCOMPARE(QMetaEnum::fromType<Format::BarcodeFormats>().name(), "BarcodeFormats");
}

void TestFormat::enumerators_listKeysInOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("BarcodeFormat") << 0;
    QTest::newRow("BarcodeFormats") << 1;
}

void TestFormat::enumerators_listKeysInOrder()
{
    QFETCH(int, index);
    const QMetaEnum meta = Format::staticMetaObject.enumerator(index);
    QCOMPARE(meta.keyCount(), int(std::size(Keys)));
    for (int i = 0; i < meta.keyCount(); ++i) {
        QCOMPARE(meta.key(i), Keys[i].name);
        QCOMPARE(meta.value(i), Keys[i].value);
    }
}

void TestFormat::flagKeys_readAsNames()
{
    QCOMPARE(QMetaEnum::fromType<Format::BarcodeFormat>().valueToKey(0x2000), "QRCode");
    const QMetaEnum flags = QMetaEnum::fromType<Format::BarcodeFormats>();
    QCOMPARE(flags.valueToKeys(0x2001), QByteArray("Aztec|QRCode"));
    QCOMPARE(flags.keysToValue("EAN13|QRCode"), 0x2200);
}

void TestFormat::roundTrip_keepsEverySingleFormat()
{
    for (const Key &key : Keys) {
        const auto format = Format::BarcodeFormat(key.value);
        const ZXing::BarcodeFormats zxing = ZXingReader::toZXing(format);
        // The bits are the reader's bits, one for one.
        QVERIFY(zxing == zxingBits(key.value));
        if (format != Format::NoFormat)
            QCOMPARE(ZXingReader::toFormat(ZXing::BarcodeFormat(key.value)), format);
    }
}

void TestFormat::toZXing_data()
{
    QTest::addColumn<int>("formats");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty stays empty, not every format") << 0 << 0;
    QTest::newRow("QRCode|Aztec") << 0x2001 << 0x2001;
    QTest::newRow("all sixteen") << 0xffff << 0xffff;
    QTest::newRow("bits above the table dropped") << (0x10000 | 0x40000 | 0x0200) << 0x0200;
}

void TestFormat::toZXing()
{
    QFETCH(int, formats);
    QFETCH(int, expected);
    QVERIFY(ZXingReader::toZXing(Format::BarcodeFormats(formats)) == zxingBits(expected));
}

void TestFormat::toFormat_data()
{
    QTest::addColumn<int>("zxing");
    QTest::addColumn<int>("expected");
    QTest::newRow("None") << int(ZXing::BarcodeFormat::None) << int(Format::NoFormat);
    QTest::newRow("QRCode") << int(ZXing::BarcodeFormat::QRCode) << int(Format::QRCode);
    QTest::newRow("UPCE") << int(ZXing::BarcodeFormat::UPCE) << int(Format::UPCE);
    QTest::newRow("MicroQRCode has no counterpart")
        << int(ZXing::BarcodeFormat::MicroQRCode) << int(Format::NoFormat);
    QTest::newRow("two formats at once")
        << (int(ZXing::BarcodeFormat::QRCode) | int(ZXing::BarcodeFormat::Aztec)) << int(Format::NoFormat);
}

void TestFormat::toFormat()
{
    QFETCH(int, zxing);
    QFETCH(int, expected);
    QCOMPARE(int(ZXingReader::toFormat(ZXing::BarcodeFormat(zxing))), expected);
}

// What the scanner asks the reader for: the reader takes an empty set as "every format", Micro
// QR included, whose detector can abort the process; so only the empty set means every format,
// and bits that name no format must not widen the search.
void TestFormat::searched_neverEmptyUnlessNothingIsNamed_data()
{
    QTest::addColumn<int>("formats");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty: the sixteen, not Micro QR") << 0 << 0xffff;
    QTest::newRow("Micro QR's bit alone: nothing") << 0x10000 << 0;
    QTest::newRow("high bits alone: nothing") << int(0xfffe0000u) << 0;
    QTest::newRow("known and unknown bits") << (0x10000 | 0x0200) << 0x0200;
    QTest::newRow("QRCode|Aztec") << 0x2001 << 0x2001;
}

void TestFormat::searched_neverEmptyUnlessNothingIsNamed()
{
    QFETCH(int, formats);
    QFETCH(int, expected);
    QCOMPARE(int(ZXingReader::searched(Format::BarcodeFormats(formats))), expected);
}

// The names are the enumeration's keys, and every key comes back in any letter case.
void TestFormat::names_everyKeyBothWays()
{
    const QMetaEnum keys = QMetaEnum::fromType<Format::BarcodeFormat>();
    QCOMPARE(keys.keyCount(), 17);
    for (int i = 0; i < keys.keyCount(); ++i) {
        const auto format = Format::BarcodeFormat(keys.value(i));
        const QString key = QLatin1String(keys.key(i));
        QCOMPARE(Format::name(format), key);
        QCOMPARE(Format::fromName(key), format);
        QCOMPARE(Format::fromName(key.toLower()), format);
        QCOMPARE(Format::fromName(key.toUpper()), format);
    }
    // Not a single key.
    QCOMPARE(Format::name(Format::BarcodeFormat(int(Format::QRCode) | int(Format::Aztec))), QString());
    QCOMPARE(Format::name(Format::BarcodeFormat(0x10000)), QString());
}

void TestFormat::fromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    QTest::newRow("mixed case") << QStringLiteral("qrCODE") << int(Format::QRCode);
    QTest::newRow("digits") << QStringLiteral("ean13") << int(Format::EAN13);
    QTest::newRow("a longer name that starts alike")
        << QStringLiteral("DataBarExpanded") << int(Format::DataBarExpanded);
    QTest::newRow("a prefix of a name") << QStringLiteral("DataBa") << int(Format::NoFormat);
    QTest::newRow("spaces around") << QStringLiteral(" QRCode ") << int(Format::QRCode);
    QTest::newRow("title with a hyphen") << QStringLiteral("EAN-13") << int(Format::EAN13);
    QTest::newRow("tool's short name") << QStringLiteral("qr") << int(Format::QRCode);
    QTest::newRow("underscores and spaces") << QStringLiteral("data_bar expanded") << int(Format::DataBarExpanded);
    QTest::newRow("alias") << QStringLiteral("RSS14") << int(Format::DataBar);
    QTest::newRow("line break inside") << QStringLiteral("QR\nCode") << int(Format::NoFormat);
    QTest::newRow("generated but not reported") << QStringLiteral("code11") << int(Format::NoFormat);
    QTest::newRow("the reader's name for Micro QR") << QStringLiteral("MicroQRCode") << int(Format::NoFormat);
    QTest::newRow("empty") << QString() << int(Format::NoFormat);
}

void TestFormat::fromName()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    QCOMPARE(int(Format::fromName(name)), expected);
}

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
