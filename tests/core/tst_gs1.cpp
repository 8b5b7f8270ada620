// SPDX-License-Identifier: BSD-3-Clause
#include "gs1_p.h"

#include <QtTest>

using namespace Linvar;

// The GS1 parser: element strings with FNC1 (GS) only after elements of no predefined length,
// and a reason for every content that is no valid GS1 content.
class TestGs1 : public QObject
{
    Q_OBJECT

private slots:
    void elementString_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("GTIN") << "(01)09501101530003" << QByteArray("0109501101530003");
        QTest::newRow("GTIN, batch, expiry: fixed then variable then fixed")
            << "(01)09501101530003(10)AB-123(17)251231"
            << QByteArray("0109501101530003"
                          "10AB-123\x1D"
                          "17251231");
        QTest::newRow("variable last: no separator after it") << "(17)251231(10)ABC" << QByteArray("1725123110ABC");
        QTest::newRow("two variable") << "(21)12345(10)X"
                                      << QByteArray("2112345\x1D"
                                                    "10X");
        QTest::newRow("SSCC") << "(00)106141411234567897" << QByteArray("00106141411234567897");
        QTest::newRow("net weight 3103") << "(3103)001250(01)09501101530003"
                                         << QByteArray("3103001250"
                                                       "0109501101530003");
        QTest::newRow("ship to GLN 410") << "(410)9501101530003(90)x"
                                         << QByteArray("4109501101530003"
                                                       "90x");
        QTest::newRow("422 is fixed yet separated") << "(422)276(10)A"
                                                    << QByteArray("422276\x1D"
                                                                  "10A");
        QTest::newRow("character set 82 punctuation")
            << "(21)!\"%&'*+,-./:;<=>?_" << QByteArray("21!\"%&'*+,-./:;<=>?_");
        QTest::newRow("company internal 91 to 99") << "(91)a(99)b"
                                                   << QByteArray("91a\x1D"
                                                                 "99b");
    }

    void elementString()
    {
        QFETCH(QString, content);
        QFETCH(QByteArray, expected);
        const Gs1::Parsed parsed = Gs1::parse(content);
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QCOMPARE(parsed.elementString, expected);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << ""
                               << "needs at least one AI";
        QTest::newRow("no parentheses") << "0109501101530003"
                                        << "found '0' at position 1";
        QTest::newRow("unclosed") << "(01"
                                  << "no closing parenthesis";
        QTest::newRow("unknown AI") << "(05)123"
                                    << "(05) is no GS1 application identifier";
        QTest::newRow("empty AI") << "()123"
                                  << "() is no GS1";
        QTest::newRow("GTIN too short") << "(01)0950110153000"
                                        << "AI (01) takes 14 characters, not 13.";
        QTest::newRow("GTIN check digit") << "(01)09501101530004"
                                          << "The check digit of AI (01) 0950110153000 is 3, not 4.";
        QTest::newRow("SSCC check digit") << "(00)106141411234567890"
                                          << "is 7, not 0";
        QTest::newRow("GLN check digit") << "(414)9501101530004"
                                         << "is 3, not 4";
        QTest::newRow("letter in numeric") << "(17)25123A"
                                           << "AI (17) takes digits only, not 'A'.";
        QTest::newRow("batch too long") << "(10)123456789012345678901"
                                        << "AI (10) takes 1 to 20 characters, not 21.";
        QTest::newRow("empty value") << "(10)(01)09501101530003"
                                     << "not 0";
        QTest::newRow("space") << "(10)A B"
                               << "AI (10) cannot hold the character U+0020.";
        QTest::newRow("non-ASCII") << QString::fromUtf8("(10)Ä") << "U+00c4";
        QTest::newRow("GS typed in") << "(10)A\x1D"
                                     << "U+001d";
    }

    void refused()
    {
        QFETCH(QString, content);
        QFETCH(QString, reason);
        const Gs1::Parsed parsed = Gs1::parse(content);
        QVERIFY(parsed.elementString.isEmpty());
        QVERIFY2(parsed.error.contains(reason), qPrintable(parsed.error));
    }

    // Published numbers with their check digits, the last digit of each.
    void checkDigit_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("GTIN-13") << "4006381333931";
        QTest::newRow("GTIN-14") << "09501101530003";
        QTest::newRow("SSCC") << "106141411234567897";
        QTest::newRow("GTIN-8") << "96385074";
        QTest::newRow("UPC-A") << "036000291452";
        // Book numbers (ISBN-13, a GTIN-13) whose check digits are 0, 8 and 9.
        QTest::newRow("ISBN 978-3-16-148410-0") << "9783161484100";
        QTest::newRow("ISBN 978-0-262-03384-8") << "9780262033848";
        QTest::newRow("ISBN 978-1-449-35573-9") << "9781449355739";
    }

    void checkDigit()
    {
        QFETCH(QString, number);
        QCOMPARE(Gs1::checkDigit(number.chopped(1)), number.back().unicode() - '0');
    }
};

QTEST_GUILESS_MAIN(TestGs1)
#include "tst_gs1.moc"
