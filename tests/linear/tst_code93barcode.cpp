// SPDX-License-Identifier: BSD-3-Clause
#include <QtTest>

#include <memory>

#include "barcodefactory.h"
#include "code93barcode.h"
#include "decoder.h"
#include "rowstrings.h"

using namespace Linvar;
using LinearTest::cacheImage;
using LinearTest::rowText;

namespace {

// Module patterns by symbol ID as the Code 93 standard lists them, kept apart from the library's
// copy so that a row can be read back into IDs.
const char *const Code93Patterns[48] = {
    "100010100", "101001000", "101000100", "101000010", "100101000", "100100100", "100100010", "101010000",
    "100010010", "100001010", "110101000", "110100100", "110100010", "110010100", "110010010", "110001010",
    "101101000", "101100100", "101100010", "100110100", "100011010", "101011000", "101001100", "101000110",
    "100101100", "100010110", "110110100", "110110010", "110101100", "110100110", "110010110", "110011010",
    "101101100", "101100110", "100110110", "100111010", "100101110", "111010100", "111010010", "111001010",
    "101101110", "101110110", "110101110", "100100110", "111011010", "111010110", "100110010", "101011110",
};
// Index of the last entry of Code93Patterns, 101011110, which stands at both ends of a symbol.
// idsOfRow expects it first and last and strips it from the result.
constexpr int StartStop = 47;

// The IDs between start and stop (data, then C, then K) of a painted row, after checking the
// frame around them: quiet zones, start, stop and termination bar. Empty with *error set when
// the row is not a well-formed symbol.
QVector<int> idsOfRow(const QString &row, QString *error)
{
    const QString quiet(10, QLatin1Char('0'));
    // Two quiet zones of ten and the termination bar are not 9-module groups. The 66 modules of
    // "A" leave 66 - 20 - 1 = 45, which is five groups.
    const int symbolModules = row.size() - 20 - 1;
    // A row that passes has at least 21 modules, because the 1 before the closing quiet zone has
    // to lie beyond the ten leading zeros. symbolModules is therefore not negative below, but it
    // may be 0.
    if (!row.startsWith(quiet) || !row.endsWith(QLatin1Char('1') + quiet) || symbolModules % 9 != 0) {
        *error = QStringLiteral("bad frame: ") + row;
        return {};
    }
    QVector<int> ids;
    for (int at = 10; at < 10 + symbolModules; at += 9) {
        const QString group = row.mid(at, 9);
        int id = 0;
        // A linear search whose index is the ID; running off the end leaves 48, which means that
        // no pattern matched.
        while (id < 48 && group != QLatin1String(Code93Patterns[id]))
            ++id;
        if (id == 48) {
            *error = QStringLiteral("unknown pattern ") + group;
            return {};
        }
        ids.append(id);
    }
    // The shortest frame is start, C, K and stop, hence four. The size is tested first because
    // first() and last() need a list that is not empty, and a row of zero groups gets this far.
    if (ids.size() < 4 || ids.first() != StartStop || ids.last() != StartStop) {
        *error = QStringLiteral("no start or stop: ") + row;
        return {};
    }
    // Drops start and stop but keeps the check characters: for "A", 47 10 10 30 47 becomes 10 10
    // 30.
    return ids.mid(1, ids.size() - 2);
}

// Picks the setData overload by the type inside the variant, so that a byte array reaches the
// generator as bytes and is not turned into text on the way.
QImage paintedRow(const QVariant &content)
{
    Code93Barcode barcode;
    if (content.userType() == QMetaType::QByteArray)
        barcode.setData(content.toByteArray());
    else
        barcode.setData(content.toString());
    return cacheImage(barcode);
}

// Both ends are included, and a NUL is appended like any other byte. The counter is an int because
// a signed char could not step past 127 and the loop up to DEL would not end.
QByteArray byteRange(int first, int last)
{
    QByteArray bytes;
    for (int c = first; c <= last; ++c)
        bytes.append(char(c));
    return bytes;
}

} // namespace

// Qt Test runs each slot that has a _data partner once per row of it. Three views of the symbol
// back each other up: one row spelled out module by module, IDs read back through this test's own
// pattern table, and a full decode by ZXing.
class TestCode93Barcode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void row_matchesWorkedExample();
    void symbol_data();
    void symbol();
    void longestContent_isPainted();
    void refused_data();
    void refused();
    void colours_keepTheirAlpha();
    void roundTrip_data();
    void roundTrip();
};

