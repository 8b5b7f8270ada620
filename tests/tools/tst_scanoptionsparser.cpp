// SPDX-License-Identifier: BSD-3-Clause
// linvar scan's own option values: the other Qt version's names of the same pixel layouts, and
// the range of --max-results.
#include "scanoptionsparser.h"

#include <QTest>
#if QT_VERSION_MAJOR >= 6
#include <QVideoFrameFormat>
#else
#include <QVideoFrame>
#endif

using Linvar::VideoFrames::PixelFormat;

// Feeds option text to the static functions of ScanOptionsParser and checks the returned bool
// together with what they leave in their out-parameters. Two of the tests are driven by tables: Qt
// Test calls the function whose name ends in _data, then runs its partner once per row, where
// QFETCH reads the columns by name. The preprocessor picks the pixel format rows, because the two
// Qt major versions spell these enumerators differently. No state passes from one test to another.
class TestScanOptionsParser : public QObject
{
    Q_OBJECT

private slots:
    // Qt 5 names its 32-bit formats by the native word (0xAARRGGBB is ARGB32), Qt 6 by the
    // bytes in memory; on a little-endian machine a word's lowest byte comes first. Each name of
    // the other version gives the format with the same bytes in memory.
    void pixelFormat_otherVersionsNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        // The pairs below hold only where a word's lowest byte is stored first, so no row is added
        // on other machines.
        if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
            return;
#if QT_VERSION_MAJOR >= 6
        // Qt 5's words as Qt 6's byte orders.
        QTest::newRow("ARGB32: B G R A") << "ARGB32" << int(QVideoFrameFormat::Format_BGRA8888);
        QTest::newRow("ARGB32_Premultiplied")
            << "ARGB32_Premultiplied" << int(QVideoFrameFormat::Format_BGRA8888_Premultiplied);
        // The word 0xffRRGGBB is stored as BB GG RR ff; the last byte is filler, hence X and not
        // A.
        QTest::newRow("RGB32: B G R X") << "RGB32" << int(QVideoFrameFormat::Format_BGRX8888);
        QTest::newRow("BGRA32: A R G B") << "BGRA32" << int(QVideoFrameFormat::Format_ARGB8888);
        QTest::newRow("BGRA32_Premultiplied")
            << "BGRA32_Premultiplied" << int(QVideoFrameFormat::Format_ARGB8888_Premultiplied);
        // The filler is the lowest byte of 0xBBGGRRff, so it comes first in memory: ff RR GG BB.
        QTest::newRow("BGR32: X R G B") << "BGR32" << int(QVideoFrameFormat::Format_XRGB8888);
        QTest::newRow("ABGR32: R G B A") << "ABGR32" << int(QVideoFrameFormat::Format_RGBA8888);
        QTest::newRow("AYUV444") << "AYUV444" << int(QVideoFrameFormat::Format_AYUV);
        QTest::newRow("AYUV444_Premultiplied")
            << "AYUV444_Premultiplied" << int(QVideoFrameFormat::Format_AYUV_Premultiplied);
        // Accepting foreign names must not cost the running version its own; this gives the same
        // format as BGR32 above.
        QTest::newRow("own name") << "XRGB8888" << int(QVideoFrameFormat::Format_XRGB8888);
        QTest::newRow("any case, spaces around") << " bgr32 " << int(QVideoFrameFormat::Format_XRGB8888);
#else
        // Qt 6's byte orders as Qt 5's words.
        QTest::newRow("BGRA8888: 0xAARRGGBB") << "BGRA8888" << int(QVideoFrame::Format_ARGB32);
        QTest::newRow("BGRA8888_Premultiplied")
            << "BGRA8888_Premultiplied" << int(QVideoFrame::Format_ARGB32_Premultiplied);
        QTest::newRow("BGRX8888: 0xffRRGGBB") << "BGRX8888" << int(QVideoFrame::Format_RGB32);
        // Memory holds AA RR GG BB; read as a little-endian word, that is 0xBBGGRRAA, with alpha
        // lowest.
        QTest::newRow("ARGB8888: 0xBBGGRRAA") << "ARGB8888" << int(QVideoFrame::Format_BGRA32);
        QTest::newRow("ARGB8888_Premultiplied")
            << "ARGB8888_Premultiplied" << int(QVideoFrame::Format_BGRA32_Premultiplied);
        QTest::newRow("XRGB8888: 0xBBGGRRff") << "XRGB8888" << int(QVideoFrame::Format_BGR32);
        QTest::newRow("RGBA8888: 0xAABBGGRR") << "RGBA8888" << int(QVideoFrame::Format_ABGR32);
        QTest::newRow("AYUV") << "AYUV" << int(QVideoFrame::Format_AYUV444);
        QTest::newRow("AYUV_Premultiplied")
            << "AYUV_Premultiplied" << int(QVideoFrame::Format_AYUV444_Premultiplied);
        QTest::newRow("own name") << "BGR32" << int(QVideoFrame::Format_BGR32);
        QTest::newRow("any case, spaces around") << " xrgb8888 " << int(QVideoFrame::Format_BGR32);
#endif
    }

    void pixelFormat_otherVersionsNames()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        // No row expects Format_Invalid, so a parser that returns true without storing a format
        // fails the comparison.
        PixelFormat parsed = PixelFormat::Format_Invalid;
        QString error;
        QVERIFY2(ScanOptionsParser::parsePixelFormat(name, &parsed, &error), qPrintable(error));
        QCOMPARE(int(parsed), format);
        // A name that parses must also be among the names offered to the user. The row with spaces
        // and lower case needs the trimming and the case-insensitive search.
        QVERIFY(ScanOptionsParser::pixelFormatNames().contains(name.trimmed(), Qt::CaseInsensitive));
    }

    void pixelFormat_unknownIsRefused()
    {
        PixelFormat parsed = PixelFormat::Format_Invalid;
        QString error;
        // One digit away from RGB32, so matching by prefix or by likeness would wrongly accept it.
        QVERIFY(!ScanOptionsParser::parsePixelFormat(QStringLiteral("RGB33"), &parsed, &error));
        QVERIFY2(error.startsWith(QLatin1String("unknown pixel format 'RGB33'; known: ")), qPrintable(error));
        // NV12 exists in both Qt versions, so this check of the listed names needs no version
        // switch.
        QVERIFY(error.contains(QLatin1String("NV12")));
    }

    void maxResults_data()
    {
        QTest::addColumn<QString>("text");
        // Zero can mark a refusal because the accepted range starts at 1.
        QTest::addColumn<int>("value"); // 0: refused
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("the most") << "255" << 255;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("one too many") << "256" << 0;
        QTest::newRow("negative") << "-1" << 0;
        // A parser that stops at the first non-digit would take this as 2.
        QTest::newRow("not a number") << "2x" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void maxResults()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        int parsed = -1;
        QString error;
        // One comparison covers both outcomes: 255 expects true, while 0 expects false.
        QCOMPARE(ScanOptionsParser::parseMaxResults(text, &parsed, &error), value != 0);
        if (value != 0)
            QCOMPARE(parsed, value);
        else
            QCOMPARE(error, QStringLiteral("--max-results takes a whole number from 1 to 255"));
    }
};

QTEST_GUILESS_MAIN(TestScanOptionsParser)
#include "tst_scanoptionsparser.moc"
