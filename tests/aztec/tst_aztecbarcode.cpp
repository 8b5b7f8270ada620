// SPDX-License-Identifier: BSD-3-Clause
#include "aztecbarcode.h"
#include "barcodefactory.h"
#include "decoder.h"
#include "stuffing_p.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <sys/resource.h>

using namespace Linvar;

namespace {

// Rows of 'X' (dark) and '.' (light), top row first.
QStringList moduleMap(const QImage &image, QRgb dark)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x)
            row += image.pixel(x, y) == dark ? QLatin1Char('X') : QLatin1Char('.');
        rows.append(row);
    }
    return rows;
}

// Compares row by row so that a failure names the first wrong row.
void compareMaps(const QStringList &actual, const QStringList &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int row = 0; row < expected.size(); ++row)
        QVERIFY2(actual.at(row) == expected.at(row),
                 qPrintable(
                     QStringLiteral("row %1: %2, expected %3").arg(row + 1).arg(actual.at(row), expected.at(row))));
}

QImage symbolOf(const QByteArray &content)
{
    AztecBarcode aztec;
    aztec.setData(content);
    return aztec.toImage(aztec.trueMinimumSize());
}

QImage symbolOf(const QString &content)
{
    AztecBarcode aztec;
    aztec.setData(content);
    return aztec.toImage(aztec.trueMinimumSize());
}

// The painting and cropping members, for a table of bad arguments.
enum PaintMember {
    CompactGrid,
    FullGrid,
    CompactData,
    FullData,
    CompactModeMessage,
    FullModeMessage,
    CompactCrop,
    FullCrop
};

// Caps the memory the process may still take by headroom bytes while it lives, so that a
// large allocation fails (and the test with it) instead of passing unseen. The sanitizers
// reserve address space of their own, so under them the cap is not set.
class AllocationLimit
{
public:
    explicit AllocationLimit(rlim_t headroom)
    {
#if !defined(__SANITIZE_ADDRESS__)
        const rlim_t used = dataSegmentSize();
        if (used == 0 || getrlimit(RLIMIT_DATA, &m_previous) != 0) {
            qWarning("the data segment size is unknown: no allocation limit");
            return;
        }
        rlimit limit = m_previous;
        limit.rlim_cur = qMin(used + headroom, m_previous.rlim_max);
        m_set = setrlimit(RLIMIT_DATA, &limit) == 0;
#else
        Q_UNUSED(headroom)
#endif
    }
    ~AllocationLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_DATA, &m_previous);
    }

private:
    // What RLIMIT_DATA counts at present: the data segment and private mappings; 0 if unknown.
    static rlim_t dataSegmentSize()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmData:"))
                return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
        }
        return 0;
    }

    rlimit m_previous{};
    bool m_set = false;
};

} // namespace

class TestAztecBarcode : public QObject
{
    Q_OBJECT

private slots:
    void moduleMapOfHelloWorld()
    {
        const QImage image = symbolOf(QStringLiteral("HELLO WORLD"));
        QCOMPARE(image.format(), QImage::Format_RGB32);
        compareMaps(moduleMap(image, qRgb(0, 0, 0)),
                    {
                        "..XXX...XXXX.XX",
                        ".XX..XXX.X.XXX.",
                        "..XX....X...XX.",
                        "X.XXXXXXXXXXXXX",
                        ".XXX.......XXX.",
                        "X..X.XXXXX.XXXX",
                        ".X.X.X...X.XX.X",
                        "X.XX.X.X.X.X.XX",
                        "X.XX.X...X.X.X.",
                        "XX.X.XXXXX.X.XX",
                        ".X.X.......X.XX",
                        "X..XXXXXXXXXXXX",
                        ".....XX...X..X.",
                        "..XX....X.XX.X.",
                        "...XX.X...X.X.X",
                    });
    }