void TestCode93Barcode::row_matchesWorkedExample()
{
    const QImage image = paintedRow(QStringLiteral("A"));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    // 10 quiet modules, five groups of 9 (start, A, C, K, stop), the termination bar and 10 quiet
    // modules: 10 + 45 + 1 + 10 = 66.
    QCOMPARE(image.size(), QSize(66, 1));
    // A has ID 10. C is 10 × 1 = 10, so the same pattern comes twice, and K is 10 × 2 + 10 × 1 =
    // 30.
    QCOMPARE(rowText(image),
             LinearTest::ungrouped(QStringLiteral(
                 "0000000000 101011110 110101000 110101000 110010110 101011110 1 0000000000")));
}

// Data IDs, check characters and width of the symbol; the IDs are read back from the row.
void TestCode93Barcode::symbol_data()
{
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QVector<int>>("dataIds");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("k");

    // The two helpers fix the type held by the variant, which is what paintedRow looks at.
    const auto text = [](const char *s) { return QVariant(QString::fromLatin1(s)); };
    const auto bytes = [](const QByteArray &b) { return QVariant(b); };

    // Weights count from the right. C: 3×1 + 9×2 + 29×3 + 28×4 + 14×5 + 29×6 = 464, and 464 mod 47
    // = 41. K starts with C at weight 1, so the data moves up by one weight: 617 mod 47 = 6.
    QTest::newRow("TEST93") << text("TEST93") << QVector<int>{29, 14, 28, 29, 9, 3} << 41 << 6;
    QTest::newRow("A") << text("A") << QVector<int>{10} << 10 << 30;
    // A lower-case letter takes a shift and its capital, two IDs, and both count for the checks: C
    // = 10×1 + 46×2 = 102, mod 47 = 8.
    QTest::newRow("a, shifted") << text("a") << QVector<int>{46, 10} << 8 << 25;
    QTest::newRow("CODE93") << text("CODE93") << QVector<int>{12, 24, 13, 14, 9, 3} << 25 << 31;
    // The check characters land on both ends of their range here: C is 1363 mod 47 = 0 and K is
    // 1644 mod 47 = 46.
    QTest::newRow("Hello") << text("Hello") << QVector<int>{17, 46, 14, 46, 21, 46, 21, 46, 24} << 0 << 46;
    QTest::newRow("byte a, shifted like text a") << bytes("a") << QVector<int>{46, 10} << 8 << 25;
    // Built with an explicit length, since a byte array made from a literal would end at the NUL
    // and be empty.
    QTest::newRow("NUL") << bytes(QByteArray(1, '\0')) << QVector<int>{44, 30} << 24 << 28;
    QTest::newRow("TAB") << bytes("\t") << QVector<int>{43, 18} << 10 << 34;
    QTest::newRow("DEL") << bytes("\x7f") << QVector<int>{44, 29} << 23 << 25;
    // K covers 22 characters here, so its weights reach 15 at ID 7 and begin again at 1 with ID 6:
    // 36 + 1379 + 56 = 1471, mod 47 = 14.
    QTest::newRow("C weights restart after 20")
        << text("0123456789ABCDEFGHIJK")
        << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20} << 36 << 14;
    QTest::newRow("K weights restart after 15")
        << text("0123456789ABCDE") << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14} << 43 << 3;
}

void TestCode93Barcode::symbol()
{
    QFETCH(QVariant, content);
    QFETCH(QVector<int>, dataIds);
    QFETCH(int, c);
    QFETCH(int, k);

    const QImage image = paintedRow(content);
    QCOMPARE(image.height(), 1);
    // The constant part is start, C, K and stop (36), the termination bar (1) and two quiet zones
    // (20), 57 in all.
    QCOMPARE(image.width(), 9 * dataIds.size() + 57);

    QString error;
    const QVector<int> ids = idsOfRow(rowText(image), &error);
    // Checked before the IDs, because idsOfRow returns an empty list on failure and the comparison
    // would hide the reason.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(ids, dataIds + QVector<int>({c, k}));
}

// The cap is on characters, and the widest symbol under it (every character shifted) is painted.
void TestCode93Barcode::longestContent_isPainted()
{
    Code93Barcode barcode;
    barcode.setData(QString(100000, QLatin1Char('a')));
    // Each "a" becomes two groups, so 100000 characters need 200000 groups of 9 modules besides
    // the fixed 57.
    QCOMPARE(barcode.trueMinimumSize(), QSizeF(9 * 200000 + 57, 1));
    QVERIFY(barcode.errorString().isEmpty());
}

