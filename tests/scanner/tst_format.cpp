// SPDX-License-Identifier: BSD-3-Clause
#include "format.h"
#include "zxingformats_p.h"
#include "zxingreader_p.h"

#include <QMetaEnum>
#include <QTest>

#include <BarcodeFormat.h>
#include <Version.h>

#include <algorithm>

using namespace Linvar;

// Checks that the format enumeration, its names and its translation to and from the reader's
// formats agree with one another. Qt Test runs each private slot as a test, and a slot whose name
// ends in _data first fills the table whose rows the test of the same name fetches one by one. The
// Keys table holds the expected names and values for the metaobject tests and the round trip,
// while the conversion tests bring their own rows. The reader's sets are compared through
// values(), so the same test bodies serve both major versions of the reader, and only the rows
// differ.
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
    void toFormat_readersVariants_data();
    void toFormat_readersVariants();
    void searched_neverEmptyUnlessNothingIsNamed_data();
    void searched_neverEmptyUnlessNothingIsNamed();
    void names_everyKeyBothWays();
    void fromName_data();
    void fromName();
};

namespace {

// The reader's formats as a sorted list of their values, which both its 2.x flags and its 3.x
// lists can give.
QList<uint> values(const ZXing::BarcodeFormats &formats)
{
    QList<uint> list;
#if ZXING_VERSION_MAJOR >= 3
    for (const ZXing::BarcodeFormat format : formats)
        list << uint(format);
#else
    // Visits all 32 bits of a uint: shifting the highest bit out leaves 0, which ends the loop.
    for (uint bit = 1; bit; bit <<= 1) {
        if (formats.testFlag(ZXing::BarcodeFormat(bit)))
            list << bit;
    }
#endif
    // The 3.x list comes in whatever order the set yields, so both sides of a comparison are
    // sorted here. The 2.x loop already collects in ascending order.
    std::sort(list.begin(), list.end());
    return list;
}

struct Key {
    const char *name;
    int value;
};

// The expected keys in declaration order, compared index by index. After NoFormat each value is a
// single bit, the entry at index i being 1 << (i - 1): QRCode at index 14 is 1 << 13, or 0x2000.
// Together the 18 bits make 0x3ffff, the full set that later rows expect. A new format needs its
// entry here at the same position as in the enumeration.
constexpr Key Keys[] = {
    {"NoFormat", 0x0000},   {"Aztec", 0x0001},        {"Codabar", 0x0002},   {"Code39", 0x0004},
    {"Code93", 0x0008},     {"Code128", 0x0010},      {"DataBar", 0x0020},   {"DataBarExpanded", 0x0040},
    {"DataMatrix", 0x0080}, {"EAN8", 0x0100},         {"EAN13", 0x0200},     {"ITF", 0x0400},
    {"MaxiCode", 0x0800},   {"PDF417", 0x1000},       {"QRCode", 0x2000},    {"UPCA", 0x4000},
    {"UPCE", 0x8000},       {"MicroQRCode", 0x10000}, {"RMQRCode", 0x20000},
};

} // namespace

void TestFormat::metaObject_describesNamespace()
{
    const QMetaObject &meta = Format::staticMetaObject;
    QCOMPARE(meta.className(), "Linvar::Format");
    // The metaobject belongs to a namespace, so there is no base class to point to.
    QCOMPARE(meta.superClass(), nullptr);
    QCOMPARE(meta.propertyCount(), 0);
    QCOMPARE(meta.methodCount(), 0);
    QCOMPARE(meta.classInfoCount(), 0);
    QCOMPARE(meta.enumeratorCount(), 2);

    // Index 0 is the plain enumeration and index 1 the flags type. The rows of
    // enumerators_listKeysInOrder rely on the same two indexes.
    const QMetaEnum format = meta.enumerator(0);
    QCOMPARE(format.name(), "BarcodeFormat");
    QVERIFY(!format.isFlag());
    QVERIFY(!format.isScoped());
    QCOMPARE(QMetaEnum::fromType<Format::BarcodeFormat>().name(), "BarcodeFormat");

    const QMetaEnum formats = meta.enumerator(1);
    QCOMPARE(formats.name(), "BarcodeFormats");
    // A flags type has two names: name() gives the flags type itself, enumName() the enumeration
    // it is built from.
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
    // The counts must match before the loop, since a failed QCOMPARE leaves the function and so
    // keeps Keys[i] within the table.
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
    // 0x2001 is 0x2000 | 0x0001, and the names come out with the lowest value first. The next line
    // goes the other way: 0x0200 | 0x2000 gives 0x2200.
    QCOMPARE(flags.valueToKeys(0x2001), QByteArray("Aztec|QRCode"));
    QCOMPARE(flags.keysToValue("EAN13|QRCode"), 0x2200);
}

