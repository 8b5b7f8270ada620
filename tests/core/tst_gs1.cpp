// SPDX-License-Identifier: BSD-3-Clause
#include "gs1_p.h"
#include "gs1aitable_p.h"

#include <QtTest>

using namespace Linvar;

// The GS1 parser: element strings with FNC1 (GS) only after elements of no predefined length,
// and a reason for every content that is no valid GS1 content.
class TestGs1 : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot whose name does not end in _data once for each row of the
    // function with the same name plus _data. A row here gives content with its AIs in parentheses
    // and the exact bytes wanted: the parentheses go, the digits of the AI stay, and \x1D stands
    // where FNC1 is due.
    void elementString_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("GTIN") << "(01)09501101530003" << QByteArray("0109501101530003");
        // The batch (10) gets a separator because another element follows it; the GTIN before it
        // gets none, and neither does the date at the end. The literal is split after \x1D because
        // a C++ hex escape takes in every hex digit behind it, so "\x1D17" would not be GS
        // followed by 17.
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
        // A value that is three digits long still needs its separator here. What counts is whether
        // the prefix is in the table of predefined lengths, not whether the value could vary.
        QTest::newRow("422 is fixed yet separated") << "(422)276(10)A"
                                                    << QByteArray("422276\x1D"
                                                                  "10A");
        // Parentheses are missing from this value because they need an escape, which has a row of
        // its own below.
        QTest::newRow("character set 82 punctuation")
            << "(21)!\"%&'*+,-./:;<=>?_" << QByteArray("21!\"%&'*+,-./:;<=>?_");
        QTest::newRow("company internal 91 to 99") << "(91)a(99)b"
                                                   << QByteArray("91a\x1D"
                                                                 "99b");
        // The content holds one backslash, before the opening parenthesis. It is dropped from the
        // output, and the closing parenthesis inside the value needs no escape.
        QTest::newRow("escaped parenthesis in a value") << "(10)A\\(B)C(21)1"
                                                        << QByteArray("10A(B)C\x1D"
                                                                      "211");
        // Thirteen digits ending in a check digit, then an optional serial. With the serial
        // present and another element behind it, the separator is due; the next row leaves the
        // serial out.
        QTest::newRow("GDTI 253 with serial") << "(253)9501101530003ABC(10)X"
                                              << QByteArray("2539501101530003ABC\x1D"
                                                            "10X");
        QTest::newRow("GDTI 253 without serial") << "(253)9501101530003" << QByteArray("2539501101530003");
        QTest::newRow("GRAI 8003") << "(8003)09501101530003SER-1" << QByteArray("800309501101530003SER-1");
        // The value is the currency code 978 followed by the amount 12345. The amount varies in
        // length, so the GTIN comes after a separator.
        QTest::newRow("amount with currency 3932") << "(3932)97812345(01)09501101530003"
                                                   << QByteArray("393297812345\x1D"
                                                                 "0109501101530003");
        QTest::newRow("first freeze date 7006") << "(7006)240229" << QByteArray("7006240229");
        QTest::newRow("harvest dates 7007") << "(7007)240101240131" << QByteArray("7007240101240131");
        QTest::newRow("235: prefix 23 listed, value variable") << "(235)X1(17)251231"
                                                               << QByteArray("235X1\x1D"
                                                                             "17251231");
        // Day 00 is accepted for this AI and passed on unchanged, not turned into the last day of
        // the month. AI 7006 refuses the same day in refused_data().
        QTest::newRow("best before, day 00") << "(15)250200(10)A"
                                             << QByteArray("15250200"
                                                           "10A");
        QTest::newRow("temperature below zero 4330") << "(4330)000250-" << QByteArray("4330000250-");
        QTest::newRow("production date and time 8008") << "(8008)25123123" << QByteArray("800825123123");
        // The 18 digits are the GTIN 09501101530003, piece 02 and total 03.
        QTest::newRow("piece 2 of 3, 8006") << "(8006)095011015300030203" << QByteArray("8006095011015300030203");
        QTest::newRow("character set 39, 8010") << "(8010)AB-12/#" << QByteArray("8010AB-12/#");
        QTest::newRow("coupon discount 3943") << "(3943)0050" << QByteArray("39430050");
        QTest::newRow("birth sequence 7258") << "(7258)1/2" << QByteArray("72581/2");
    }

    // The error is checked before the bytes, so that a row refused by mistake reports the parser's
    // own reason instead of a mere difference in bytes.
    void elementString()
    {
        QFETCH(QString, content);
        QFETCH(QByteArray, expected);
        const Gs1::Parsed parsed = Gs1::parse(content);
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        QCOMPARE(parsed.elementString, expected);
    }

    // The reason is a part of the message to be found in it, not always the whole. Rows that give
    // the full sentence also pin its wording and the numbers in it.
    void refused_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << ""
                               << "needs at least one AI";
        // Positions in messages count from 1, so the first character is at position 1.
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
        // From the right, the digits of 0950110153000 weigh 3, 1, 3 and so on, which sums to 47.
        // Three more reach 50, so the check digit is 3.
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
        // A separator inside the content is refused like any other character outside the set, so a
        // batch value cannot bring its own GS into the element string.
        QTest::newRow("GS typed in") << "(10)A\x1D"
                                     << "U+001d";
        // Without a backslash the second parenthesis opens a new AI. It is the sixth character,
        // after the four of "(10)" and the A.
        QTest::newRow("unescaped parenthesis") << "(10)A(B"
                                               << "The AI at position 6 has no closing parenthesis.";
        // A backslash with no parenthesis behind it is taken as a character of the value, and the
        // set does not have it.
        QTest::newRow("backslash outside an escape") << "(10)A\\B"
                                                     << "U+005c";
        // The repeat is found although another element stands between the two.
        QTest::newRow("repeated AI") << "(10)A(21)B(10)A"
                                     << "AI (10) appears more than once.";
        QTest::newRow("3106: decimal point beyond 5") << "(3106)001250"
                                                      << "(3106) is no GS1 application identifier";
        QTest::newRow("3380: no such measure") << "(3380)001250"
                                               << "(3380) is no GS1";
        QTest::newRow("3944: coupon discounts end at 3943") << "(3944)0050"
                                                            << "(3944) is no GS1";
        QTest::newRow("7041: not assigned") << "(7041)A"
                                            << "(7041) is no GS1";
        // All that stands between the parentheses is looked up as one AI; that it begins with the
        // known 01 does not help.
        QTest::newRow("five digits") << "(01234)5"
                                     << "(01234) is no GS1";
        QTest::newRow("month 13")
            << "(17)991399"
            << "AI (17) takes a date YYMMDD (DD 00 for the month's last day) there; 991399 is none.";
        QTest::newRow("30 February") << "(11)240230"
                                     << "240230 is none";
        // The year counts in the date check: 240229 passes for AI 7006 in elementString_data(),
        // while 2025 has no such day.
        QTest::newRow("29 February of 2025") << "(17)250229"
                                             << "250229 is none";
        // The message leaves out the hint about DD 00 that AI 17 gets, since 7006 does not take
        // that day.
        QTest::newRow("day 00 where not allowed") << "(7006)250100"
                                                  << "AI (7006) takes a date YYMMDD there; 250100 is none.";
        // Date, hour and minute are checked as one part, so the message quotes all ten digits and
        // not just the hour.
        QTest::newRow("hour 24") << "(7003)2512312400"
                                 << "2512312400 is none";
        // Each of the two dates is checked by itself: 240101 passes, and only 241301, with month
        // 13, is quoted.
        QTest::newRow("second harvest date") << "(7007)240101241301"
                                             << "241301 is none";
        QTest::newRow("harvest dates 9 long") << "(7007)240101241"
                                              << "AI (7007) takes 6 or 12 characters, not 9.";
        // The check digit covers the first 13 characters only, so the serial ABC does not appear
        // in the message.
        QTest::newRow("GDTI check digit") << "(253)9501101530004ABC"
                                          << "The check digit of AI (253) 950110153000 is 3, not 4.";
        QTest::newRow("piece beyond total")
            << "(8006)095011015300030302"
            << "takes a piece number from 01 to the total count; 0302 is none";
        QTest::newRow("yes or no") << "(4321)2"
                                   << "AI (4321) takes 0 or 1, not 2.";
        QTest::newRow("lower case in set 39") << "(8010)ab"
                                              << "AI (8010) cannot hold the character U+0061.";
        QTest::newRow("sign other than minus") << "(4330)000250+"
                                               << "AI (4330) takes '-' there, not '+'.";
        QTest::newRow("currency code letters") << "(3932)EUR12"
                                               << "AI (3932) takes digits only, not 'E'.";
    }

    // Both results are checked: a refusal must give its reason and must leave the element string
    // empty, so that no caller can encode the part that was parsed before the error.
    void refused()
    {
        QFETCH(QString, content);
        QFETCH(QString, reason);
        const Gs1::Parsed parsed = Gs1::parse(content);
        QVERIFY(parsed.elementString.isEmpty());
        QVERIFY2(parsed.error.contains(reason), qPrintable(parsed.error));
    }

    // The AI table, checked against itself: every pattern and format well-formed, no AI in two
    // entries, and each element string of a predefined length as long as the table of those
    // lengths says, so that leaving FNC1 out never joins two elements.
    void aiTable_isConsistent()
    {
        // A pattern is made of digits and of ranges in brackets, each standing for one digit. The
        // expansion below reads fixed offsets inside a bracket and relies on this check having
        // passed.
        static const QRegularExpression pattern(QStringLiteral("^(\\d|\\[\\d-\\d\\])+$"));
        // A format is one or more components with single spaces between them. Each has a letter,
        // an exact length or ".." with a maximum, and may have a leading '?' and a check letter
        // after a colon.
        static const QRegularExpression format(
            QStringLiteral("^\\??[NXYZ](\\d+|\\.\\.\\d+)(:[czdDTHEtmbp/-])?( "
                           "\\??[NXYZ](\\d+|\\.\\.\\d+)(:[czdDTHEtmbp/-])?)*$"));
        QHash<QString, QString> owner; // every AI the patterns stand for, and its pattern
        for (const Gs1::AiEntry &entry : Gs1::AiTable) {
            const QString ai = QLatin1String(entry.ai);
            QVERIFY2(pattern.match(ai).hasMatch(), entry.ai);
            QVERIFY2(format.match(QLatin1String(entry.format)).hasMatch(), entry.format);
            // Starts with one empty string, not an empty list, since each step extends the strings
            // already there. A pattern 9[1-9] goes from "" to "9" and then to the nine AIs 91 to
            // 99.
            QStringList expanded{QString()};
            for (int i = 0; i < ai.size(); ++i) {
                QStringList next;
                const bool range = ai.at(i) == QLatin1Char('[');
                // For a range, i is at the bracket, the first digit at i + 1, the hyphen at i + 2
                // and the last digit at i + 3. A plain digit is a range from itself to itself.
                const char from = range ? ai.at(i + 1).toLatin1() : ai.at(i).toLatin1();
                const char to = range ? ai.at(i + 3).toLatin1() : from;
                for (const QString &prefix : expanded) {
                    for (char digit = from; digit <= to; ++digit)
                        next << prefix + QLatin1Char(digit);
                }
                expanded = next;
                // A range takes five characters; four are skipped here and the loop's own
                // increment takes the fifth.
                i += range ? 4 : 0;
            }
            for (const QString &one : expanded) {
                QVERIFY2(one.size() >= 2 && one.size() <= 4, qPrintable(one));
                // Two patterns may overlap without being equal, so duplicates are looked for among
                // the expanded AIs. The message names the pattern that had the AI first.
                QVERIFY2(!owner.contains(one), qPrintable(one + QLatin1String(" in ") + owner.value(one)));
                owner.insert(one, ai);
                QVERIFY(Gs1::isKnownAi(one));
            }
        }
        // 3106 lies just past the last decimal position of its measure, and "0" begins several AIs
        // without being one.
        QVERIFY(!Gs1::isKnownAi(QStringLiteral("3106")));
        QVERIFY(!Gs1::isKnownAi(QStringLiteral("0")));

        // A predefined length is that of every element string of a fixed length with its prefix.
        for (const Gs1::PredefinedLength &entry : Gs1::PredefinedLengths) {
            int fixed = 0;
            for (auto it = owner.cbegin(); it != owner.cend(); ++it) {
                if (!it.key().startsWith(QLatin1String(entry.prefix)))
                    continue;
                // The map holds the pattern, not the entry, so the entry is found again by its
                // pattern. It is there for every AI in the map, as both come from the same table.
                const Gs1::AiEntry *ai = nullptr;
                for (const Gs1::AiEntry &candidate : Gs1::AiTable) {
                    if (QLatin1String(candidate.ai) == it.value())
                        ai = &candidate;
                }
                QVERIFY(ai);
                const QString form = QLatin1String(ai->format);
                // An open length or an optional component means that the element has no single
                // length to compare.
                if (form.contains(QLatin1String("..")) || form.contains(QLatin1Char('?')))
                    continue;
                ++fixed;
                // Reads the number out of the format: N14 with or without a check letter gives
                // "14" once the colon part and the letter N are cut off.
                const int valueLength = form.section(QLatin1Char(':'), 0, 0).mid(1).toInt();
                // The predefined length includes the digits of the AI: 3103 has 4 and its value 6,
                // which makes the 10 listed for prefix 31.
                QCOMPARE(it.key().size() + valueLength, entry.length);
            }
            // A length of 0 says that elements with this prefix need a separator, so no AI of
            // fixed length may have it. The reverse is not asked: 04 and 19 have a length but no
            // AI.
            if (entry.length == 0)
                QCOMPARE(fixed, 0);
        }
    }

    // What a reader learns from an element string's first two digits, from the two tables:
    // AIs of two, three and four digits, a range in the second digit, prefixes the table of
    // predefined lengths reserves without an AI, and prefixes no AI has.
    void aiPrefixes_data()
    {
        // A row's aiDigits is 0 where no AI begins with the prefix, and fixedLength is 0 where the
        // element ends at a separator or at the end of the string.
        QTest::addColumn<int>("prefix");
        QTest::addColumn<int>("aiDigits");
        QTest::addColumn<int>("fixedLength");
        QTest::newRow("00 SSCC") << 0 << 2 << 20;
        QTest::newRow("04 reserved, fixed") << 4 << 2 << 18;
        QTest::newRow("10 batch") << 10 << 2 << 0;
        QTest::newRow("17 date") << 17 << 2 << 8;
        QTest::newRow("19 reserved, fixed") << 19 << 2 << 8;
        QTest::newRow("23 listed without a length") << 23 << 3 << 0;
        QTest::newRow("26 no AI") << 26 << 0 << 0;
        QTest::newRow("31 measures") << 31 << 4 << 10;
        QTest::newRow("39 amounts") << 39 << 4 << 0;
        // Three digits of AI and the 13 of a GLN make 16.
        QTest::newRow("41 GLNs") << 41 << 3 << 16;
        QTest::newRow("71 three digits among fours") << 71 << 3 << 0;
        QTest::newRow("55 no AI") << 55 << 0 << 0;
        QTest::newRow("90") << 90 << 2 << 0;
        QTest::newRow("91, range") << 91 << 2 << 0;
        QTest::newRow("99, range") << 99 << 2 << 0;
    }

    void aiPrefixes()
    {
        QFETCH(int, prefix);
        QFETCH(int, aiDigits);
        QFETCH(int, fixedLength);
        // The table is indexed by the number the two digits form, so "04" is row 4.
        QCOMPARE(Gs1::AiPrefixes.rows[prefix].aiDigits, aiDigits);
        QCOMPARE(Gs1::AiPrefixes.rows[prefix].fixedLength, fixedLength);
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

    // The last digit is cut off, computed again from the rest and compared as a number. For
    // 9638507 the weighted sum is 86, which leaves 4 to the next ten. For 978316148410 it is
    // exactly 100, where the result must be 0 and not 10.
    void checkDigit()
    {
        QFETCH(QString, number);
        QCOMPARE(Gs1::checkDigit(number.chopped(1)), number.back().unicode() - '0');
    }
};

QTEST_GUILESS_MAIN(TestGs1)
#include "tst_gs1.moc"