// Full ASCII ends at 127: anything above is refused, not dropped, and the reason names it.
void TestCode93Barcode::refused_data()
{
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QString>("reason");

    // Two characters are out of range; the message has to name the first of them.
    QTest::newRow("Latin-1 character")
        << QVariant(QStringLiteral("A\u00e9\u20ac"))
        << QStringLiteral("Code 93 cannot encode the character '\u00e9' (U+00E9).");
    QTest::newRow("character beyond Latin-1")
        << QVariant(QStringLiteral("A\u20ac"))
        << QStringLiteral("Code 93 cannot encode the character '\u20ac' (U+20AC).");
    // The length is passed because the data begins with a NUL. The literal is split before A, as
    // \xffA would be read as one longer hex escape. 0x7F comes before 0x80 and must not be the
    // byte named.
    QTest::newRow("byte 0x80 among the others") << QVariant(QByteArray("\x00\x01\x7f\x80\xff"
                                                                       "A",
                                                                       6))
                                                << QStringLiteral("Code 93 cannot encode the byte 0x80.");
    QTest::newRow("byte 0xFF") << QVariant(QByteArray("\xff"))
                               << QStringLiteral("Code 93 cannot encode the byte 0xFF.");
    // One more than longestContent_isPainted accepts, and of characters that need no shift, so the
    // count of characters is what decides.
    QTest::newRow("100001 characters")
        << QVariant(QString(100001, QLatin1Char('A')))
        << QStringLiteral("The content is longer than the 100000 characters Code 93 accepts.");
    QTest::newRow("100001 bytes") << QVariant(
        QByteArray(100001, 'A')) << QStringLiteral("The content is longer than the 100000 bytes Code 93 accepts.");
}

void TestCode93Barcode::refused()
{
    QFETCH(QVariant, content);
    QFETCH(QString, reason);

    Code93Barcode barcode;
    TestSupport::setContent(barcode, content);
    // A description of what is wrong with the refusal, empty when there is nothing, so it doubles
    // as the failure message.
    const QString fault = LinearTest::refusalFault(barcode);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(barcode.errorString(), reason);
}

void TestCode93Barcode::colours_keepTheirAlpha()
{
    // The two alphas differ from each other and from 255, so a colour made opaque or swapped with
    // the other shows up.
    const QColor foreground(10, 20, 30, 128);
    const QColor background(200, 210, 220, 64);
    Code93Barcode barcode;
    barcode.setForegroundColor(foreground);
    barcode.setBackgroundColor(background);
    barcode.setData(QStringLiteral("A"));

    const QImage image = cacheImage(barcode);
    // Pixel 0 lies in the quiet zone; pixel 10 is the first module of the start pattern, which
    // begins with a bar.
    QCOMPARE(image.pixel(0, 0), background.rgba());
    QCOMPARE(image.pixel(10, 0), foreground.rgba());
    QCOMPARE(rowText(image, foreground.rgba()), rowText(paintedRow(QStringLiteral("A"))));
}

// Every row of the full-ASCII table, decoded back to the same bytes.
void TestCode93Barcode::roundTrip_data()
{
    // The ranges join up without a gap from 0 to 127. The last row has 36 characters, enough for
    // the weights of both C (up to 20) and K (up to 15) to start over.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("NUL, SOH to SUB") << byteRange(0, 26) << byteRange(0, 26);
    QTest::newRow("ESC to US") << byteRange(27, 31) << byteRange(27, 31);
    QTest::newRow("space to slash") << byteRange(32, 47) << byteRange(32, 47);
    QTest::newRow("digits, colon to at sign") << byteRange(48, 64) << byteRange(48, 64);
    QTest::newRow("A to Z") << byteRange(65, 90) << byteRange(65, 90);
    QTest::newRow("[ to grave accent") << byteRange(91, 96) << byteRange(91, 96);
    QTest::newRow("a to z") << byteRange(97, 122) << byteRange(97, 122);
    QTest::newRow("{ to DEL") << byteRange(123, 127) << byteRange(123, 127);
    QTest::newRow("weights restart") << QByteArray("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                                     << QByteArray("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

void TestCode93Barcode::roundTrip()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);

    // Goes through the factory and the base class, unlike the tests above, so the type's entry in
    // the factory is covered too. The cast on the next line also fails for a null result.
    std::unique_ptr<AbstractBarcode> barcode(createBarcode(TypeCode93));
    QVERIFY(dynamic_cast<Code93Barcode *>(barcode.get()));
    barcode->setData(content);
    const TestSupport::Decoded decoded =
        TestSupport::decode(TestSupport::enlarged(*barcode), ZXing::BarcodeFormat::Code93);
    QVERIFY2(decoded.valid, qPrintable(decoded.error));
    QCOMPARE(decoded.format, ZXing::BarcodeFormat::Code93);
    // The described forms are compared first, so that a mismatch is reported in that form before
    // the raw bytes are compared.
    QCOMPARE(TestSupport::describe(decoded.bytes), TestSupport::describe(expected));
    QCOMPARE(decoded.bytes, expected);
}

QTEST_GUILESS_MAIN(TestCode93Barcode)
#include "tst_code93barcode.moc"