void TestFormat::roundTrip_keepsEverySingleFormat()
{
    for (const Key &key : Keys) {
        const auto format = Format::BarcodeFormat(key.value);
        const QList<uint> zxing = values(ZXingReader::toZXing(format));
        // Only NoFormat may turn into an empty set. Without this check a format that maps to
        // nothing would pass, because the loop below would have nothing to compare.
        QCOMPARE(zxing.isEmpty(), format == Format::NoFormat);
        // Each of the reader's formats searched is reported as the format asked for.
        for (const uint value : zxing)
            QCOMPARE(ZXingReader::toFormat(ZXing::BarcodeFormat(value)), format);
    }
}

void TestFormat::toZXing_data()
{
    using ZX = ZXing::BarcodeFormat;
    QTest::addColumn<int>("formats");
    QTest::addColumn<bool>("code39FullAscii");
    QTest::addColumn<QList<uint>>("expected");
    QTest::newRow("empty stays empty, not every format") << 0 << false << QList<uint>();
    // 0x40000 and 0x80000 lie just above RMQRCode's 0x20000, the highest named bit, so only
    // EAN13's 0x0200 is left.
    QTest::newRow("bits above the table dropped") << (0x40000 | 0x80000 | 0x0200) << false << values(ZX::EAN13);
#if ZXING_VERSION_MAJOR >= 3
    // In 3.x one format can stand for several of the reader's: QRCode becomes both models, so two
    // bits in give three values out.
    QTest::newRow("QRCode|Aztec, not Micro QR")
        << 0x2001 << false << values(ZX::Aztec | ZX::QRCodeModel1 | ZX::QRCodeModel2);
    QTest::newRow("QR Code's models") << 0x2000 << false << values(ZX::QRCodeModel1 | ZX::QRCodeModel2);
    QTest::newRow("DataBar without its expanded forms")
        << 0x0020 << false << values(ZX::DataBarOmni | ZX::DataBarStk | ZX::DataBarStkOmni);
    QTest::newRow("Code 39 without full ASCII") << 0x0004 << false << values(ZX::Code39Std);
    // The option adds Code39Ext to the standard form rather than replacing it.
    QTest::newRow("Code 39 with full ASCII") << 0x0004 << true << values(ZX::Code39Std | ZX::Code39Ext);
#else
    QTest::newRow("QRCode|Aztec, not Micro QR")
        << 0x2001 << false << values(ZXing::BarcodeFormats(ZX::Aztec) | ZX::QRCode);
    // 0x3ffff is every named bit, 0x0001 to 0x20000. The 2.x reader numbers these formats with the
    // same bits, so the set comes through unchanged.
    QTest::newRow("the reader's own bits") << 0x3ffff << false << values(ZXing::BarcodeFormats(ZX(0x3ffff)));
    // In 2.x Code 39 has a single bit, so asking for full ASCII leaves the set as it is.
    QTest::newRow("Code 39 by its bit") << 0x0004 << true << values(ZX::Code39);
#endif
}

void TestFormat::toZXing()
{
    QFETCH(int, formats);
    QFETCH(bool, code39FullAscii);
    QFETCH(QList<uint>, expected);
    QCOMPARE(values(ZXingReader::toZXing(Format::BarcodeFormats(formats), code39FullAscii)), expected);
}

// What the reader reports beyond the formats it is asked for.
void TestFormat::toFormat_readersVariants_data()
{
    using ZX = ZXing::BarcodeFormat;
    QTest::addColumn<uint>("zxing");
    QTest::addColumn<int>("expected");
    QTest::newRow("None") << uint(ZX::None) << int(Format::NoFormat);
    QTest::newRow("QRCode") << uint(ZX::QRCode) << int(Format::QRCode);
    QTest::newRow("MicroQRCode") << uint(ZX::MicroQRCode) << int(Format::MicroQRCode);
    QTest::newRow("Code39") << uint(ZX::Code39) << int(Format::Code39);
    // NoFormat is also the answer for a format of the reader that has no key here.
    QTest::newRow("DXFilmEdge: not a scanner format") << uint(ZX::DXFilmEdge) << int(Format::NoFormat);
#if ZXING_VERSION_MAJOR >= 3
    // Several of the reader's variants fold into one format, so this direction loses which variant
    // was read.
    QTest::newRow("Code39Ext") << uint(ZX::Code39Ext) << int(Format::Code39);
    QTest::newRow("ITF14") << uint(ZX::ITF14) << int(Format::ITF);
    QTest::newRow("DataBarExpStk") << uint(ZX::DataBarExpStk) << int(Format::DataBarExpanded);
    QTest::newRow("CompactPDF417") << uint(ZX::CompactPDF417) << int(Format::PDF417);
    QTest::newRow("MicroPDF417: not a scanner format") << uint(ZX::MicroPDF417) << int(Format::NoFormat);
    QTest::newRow("PZN: not a scanner format") << uint(ZX::PZN) << int(Format::NoFormat);
#else
    // 2.x values are flags and can be combined, but a combination is not one format.
    QTest::newRow("two formats at once") << (uint(ZX::QRCode) | uint(ZX::Aztec)) << int(Format::NoFormat);
#endif
}

