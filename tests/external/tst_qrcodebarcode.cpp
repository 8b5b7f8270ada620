// SPDX-License-Identifier: BSD-3-Clause
#include "decoder.h"
#include "qrcodebarcode.h"

#include <QtTest>

#include <qrencode.h>

#include <memory>

using namespace Linvar;

namespace {

// The cache image: toImage() at exactly the cache size returns it unchanged.
QImage symbolOf(const QVariant &content, const QColor &foreground = Qt::black, const QColor &background = Qt::white)
{
    // The content must be set before trueMinimumSize() is asked for, as the size depends on it.
    // Content that is refused gives a null image, and two null images compare equal, so callers
    // check for null before they compare symbols.
    QRCodeBarcode barcode;
    barcode.setForegroundColor(foreground);
    barcode.setBackgroundColor(background);
    TestSupport::setContent(barcode, content);
    return barcode.toImage(barcode.trueMinimumSize());
}

QByteArray repeated(char c, int count)
{
    // QByteArray takes the count first and the character second. Both convert silently to each
    // other's type, so swapped arguments would still compile.
    return QByteArray(count, c);
}

} // namespace

// Checks QR symbols in two ways: by reading them back with an independent decoder and by comparing
// images, with each other or with libqrencode's module matrix. Qt Test pairs a slot with the slot
// of the same name ending in _data, runs the latter first and then calls the test once for each
// row. Every test builds its own barcode objects, so rows and tests share no state and can run in
// any order.
class TestQRCodeBarcode : public QObject
{
    Q_OBJECT

private slots:
    // The column names and types must match the QFETCH lines of roundTrip(), which are looked up
    // by name at run time. A mismatch shows only when the test runs, not when it compiles.
    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("eci"); // text beyond ASCII names UTF-8, so that readers need not guess

        const QString accents = QString::fromUtf8("Grüße aus Köln, café");
        const QString cjk = QString::fromUtf8("日本語のテキスト 中文");
        // Both emoji lie beyond U+FFFF, so each is a surrogate pair of two UTF-16 units in the
        // QString and four bytes in UTF-8. A conversion that went unit by unit would break them.
        const QString emoji = QString::fromUtf8("ok \xF0\x9F\x98\x80\xF0\x9F\x8E\x89");
        QTest::newRow("ASCII text") << QVariant(QStringLiteral("Hello, World 123"))
                                    << QByteArray("Hello, World 123") << false;
        QTest::newRow("u umlaut") << QVariant(QString::fromUtf8("ü")) << QByteArray("\xc3\xbc") << true;
        QTest::newRow("Japan") << QVariant(QString::fromUtf8("日本")) << QString::fromUtf8("日本").toUtf8() << true;
        QTest::newRow("emoji alone") << QVariant(QString::fromUtf8("\xF0\x9F\x98\x80"))
                                     << QByteArray("\xF0\x9F\x98\x80") << true;
        QTest::newRow("accents") << QVariant(accents) << accents.toUtf8() << true;
        QTest::newRow("CJK") << QVariant(cjk) << cjk.toUtf8() << true;
        QTest::newRow("emoji") << QVariant(emoji) << emoji.toUtf8() << true;
        QTest::newRow("text trimmed")
            << QVariant(QStringLiteral(" \t hello world\r\n ")) << QByteArray("hello world") << false;
        // The expected literal is split after \xbc because a hex escape takes every hex digit that
        // follows. Unsplit, the "be" of "ber" would be read as part of the escape.
        QTest::newRow("non-ASCII text trimmed") << QVariant(QString::fromUtf8("\n über \t"))
                                                << QByteArray("\xc3\xbc"
                                                              "ber")
                                                << true;
        // The length 5 is given because the QByteArray constructor would otherwise stop at the NUL
        // and expect only "ab".
        QTest::newRow("text holding NUL") << QVariant(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"))
                                          << QByteArray("ab\0cd", 5) << false;
        QTest::newRow("non-ASCII text holding NUL")
            << QVariant(QString::fromUtf8("ä") + QChar(0) + QStringLiteral("b"))
            << QByteArray("\xc3\xa4\0b", 4) << true;
        QTest::newRow("bytes, white space kept")
            << QVariant(QByteArray("  plain\tbytes\n")) << QByteArray("  plain\tbytes\n") << false;
        // These bytes are not valid UTF-8, so they come back intact only if nothing on the way
        // converts them to text and back.
        QTest::newRow("bytes above 127")
            << QVariant(QByteArray("\xe9\xff\x80 x")) << QByteArray("\xe9\xff\x80 x") << false;
        // The same two bytes as in the "u umlaut" row, but handed over as a QByteArray. The ECI
        // follows from the type of the content, not from what its bytes look like.
        QTest::newRow("UTF-8 bytes stay unmarked")
            << QVariant(QByteArray("\xc3\xbc")) << QByteArray("\xc3\xbc") << false;
        QTest::newRow("bytes with control")
            << QVariant(QByteArray("\x01\x02 ctl \x7f")) << QByteArray("\x01\x02 ctl \x7f") << false;
        QTest::newRow("bytes with NUL") << QVariant(QByteArray("\0a\0b\0", 5)) << QByteArray("\0a\0b\0", 5) << false;
    }

