// SPDX-License-Identifier: BSD-3-Clause
// The tool's strict UTF-8: the well-formed byte sequences of Unicode (its table of them, as
// RFC 3629 gives it too) decode, and everything else is refused at its first bad byte.
#include "cli.h"

#include <QTest>

namespace {

// Runs Cli::decodeUtf8 over byte sequences on both sides of each limit of UTF-8 and checks either
// the text or the reported position of the bad byte. A single table holds both kinds of row, and
// badByte tells the test which outcome to expect.
QString beyondBmp(uint code)
{
    // A QChar holds 16 bits, so a code point from 0x10000 up needs two: 0x10000 becomes D800 DC00.
    return QString(QChar(QChar::highSurrogate(code))) + QChar(QChar::lowSurrogate(code));
}

} // namespace

class TestToolUtf8 : public QObject
{
    Q_OBJECT

private slots:
    void decodeUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("badByte"); // counted from 1; 0 when the bytes are UTF-8
        const auto ok = [](const char *name, const QByteArray &bytes, const QString &text) {
            QTest::newRow(name) << bytes << text << 0;
        };
        const auto bad = [](const char *name, const QByteArray &bytes, int at) {
            QTest::newRow(name) << bytes << QString() << at;
        };
        ok("ASCII", "plain", QStringLiteral("plain"));
        // The explicit length keeps the bytes from the NUL on; a plain literal would end there.
        ok("NUL and what follows it", QByteArray("a\0b", 3),
           QString(QLatin1Char('a')) + QChar(0) + QLatin1Char('b'));
        ok("empty", QByteArray(), QString());
        // The edges of each row of the table.
        ok("two bytes, first", "\xc2\x80", QString(QChar(0x80)));
        ok("two bytes, last", "\xdf\xbf", QString(QChar(0x7ff)));
        ok("three bytes after E0, first", "\xe0\xa0\x80", QString(QChar(0x800)));
        ok("below the surrogates", "\xed\x9f\xbf", QString(QChar(0xd7ff)));
        ok("above the surrogates", "\xee\x80\x80", QString(QChar(0xe000)));
        ok("three bytes, last", "\xef\xbf\xbf", QString(QChar(0xffff)));
        ok("four bytes after F0, first", "\xf0\x90\x80\x80", beyondBmp(0x10000));
        ok("four bytes, last", "\xf4\x8f\xbf\xbf", beyondBmp(0x10ffff));
        bad("overlong two bytes, C0", "x\xc0\xaf", 2);
        bad("overlong two bytes, C1", "\xc1\xbf", 1);
        // These bits give 0x7ff, which already fits in two bytes as DF BF.
        bad("overlong three bytes", "ab\xe0\x9f\xbf", 3);
        // Would decode to 0xd800, the first surrogate.
        bad("surrogate", "\xed\xa0\x80", 1);
        bad("overlong four bytes", "\xf0\x8f\xbf\xbf", 1);
        bad("beyond U+10FFFF", "\xf4\x90\x80\x80", 1);
        bad("lead byte F5", "\xf5\x80\x80\x80", 1);
        bad("lone continuation", "a\x80", 2);
        // The fault shows at the third byte, but the position reported is that of the lead byte.
        bad("third byte no continuation", "\xe2\x82\x41", 1);
        bad("fourth byte no continuation", "\xf0\x90\x80\x41", 1);
        bad("cut short at the end", "ok\xe2\x82", 3);
        // Positions count bytes, not characters: FF is the second character but the third byte.
        bad("after a good character", "\xc3\xa9\xff", 3);
    }

    void decodeUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, badByte);
        // Preset so that a successful call has to clear the error, not just leave it alone.
        QString error = QStringLiteral("left over");
        const QString decoded = Cli::decodeUtf8(bytes, &error);
        if (badByte == 0) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // A null string means refusal, so even empty input must give an empty string that is
            // not null. QCOMPARE alone would treat the two as equal.
            QVERIFY(!decoded.isNull());
            QCOMPARE(decoded, text);
        } else {
            QVERIFY(decoded.isNull());
            // For "x\xc0\xaf" this expects "byte 2 (0xc0)". The uchar cast keeps a signed char
            // from widening to 0xffffffc0.
            QCOMPARE(error,
                     QStringLiteral("byte %1 (0x%2) is no part of a UTF-8 character")
                         .arg(badByte)
                         .arg(uint(uchar(bytes.at(badByte - 1))), 2, 16, QLatin1Char('0')));
        }
    }
};

QTEST_GUILESS_MAIN(TestToolUtf8)
#include "tst_toolutf8.moc"