void TestFormat::toFormat_readersVariants()
{
    QFETCH(uint, zxing);
    QFETCH(int, expected);
    QCOMPARE(int(ZXingReader::toFormat(ZXing::BarcodeFormat(zxing))), expected);
}

// What the scanner asks the reader for: the reader takes an empty set as "every format", which
// includes formats the scanner does not report; so only the empty set means every format, and
// bits that name no format must not widen the search.
void TestFormat::searched_neverEmptyUnlessNothingIsNamed_data()
{
    QTest::addColumn<int>("formats");
    QTest::addColumn<int>("expected");
    // The result is spelled out as all 18 named bits, 0x3ffff, instead of being left empty.
    QTest::newRow("empty: every format, Micro QR and rMQR included") << 0 << 0x3ffff;
    QTest::newRow("Micro QR's bit alone") << 0x10000 << 0x10000;
    // 0xfffc0000 is the complement of 0x3ffff, so no named bit is set. The input is not empty,
    // though, and must give 0 rather than the full set of the first row. The cast is there because
    // the column holds int.
    QTest::newRow("high bits alone: nothing") << int(0xfffc0000u) << 0;
    QTest::newRow("known and unknown bits") << (0x40000 | 0x0200) << 0x0200;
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
    QCOMPARE(keys.keyCount(), int(std::size(Keys)));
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
    // 0x40000 is the first bit above the table. Like the combination before it, it has no key and
    // gives a null string.
    QCOMPARE(Format::name(Format::BarcodeFormat(0x40000)), QString());
}

void TestFormat::fromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    QTest::newRow("mixed case") << QStringLiteral("qrCODE") << int(Format::QRCode);
    QTest::newRow("digits") << QStringLiteral("ean13") << int(Format::EAN13);
    QTest::newRow("a longer name that starts alike")
        << QStringLiteral("DataBarExpanded") << int(Format::DataBarExpanded);
    // A name must match as a whole. NoFormat is the answer for whatever matches nothing, and also
    // the value of the key "NoFormat" itself.
    QTest::newRow("a prefix of a name") << QStringLiteral("DataBa") << int(Format::NoFormat);
    QTest::newRow("spaces around") << QStringLiteral(" QRCode ") << int(Format::QRCode);
    QTest::newRow("title with a hyphen") << QStringLiteral("EAN-13") << int(Format::EAN13);
    QTest::newRow("tool's short name") << QStringLiteral("qr") << int(Format::QRCode);
    // Spaces, hyphens and underscores do not count in a name, so "data_bar expanded" finds
    // DataBarExpanded.
    QTest::newRow("underscores and spaces") << QStringLiteral("data_bar expanded") << int(Format::DataBarExpanded);
    QTest::newRow("alias") << QStringLiteral("RSS14") << int(Format::DataBar);
    // A line break is not passed over as a space is, so this name matches nothing.
    QTest::newRow("line break inside") << QStringLiteral("QR\nCode") << int(Format::NoFormat);
    QTest::newRow("generated but not reported") << QStringLiteral("code11") << int(Format::NoFormat);
    QTest::newRow("Micro QR") << QStringLiteral("MicroQRCode") << int(Format::MicroQRCode);
    QTest::newRow("rMQR by its title") << QStringLiteral("rMQR") << int(Format::RMQRCode);
    QTest::newRow("empty") << QString() << int(Format::NoFormat);
}

void TestFormat::fromName()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    QCOMPARE(int(Format::fromName(name)), expected);
}

// Runs the tests under a QCoreApplication, without a GUI. The moc file is included after it
// because the class with Q_OBJECT is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