    // The bytes are compared for every row, the decoded text only for rows with an ECI. Without
    // one the reader has to guess the character set, so its text would say nothing reliable about
    // the symbol.
    void roundTrip()
    {
        QFETCH(QVariant, content);
        QFETCH(QByteArray, expected);
        QFETCH(bool, eci);
        QRCodeBarcode barcode;
        TestSupport::setContent(barcode, content);
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(barcode), ZXing::BarcodeFormat::QRCode);
        // The check macros return from the test on failure. Testing validity first reports the
        // reader's own error instead of a confusing mismatch of empty bytes.
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(TestSupport::describe(decoded.bytes), TestSupport::describe(expected));
        QCOMPARE(decoded.eci, eci);
        if (eci)
            QCOMPARE(decoded.text, QString::fromUtf8(expected.constData(), expected.size()));
    }

    // Version 40 holds 1663, 2331 and 2953 bytes at Q, M and L; lower-case letters are 8-bit.
    // The ECI of UTF-8 text takes 12 bits, one byte less at each level.
    void levelChosen_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("level"); // empty: no symbol

        QTest::newRow("short text at Q") << QVariant(QStringLiteral("hello")) << "Q";
        // The limits are tested in pairs, the longest content that fits a level and one byte more:
        // 1663 letters stay at Q, 1664 move to M.
        QTest::newRow("longest at Q") << QVariant(QString::fromLatin1(repeated('a', 1663))) << "Q";
        QTest::newRow("just beyond Q") << QVariant(QString::fromLatin1(repeated('a', 1664))) << "M";
        QTest::newRow("longest at M") << QVariant(QString::fromLatin1(repeated('a', 2331))) << "M";
        QTest::newRow("just beyond M") << QVariant(QString::fromLatin1(repeated('a', 2332))) << "L";
        QTest::newRow("longest at L") << QVariant(QString::fromLatin1(repeated('a', 2953))) << "L";
        QTest::newRow("beyond L") << QVariant(QString::fromLatin1(repeated('a', 2954))) << "";
        // libqrencode's own split of mixed text into modes needs more than version 40-L holds;
        // as one 8-bit segment the text fits, as it does for lower-case letters alone.
        const QByteArray mixed = QByteArray("x123456y").repeated(370).left(2953);
        QTest::newRow("mixed text, longest at L") << QVariant(QString::fromLatin1(mixed)) << "L";
        QTest::newRow("mixed bytes, longest at L") << QVariant(mixed) << "L";
        QTest::newRow("mixed text, beyond L") << QVariant(QString::fromLatin1(mixed + 'y')) << "";
        // With its four white-space characters the text has 1667 characters, too many for Q.
        // Getting Q shows that trimming comes before the level is chosen.
        QTest::newRow("trimmed to fit Q")
            << QVariant(QStringLiteral("   ") + QString::fromLatin1(repeated('a', 1663)) + QStringLiteral("\n"))
            << "Q";
        QTest::newRow("white space only, nothing left") << QVariant(QStringLiteral(" \t\n ")) << "";
        QTest::newRow("bytes, longest at Q") << QVariant(repeated('a', 1663)) << "Q";
        QTest::newRow("bytes, just beyond Q") << QVariant(repeated('a', 1664)) << "M";
        QTest::newRow("bytes beyond L") << QVariant(repeated('a', 2954)) << "";
        const QString e = QString::fromUtf8("é"); // two bytes of UTF-8
        // 831 letters make 1662 bytes, and the byte lost to the ECI brings that to 1663, exactly
        // what Q holds. One more letter needs M. The same sum gives 2330 + 1 = 2331 at M and 2952
        // + 1 = 2953 at L.
        QTest::newRow("UTF-8, longest at Q") << QVariant(e.repeated(831)) << "Q";
        QTest::newRow("UTF-8, just beyond Q") << QVariant(e.repeated(831) + QLatin1Char('a')) << "M";
        QTest::newRow("UTF-8, longest at M") << QVariant(e.repeated(1165)) << "M";
        QTest::newRow("UTF-8, just beyond M") << QVariant(e.repeated(1165) + QLatin1Char('a')) << "L";
        QTest::newRow("UTF-8, longest at L") << QVariant(e.repeated(1476)) << "L";
        QTest::newRow("UTF-8, beyond L") << QVariant(e.repeated(1476) + QLatin1Char('a')) << "";
        // A control byte takes the single 8-bit segment, which is never retried at other levels.
        QTest::newRow("control byte, short") << QVariant(QByteArray("\x01short")) << "L";
        // The control byte counts towards the limit: 1 + 2952 = 2953 bytes still fit, 1 + 2953 in
        // the next row do not.
        QTest::newRow("control byte, longest at L") << QVariant(QByteArray("\x01") + repeated('a', 2952)) << "L";
        QTest::newRow("control byte, beyond L") << QVariant(QByteArray("\x01") + repeated('a', 2953)) << "";
    }

    void levelChosen()
    {
        QFETCH(QVariant, content);
        QFETCH(QString, level);
        QRCodeBarcode barcode;
        TestSupport::setContent(barcode, content);
        if (level.isEmpty()) {
            // The size asked for is far larger than any symbol needs, so a null image can only
            // mean that the content was refused, not that the area was too small.
            QVERIFY(barcode.toImage(QSizeF(10000, 10000)).isNull());
            QCOMPARE(barcode.minimumSize(), QSizeF(-1, -1));
            return;
        }
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(barcode, 4), ZXing::BarcodeFormat::QRCode);
        // (The reader needs about four pixels a module to read version 40 reliably.)
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.ecLevel, level);
        // Rebuilds what the symbol should hold: text is trimmed and turned into UTF-8, bytes are
        // taken as they are.
        const QByteArray sent = content.userType() == QMetaType::QString ? content.toString().trimmed().toUtf8()
                                                                         : content.toByteArray();
        // Comparing the lengths first makes lost or added bytes show as two numbers rather than as
        // two long byte strings.
        QCOMPARE(decoded.bytes.size(), sent.size());
        QCOMPARE(decoded.bytes, sent);
    }

    // ASCII text keeps the symbol it always had: the same as its bytes.
    void asciiTextSameAsBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QStringLiteral("LINVAR 0123456789");
        // Only the ends of a text are trimmed, so the tab, space and line feed inside must survive
        // for the two symbols to match.
        QTest::newRow("inner white space") << QStringLiteral("a\tb c\nd");
    }

    void asciiTextSameAsBytes()
    {
        QFETCH(QString, text);
        // The QVariant made from the argument keeps its type, QString here and QByteArray below.
        // That type alone decides which way the content is treated.
        const QImage fromText = symbolOf(text);
        QVERIFY(!fromText.isNull());
        QCOMPARE(symbolOf(text.toUtf8()), fromText);
    }

    // Text beyond ASCII carries the ECI that bytes, which name no character set, do not.
    void nonAsciiTextDiffersFromItsBytes()
    {
        const QString text = QString::fromUtf8("naïve 日本 \xF0\x9F\x98\x80");
        const QImage fromText = symbolOf(text);
        const QImage fromBytes = symbolOf(text.toUtf8());
        QVERIFY(!fromText.isNull() && !fromBytes.isNull());
        QVERIFY(fromText != fromBytes);
        // The images differ, yet both carry the same bytes, so the difference does not come from
        // content that was lost or altered.
        QCOMPARE(TestSupport::decode(fromText).bytes, TestSupport::decode(fromBytes).bytes);
    }

    // Bytes take the single 8-bit segment exactly when they hold a byte that the C library
    // classifies as a control character but not as white space; everything else takes the
    // string call. The two show in the level of a short content: the segment is made at L and
    // never retried, the string call holds it at Q on its first try. Each row's level is read
    // off the C library's classification, byte by byte, not from the generator.
    void controlBytesChoosePath_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("level");
        // The tested byte stands between two letters. Appending it as a char rather than as a C
        // string keeps it even when it is NUL.
        const auto bytes = [](char c) { return QVariant(QByteArray("a") + c + QByteArray("b")); };
        QTest::newRow("0x00 NUL") << bytes('\x00') << "L";
        QTest::newRow("0x01") << bytes('\x01') << "L";
        QTest::newRow("0x07 bell") << bytes('\x07') << "L";
        QTest::newRow("0x08 backspace") << bytes('\x08') << "L";
        QTest::newRow("0x09 tab, white space") << bytes('\x09') << "Q";
        QTest::newRow("0x0A line feed, white space") << bytes('\x0a') << "Q";
        QTest::newRow("0x0D carriage return, white space") << bytes('\x0d') << "Q";
        QTest::newRow("0x0E") << bytes('\x0e') << "L";
        QTest::newRow("0x1B escape") << bytes('\x1b') << "L";
        QTest::newRow("0x1F") << bytes('\x1f') << "L";
        QTest::newRow("0x20 space") << bytes('\x20') << "Q";
        QTest::newRow("0x7E tilde") << bytes('\x7e') << "Q";
        QTest::newRow("0x7F delete") << bytes('\x7f') << "L";
        // How the C library classifies bytes beyond ASCII depends on the locale. This row and the
        // next expect one in which 0x80 and 0xFF are not control characters.
        QTest::newRow("0x80") << bytes('\x80') << "Q";
        QTest::newRow("0xFF") << bytes('\xff') << "Q";
        // Text always takes the string call, but for NUL, at which that call would stop.
        const auto text = [](char16_t c) {
            // The letters on both sides keep the character away from the ends, where trimming
            // could remove it if it counts as white space.
            return QVariant(QStringLiteral("a") + QChar(c) + QStringLiteral("b"));
        };
        QTest::newRow("text U+0000") << text(0x00) << "L";
        QTest::newRow("text U+0008 backspace") << text(0x08) << "Q";
        QTest::newRow("text U+001F") << text(0x1f) << "Q";
        QTest::newRow("text U+007F") << text(0x7f) << "Q";
    }

    void controlBytesChoosePath()
    {
        QFETCH(QVariant, content);
        QFETCH(QString, level);
        QRCodeBarcode barcode;
        TestSupport::setContent(barcode, content);
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(barcode), ZXing::BarcodeFormat::QRCode);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.ecLevel, level);
        // Unlike levelChosen(), this does not trim the text, since every row begins and ends with
        // a letter.
        const QByteArray sent =
            content.userType() == QMetaType::QString ? content.toString().toUtf8() : content.toByteArray();
        QCOMPARE(TestSupport::describe(decoded.bytes), TestSupport::describe(sent));
    }

    // Every refusal says why; content far beyond what a symbol holds is refused before the
    // library copies it.
    void refused_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("reason");
        const QString doesNotFit = QStringLiteral("does not fit in a QR Code symbol");
        QTest::newRow("white space only") << QVariant(QStringLiteral(" \t\n ")) << "nothing but white space";
        // 2954 letters are below the 7089 characters at which content is refused by length alone,
        // so this row gets past that check and fails for want of room in the symbol.
        QTest::newRow("letters beyond L") << QVariant(QString::fromLatin1(repeated('a', 2954))) << doesNotFit;
        QTest::newRow("digits beyond L")
            << QVariant(QString::fromLatin1(repeated('7', 7090))) << "longer than the 7089 characters";
        QTest::newRow("control bytes beyond L")
            << QVariant(QByteArray("\x01") + repeated('a', 2953)) << "longer than the 2953 bytes";
        // 1476 × 2 + 1 = 2953 bytes just pass the length limit, but the ECI needs room too. The
        // refusal is therefore "does not fit" and not "longer than".
        QTest::newRow("UTF-8 one byte beyond L")
            << QVariant(QString::fromUtf8("é").repeated(1476) + QLatin1Char('a')) << doesNotFit;
        QTest::newRow("a million characters")
            << QVariant(QString(1000000, QLatin1Char('7'))) << "longer than the 7089 characters";
        // Without a control byte, bytes meet the same limit of 7089 characters as text. The
        // control bytes and the non-ASCII text below meet the 8-bit limit of 2953 bytes instead.
        QTest::newRow("a million bytes") << QVariant(repeated('7', 1000000)) << "longer than the 7089 characters";
        QTest::newRow("a million control bytes")
            << QVariant(repeated('\x01', 1000000)) << "longer than the 2953 bytes";
        QTest::newRow("a million non-ASCII")
            << QVariant(QString::fromUtf8("ü").repeated(1000000)) << "longer than the 2953 bytes";
        // The length is judged after trimming: 1,000,001 characters shrink to a single "x", which
        // fits. The empty reason marks a row that must be accepted.
        QTest::newRow("a million spaces around one letter")
            << QVariant(QString(500000, QLatin1Char(' ')) + QLatin1Char('x') + QString(500000, QLatin1Char(' ')))
            << "";
    }

    void refused()
    {
        QFETCH(QVariant, content);
        QFETCH(QString, reason);
        QRCodeBarcode barcode;
        TestSupport::setContent(barcode, content);
        if (reason.isEmpty()) { // trimmed to fit
            QVERIFY(!barcode.trueMinimumSize().isEmpty());
            QVERIFY(barcode.errorString().isEmpty());
            return;
        }
        QVERIFY(barcode.toImage(QSizeF(10000, 10000)).isNull());
        QCOMPARE(barcode.minimumSize(), QSizeF(-1, -1));
        // Only a part of the message is compared, so the wording around the reason may change
        // without breaking the rows.
        QVERIFY2(barcode.errorString().contains(reason), qPrintable(barcode.errorString()));
    }

    void whiteSpaceTrimmedFromTextOnly()
    {
        const QImage plain = symbolOf(QStringLiteral("hello"));
        // Without this check the comparison below would also pass if both symbols were null.
        QVERIFY(!plain.isNull());
        QCOMPARE(symbolOf(QStringLiteral("\t hello \r\n")), plain);
        // The spaces around bytes are content, so these seven bytes must give another symbol than
        // the five letters.
        QVERIFY(symbolOf(QByteArray(" hello ")) != plain);
        QCOMPARE(TestSupport::decode(symbolOf(QByteArray(" hello "))).bytes, QByteArray(" hello "));
    }

    // Every pixel against the library's own module matrix: bit 0 of each module byte, a quiet
    // zone of four modules, and the colours stored with their alpha.
    void pixelsFollowLibraryModules_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("navy on yellow") << QColor(0, 0, 128) << QColor(255, 255, 0);
        QTest::newRow("translucent") << QColor(200, 10, 20, 100) << QColor(0, 0, 255, 40);
        // The background is fully transparent but still white underneath, so 0x00FFFFFF is
        // expected. A format with premultiplied alpha would lose the colour and store 0.
        QTest::newRow("translucent on transparent") << QColor(0, 0, 0, 128) << QColor(255, 255, 255, 0);
    }

    void pixelsFollowLibraryModules()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        const QByteArray content("Linvar QR 0123456789");
        // The reference symbol uses automatic version (0), level Q, 8-bit mode as the hint and
        // case-sensitive input (1). The level must be the one the barcode picks for this short
        // text, or the matrices would differ. The unique_ptr frees the symbol even when a check
        // returns early.
        const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
            QRcode_encodeString(content.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1), QRcode_free);
        QVERIFY(code);

        const QImage image = symbolOf(QString::fromLatin1(content), foreground, background);
        const int w = code->width;
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(w + 8, w + 8));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inside = x >= 4 && y >= 4 && x < w + 4 && y < w + 4;
                // The modules are stored row by row without a quiet zone, so pixel (4, 4) is
                // data[0] and pixel (5, 6) is data[2 * w + 1]. Testing inside first keeps the
                // index within the matrix; in the quiet zone it could be negative or land in
                // another row.
                const bool dark = inside && (code->data[(y - 4) * w + (x - 4)] & 1);
                const QRgb expected = dark ? foreground.rgba() : background.rgba();
                if (image.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(image.pixel(x, y), 8, 16)
                                         .arg(expected, 8, 16)));
            }
        }
    }
};

// This main creates a QCoreApplication, which is enough for QImage and QColor, so the test needs
// no display.
QTEST_GUILESS_MAIN(TestQRCodeBarcode)
#include "tst_qrcodebarcode.moc"