    // Finder, orientation marks and the two grid lines through the centre, cut to the
    // smallest full symbol.
    void fullGrid()
    {
        AztecBarcode aztec;
        QImage canvas(151, 151, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        aztec.paintFullGrid(&canvas);
        compareMaps(moduleMap(aztec.cropAndScaleFull(&canvas, 1), qRgb(0, 0, 0)),
                    {
                        "...................", ".........X.........", "..XX............X..",
                        "..XXXXXXXXXXXXXXX..", "...X...........X...", "...X.XXXXXXXXX.X...",
                        "...X.X.......X.X...", "...X.X.XXXXX.X.X...", "...X.X.X...X.X.X...",
                        ".X.X.X.X.X.X.X.X.X.", "...X.X.X...X.X.X...", "...X.X.XXXXX.X.X...",
                        "...X.X.......X.X...", "...X.XXXXXXXXX.X...", "...X...........X...",
                        "...XXXXXXXXXXXXXX..", "...................", ".........X.........",
                        "...................",
                    });
    }

    // Away from the core the reference grid lines are dashed, dark on even positions.
    void fullGridLines()
    {
        AztecBarcode aztec;
        QImage canvas(151, 151, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        aztec.paintFullGrid(&canvas);
        const QRgb dark = qRgb(0, 0, 0);
        for (int k : {-64, -48, -32, -16, 0, 16, 32, 48, 64}) {
            for (int t = -74; t <= 74; ++t) {
                if (qMax(qAbs(k), qAbs(t)) <= 7)
                    continue;
                const bool expected = t % 2 == 0;
                QCOMPARE(canvas.pixel(75 + k, 75 + t) == dark, expected);
                QCOMPARE(canvas.pixel(75 + t, 75 + k) == dark, expected);
            }
        }
        QCOMPARE(canvas.pixel(75 + 17, 75 + 1) == dark, false);
        QCOMPARE(canvas.pixel(0, 75) == dark, false);
    }

    // The painting and cropping members leave a canvas they cannot use alone, and a layer
    // count out of range paints nothing and crops to a null image; a warning says why.
    void paintMembers_badArguments_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<int>("canvasSide"); // 0: a null canvas, -1: no canvas at all
        QTest::addColumn<int>("layers");
        QTest::addColumn<QString>("warning");
        const QString layerWarning = QStringLiteral("Aztec layer count out of range: %1 %2");
        const QString canvasWarning = QStringLiteral("not an Aztec canvas of %1 modules: QSize(%2, %2)");
        QTest::newRow("compact data, 0 layers") << int(CompactData) << 27 << 0 << layerWarning.arg(0).arg("compact");
        QTest::newRow("compact data, 5 layers") << int(CompactData) << 27 << 5 << layerWarning.arg(5).arg("compact");
        QTest::newRow("full data, -1 layers") << int(FullData) << 151 << -1 << layerWarning.arg(-1).arg("full");
        QTest::newRow("full data, 33 layers") << int(FullData) << 151 << 33 << layerWarning.arg(33).arg("full");
        QTest::newRow("full data, compact canvas") << int(FullData) << 27 << 1 << canvasWarning.arg(151).arg(27);
        QTest::newRow("compact data, small canvas") << int(CompactData) << 15 << 1 << canvasWarning.arg(27).arg(15);
        QTest::newRow("full grid, compact canvas") << int(FullGrid) << 27 << 1 << canvasWarning.arg(151).arg(27);
        QTest::newRow("compact grid, null canvas") << int(CompactGrid) << 0 << 1 << canvasWarning.arg(27).arg(0);
        QTest::newRow("compact grid, no canvas") << int(CompactGrid) << -1 << 1 << canvasWarning.arg(27).arg(-1);
        QTest::newRow("full mode message, small canvas")
            << int(FullModeMessage) << 31 << 1 << canvasWarning.arg(151).arg(31);
        QTest::newRow("compact mode message, no canvas")
            << int(CompactModeMessage) << -1 << 1 << canvasWarning.arg(27).arg(-1);
        QTest::newRow("compact crop, 5 layers") << int(CompactCrop) << 27 << 5 << layerWarning.arg(5).arg("compact");
        QTest::newRow("full crop, 0 layers") << int(FullCrop) << 151 << 0 << layerWarning.arg(0).arg("full");
        QTest::newRow("full crop, compact canvas") << int(FullCrop) << 27 << 1 << canvasWarning.arg(151).arg(27);
        QTest::newRow("compact crop, null canvas") << int(CompactCrop) << 0 << 1 << canvasWarning.arg(27).arg(0);
        QTest::newRow("full crop, no canvas") << int(FullCrop) << -1 << 1 << canvasWarning.arg(151).arg(-1);
    }
    void paintMembers_badArguments()
    {
        QFETCH(int, member);
        QFETCH(int, canvasSide);
        QFETCH(int, layers);
        QFETCH(QString, warning);
        AztecBarcode aztec;
        QImage canvas = canvasSide > 0 ? QImage(canvasSide, canvasSide, QImage::Format_RGB32) : QImage();
        canvas.fill(Qt::white);
        const QImage before = canvas;
        QImage *target = canvasSide < 0 ? nullptr : &canvas;
        BitVector ones;
        for (int i = 0; i < 20000; ++i)
            ones.appendBit(true);

        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        switch (member) {
        case CompactGrid:
            aztec.paintCompactGrid(target);
            break;
        case FullGrid:
            aztec.paintFullGrid(target);
            break;
        case CompactData:
            aztec.paintCompactData(target, ones, layers);
            break;
        case FullData:
            aztec.paintFullData(target, ones, layers);
            break;
        case CompactModeMessage:
            aztec.paintCompactModeMessage(target, ones);
            break;
        case FullModeMessage:
            aztec.paintFullModeMessage(target, ones);
            break;
        case CompactCrop:
            QVERIFY(aztec.cropAndScaleCompact(target, layers).isNull());
            break;
        case FullCrop:
            QVERIFY(aztec.cropAndScaleFull(target, layers).isNull());
            break;
        }
        QCOMPARE(canvas, before);
    }

    void bitStuffAndPad_badWordSize_data()
    {
        QTest::addColumn<int>("wordSize");
        QTest::newRow("-3") << -3;
        QTest::newRow("0") << 0;
        QTest::newRow("1: no room for data") << 1;
        QTest::newRow("17") << 17;
        QTest::newRow("32") << 32;
    }
    void bitStuffAndPad_badWordSize()
    {
        QFETCH(int, wordSize);
        BitVector bits;
        bits.appendMSB(0x2A5, 10);
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Aztec code word size out of range: %1").arg(wordSize)));
        QCOMPARE(AztecBarcode().bitStuffAndPad(bits, wordSize).size(), 0);
    }

    void imageSize_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("side");
        QTest::newRow("A") << QByteArray("A") << 15;
        QTest::newRow("94 letters") << QByteArray(94, 'A') << 31;
        QTest::newRow("3075 letters") << QByteArray(3075, 'A') << 151;
    }
    void imageSize()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, side);
        const QImage image = symbolOf(content);
        QCOMPARE(image.size(), QSize(side, side));
        QCOMPARE(image.format(), QImage::Format_RGB32);
    }

    // A refusal says why, and is not encoded again for the next request.
    void tooLarge_givesNullImageAndReason()
    {
        AztecBarcode aztec;
        aztec.setData(QByteArray(3076, 'A'));
        QVERIFY(aztec.toImage(QSizeF(1000, 1000)).isNull());
        QCOMPARE(aztec.errorString(),
                 QStringLiteral(
                     "The content needs 15380 bits, more than the 15375 the largest Aztec symbol holds."));
        QCOMPARE(aztec.minimumSize(), QSizeF(-1, -1));

        aztec.setData(QByteArray(3075, 'A'));
        QVERIFY(!aztec.toImage(QSizeF(1000, 1000)).isNull());
        QVERIFY(aztec.errorString().isEmpty());
    }

    // Content that no symbol can hold whatever it is made of is refused on its length alone,
    // before it is converted or encoded: a huge content costs no time and no memory of its size.
    void hugeContent_refusedBeforeEncoding_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("7688 digits") << QVariant(
            QByteArray(7688, '1')) << QStringLiteral("The content of 7688 bytes is too long for the largest Aztec symbol.");
        QTest::newRow("10^6 bytes")
            << QVariant(QByteArray(1000000, '\xFF'))
            << QStringLiteral("The content of 1000000 bytes is too long for the largest Aztec symbol.");
        QTest::newRow("10^7 bytes")
            << QVariant(QByteArray(10000000, '.'))
            << QStringLiteral("The content of 10000000 bytes is too long for the largest Aztec symbol.");
        QTest::newRow("10^7 characters beyond Latin-1")
            << QVariant(QString(10000000, QChar(0x65E5)))
            << QStringLiteral("The content of 10000000 characters is too long for the largest Aztec symbol.");
    }
    void hugeContent_refusedBeforeEncoding()
    {
        QFETCH(QVariant, content);
        QFETCH(QString, reason);
        AztecBarcode aztec;
        TestSupport::setContent(aztec, content);
        {
            // Encoding, or a conversion to UTF-8, would take several times the content's size.
            const AllocationLimit limit(16 * 1024 * 1024);
            QVERIFY(aztec.toImage(QSizeF(1000, 1000)).isNull());
        }
        QCOMPARE(aztec.errorString(), reason);
    }

    // The shortest content refused on its length is one byte more than the most that could
    // fit: 7687 bytes still go through the encoder, which refuses them on their bits.
    void longestContentStillEncoded()
    {
        AztecBarcode aztec;
        aztec.setData(QByteArray(7687, '1'));
        QVERIFY(aztec.toImage(QSizeF(1000, 1000)).isNull());
        QVERIFY(aztec.errorString().contains(QLatin1String("bits")));
    }

    // A stream near the compact 4-layer limit that stuffs to more than 64 words cannot be
    // counted by the compact mode message; it goes into the full 4-layer symbol instead.
    void manyStuffedWords_takeFullSymbol_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("54 x 0xFF") << QByteArray(54, '\xFF');
        QTest::newRow("55 x 0xFF") << QByteArray(55, '\xFF');
        QTest::newRow("55 x 0x00") << QByteArray(55, '\0');
    }
    void manyStuffedWords_takeFullSymbol()
    {
        QFETCH(QByteArray, content);
        const AztecBarcode encoder;
        const BitVector stream = encoder.aztecEncode(content);
        QCOMPARE(Aztec::sizeFor(stream.size()).compact, true);
        QCOMPARE(Aztec::sizeFor(stream.size()).layerCount, 4);
        QVERIFY(encoder.bitStuffAndPad(stream, 8).size() / 8 > Aztec::CompactMaxDataWords);

        AztecBarcode aztec;
        aztec.setData(content);
        const QImage image = TestSupport::enlarged(aztec, 3);
        QCOMPARE(aztec.trueMinimumSize(), QSizeF(31, 31));
        const TestSupport::Decoded decoded = TestSupport::decode(image, ZXing::BarcodeFormat::Aztec);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.bytes, content);
    }

    // 64 stuffed words still fit the compact 4-layer symbol.
    void sixtyFourWords_stayCompact()
    {
        const QByteArray content(53, '\xFF');
        const AztecBarcode encoder;
        QCOMPARE(encoder.bitStuffAndPad(encoder.aztecEncode(content), 8).size() / 8, 64);
        AztecBarcode aztec;
        aztec.setData(content);
        QCOMPARE(aztec.trueMinimumSize(), QSizeF(27, 27));
        const TestSupport::Decoded decoded =
            TestSupport::decode(TestSupport::enlarged(aztec, 3), ZXing::BarcodeFormat::Aztec);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.bytes, content);
    }

    // Latin-1 text is its Latin-1 bytes, with no ECI: the same symbol as those bytes.
    void latin1Text_isItsBytes()
    {
        const QImage image = symbolOf(QStringLiteral("x\u00C4y"));
        QVERIFY(!image.isNull());
        QCOMPARE(image, symbolOf(QByteArray("x\xC4y")));
    }

    // Text beyond Latin-1 goes as UTF-8 behind ECI 26, which the reader takes back to the text.
    void textBeyondLatin1_roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CJK") << QStringLiteral("\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8");
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x9F\x8E\x89");
        QTest::newRow("Latin-1 and beyond") << QStringLiteral("Gr\u00FC\u00DFe, 10 \u20AC, \u65E5\u672C.");
        QTest::newRow("one character beyond") << QStringLiteral("\u0100");
        QTest::newRow("many") << QString(500, QChar(0x4E00));
    }
    void textBeyondLatin1_roundTrip()
    {
        QFETCH(QString, text);
        AztecBarcode aztec;
        aztec.setData(text);
        const QImage image = TestSupport::enlarged(aztec, 3);
        const TestSupport::Decoded decoded = TestSupport::decode(image, ZXing::BarcodeFormat::Aztec);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        // The reader would guess UTF-8 without the designator too; only the ECI makes it sure.
        QVERIFY2(decoded.eci, "no ECI designator in the symbol");
        QCOMPARE(decoded.text, text);
        QCOMPARE(decoded.bytes, text.toUtf8());
    }

    // Opaque colours give the opaque format as always; a translucent or transparent one keeps
    // the alpha of both colours.
    void colours_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("opaque") << QColor(0, 0, 200) << QColor(250, 250, 0) << QImage::Format_RGB32;
        QTest::newRow("translucent foreground")
            << QColor(0, 0, 200, 100) << QColor(250, 250, 0) << QImage::Format_ARGB32;
        QTest::newRow("transparent background")
            << QColor(Qt::black) << QColor(Qt::transparent) << QImage::Format_ARGB32;
        QTest::newRow("both translucent")
            << QColor(10, 20, 30, 40) << QColor(200, 100, 50, 128) << QImage::Format_ARGB32;
    }
    void colours()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(QImage::Format, format);
        AztecBarcode aztec;
        aztec.setData(QStringLiteral("HELLO WORLD"));
        aztec.setForegroundColor(foreground);
        aztec.setBackgroundColor(background);
        const QImage image = aztec.toImage(QSizeF(30, 30));
        QCOMPARE(image.format(), format);
        QCOMPARE(image.size(), QSize(30, 30));
        // The modules are those of the black-on-white symbol, in the colours given.
        const QStringList expected = moduleMap(symbolOf(QStringLiteral("HELLO WORLD")), qRgb(0, 0, 0));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool dark = expected.at(y / 2).at(x / 2) == QLatin1Char('X');
                const QColor pixel = image.pixelColor(x, y);
                QVERIFY2(pixel == (dark ? foreground : background),
                         qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(pixel.name(QColor::HexArgb))));
            }
        }
    }

    void factory()
    {
        const std::unique_ptr<AbstractBarcode> barcode(createBarcode(TypeAztec));
        QVERIFY(dynamic_cast<AztecBarcode *>(barcode.get()));
        QCOMPARE(barcode->dimensions(), AbstractBarcode::DimensionsTwoD);
    }
};

QTEST_GUILESS_MAIN(TestAztecBarcode)
#include "tst_aztecbarcode.moc"
