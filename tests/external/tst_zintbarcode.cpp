// SPDX-License-Identifier: BSD-3-Clause
// The symbologies through libzint, and UPU S10: every output path, the refusals, the options,
// round trips through the zxing-cpp reader and ZBar where they read them, and the postal and
// Pharmacode bars against the tables, weights and check rules their standards print.
#include "barcodefactory.h"
#include "decoder.h"
#include "symbologytable_p.h"
#include "upus10barcode.h"
#include "zintbarcode.h"
#include "zintutil_p.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

using namespace Linvar;

namespace {

std::unique_ptr<AbstractBarcode> make(BarcodeType type)
{
    return std::unique_ptr<AbstractBarcode>(createBarcode(type));
}

// The bars of a postal symbol as the standards write them: F full, A ascender, D descender,
// T tracker, read from a cache image without quiet zone, whose top and bottom rows are in the
// ascender and descender bands. A bar is a dark column.
QString fourStateBars(const QImage &image)
{
    QString out;
    const int top = 0, bottom = image.height() - 1;
    for (int x = 0; x < image.width(); ++x) {
        const bool up = qGray(image.pixel(x, top)) < 128;
        const bool down = qGray(image.pixel(x, bottom)) < 128;
        bool any = false;
        for (int y = top; y <= bottom && !any; ++y)
            any = qGray(image.pixel(x, y)) < 128;
        if (!any)
            continue;
        // A bar is one module wide with a gap after it; a wider one would be two bars.
        out.append(up && down ? QLatin1Char('F')
                       : up   ? QLatin1Char('A')
                       : down ? QLatin1Char('D')
                              : QLatin1Char('T'));
    }
    return out;
}

// The bars of a Mailmark content, read from its image without quiet zone; empty (and a
// failed check) when the content is refused. A module of space follows each bar.
QString mailmarkBars(const QString &content)
{
    ZintBarcode barcode(TypeMailmark);
    barcode.setQuietZone(0);
    barcode.setData(content);
    const QImage image = barcode.toImage(barcode.trueMinimumSize());
    if (image.isNull()) {
        qWarning("%s", qPrintable(barcode.errorString()));
        return QString();
    }
    const QString bars = fourStateBars(image);
    return image.width() == 2 * bars.size() - 1 ? bars : QString();
}

// RM4SCC and KIX: each character is four bars, two with an ascender and two with a descender.
// The standard's table gives the ascenders by the character's row (1 to 6) and the descenders by
// its column, characters running 0-9 then A-Z along the rows.
constexpr const char *HalfPatterns[6] = {"0011", "0101", "0110", "1001", "1010", "1100"};
const QString Rm4sccCharacters = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

QString rm4sccCharacter(int index)
{
    QString bars;
    for (int bar = 0; bar < 4; ++bar) {
        const bool up = HalfPatterns[index / 6][bar] == '1';
        const bool down = HalfPatterns[index % 6][bar] == '1';
        bars.append(up && down ? QLatin1Char('F')
                        : up   ? QLatin1Char('A')
                        : down ? QLatin1Char('D')
                               : QLatin1Char('T'));
    }
    return bars;
}

// The check character: the rows (1 to 6) summed modulo 6, and the columns, 0 standing for 6.
QString rm4sccBars(const QString &content, bool framed)
{
    QString bars = framed ? QStringLiteral("A") : QString();
    int rows = 0, columns = 0;
    for (const QChar c : content) {
        const int index = Rm4sccCharacters.indexOf(c);
        bars += rm4sccCharacter(index);
        rows += index / 6 + 1;
        columns += index % 6 + 1;
    }
    if (framed) {
        const int row = (rows % 6 == 0 ? 6 : rows % 6) - 1;
        const int column = (columns % 6 == 0 ? 6 : columns % 6) - 1;
        bars += rm4sccCharacter(row * 6 + column) + QLatin1Char('F');
    }
    return bars;
}

// The four bar states from digits, as a standard numbers them, in the order F, A, D, T.
QString barsFromStates(const QByteArray &states, const char *order)
{
    QString bars;
    for (const char state : states)
        bars.append(QLatin1Char("FADT"[std::strchr(order, state) - order]));
    return bars;
}

// Australia Post: bars 0 full, 1 ascender, 2 descender, 3 tracker. After the start pair come
// the format control code and the sorting code (and the customer information) as two bars a
// digit, then trackers up to the layout's length; these bars, three at a time, are the symbols
// of GF(64) (x^6 + x + 1) that four Reed-Solomon parity symbols, generator roots α to α^4,
// protect. The stop pair ends it.
QString ausPostBars(const QString &controlCode, const QString &digits, int length)
{
    static const char *const numeric[10] = {"00", "01", "02", "10", "11", "12", "20", "21", "22", "30"};
    QByteArray states;
    for (const QChar c : QString(controlCode + digits))
        states += numeric[c.digitValue()];
    while (states.size() < length - 2 - 12 - 2)
        states += '3';
    int exp[63], log[64] = {};
    for (int i = 0, x = 1; i < 63; ++i) {
        exp[i] = x;
        log[x] = i;
        x = (x << 1) ^ (x & 0x20 ? 0x43 : 0);
    }
    const auto multiply = [&](int a, int b) { return a && b ? exp[(log[a] + log[b]) % 63] : 0; };
    int generator[5] = {1, 0, 0, 0, 0}; // highest power first
    for (int root = 1; root <= 4; ++root) {
        for (int i = root; i > 0; --i)
            generator[i] ^= multiply(generator[i - 1], exp[root]);
    }
    int parity[4] = {};
    for (int i = 0; i < states.size(); i += 3) {
        const int symbol = (states[i] - '0') * 16 + (states[i + 1] - '0') * 4 + (states[i + 2] - '0');
        const int feedback = symbol ^ parity[0];
        for (int j = 0; j < 4; ++j)
            parity[j] = (j < 3 ? parity[j + 1] : 0) ^ multiply(feedback, generator[j + 1]);
    }
    for (const int symbol : parity) {
        for (const int shift : {4, 2, 0})
            states += char('0' + ((symbol >> shift) & 3));
    }
    return barsFromStates("13" + states + "13", "0123");
}

// Japan Post: bars 1 long, 2 upper half, 3 lower half, 4 timing; three a character. The
// postcode and address number are padded with control code 4 to 20 characters, a letter
// taking two (control code 1, 2 or 3 and a digit), and a check character brings the sum of the
// characters' values (digits, "-" 10, control codes 1 to 8 as 11 to 18) to a multiple of 19.
QString japanPostBars(const QString &content)
{
    // 0 to 9, "-", control codes 1 to 8.
    static const char *const characters[19] = {"144", "114", "132", "312", "123", "141", "321",
                                               "213", "231", "411", "414", "324", "342", "234",
                                               "432", "243", "423", "441", "111"};
    QVector<int> values;
    for (const QChar c : content) {
        if (c.isDigit()) {
            values << c.digitValue();
        } else if (c == QLatin1Char('-')) {
            values << 10;
        } else {
            const int letter = c.unicode() - 'A';
            values << 11 + letter / 10 << letter % 10;
        }
    }
    while (values.size() < 20)
        values << 14;
    const int sum = std::accumulate(values.cbegin(), values.cend(), 0);
    values << (19 - sum % 19) % 19;
    QByteArray states = "13";
    for (const int value : values)
        states += characters[value];
    return barsFromStates(states + "31", "1234");
}

// Two-track Pharmacode: the bars, right to left, weigh 1, 3, 9, ... times 1 for a bar in the
// lower track, 2 in the upper and 3 in both.
QString pharmacodeTwoTrackBars(int value)
{
    QString bars;
    while (value > 0) {
        const int weight = value % 3 == 0 ? 3 : value % 3;
        bars.prepend(QLatin1Char(weight == 3 ? 'F' : weight == 2 ? 'A' : 'D'));
        value = (value - weight) / 3;
    }
    return bars;
}

// Pharmacode: the bars, right to left, weigh 1, 2, 4, ... for a narrow bar and twice that for a
// wide one; narrow, wide and space are 1, 3 and 2 modules (0.5, 1.5 and 1 mm).
QString pharmacodeModules(int value)
{
    QString modules;
    while (value > 0) {
        const bool wide = value % 2 == 0;
        modules.prepend(wide ? QStringLiteral("111") : QStringLiteral("1"));
        value = (value - (wide ? 2 : 1)) / 2;
        if (value > 0)
            modules.prepend(QStringLiteral("00"));
    }
    return modules;
}

// The widths of the runs of a linear symbol's first pixel row, bar first, from a cache image
// without quiet zone.
QVector<int> runWidths(const QImage &image)
{
    QVector<int> runs;
    bool dark = true;
    for (int x = 0; x < image.width(); ++x) {
        const bool pixel = qGray(image.pixel(x, 0)) < 128;
        if (runs.isEmpty() || pixel != dark)
            runs.append(0);
        dark = pixel;
        ++runs.last();
    }
    return runs;
}

// The runs as the two-width standards write them, n narrow and w wide, once all narrow runs are
// one width and all wide ones another, at least twice it; empty otherwise.
QString narrowWide(const QVector<int> &runs)
{
    if (runs.isEmpty())
        return QString();
    const int narrow = *std::min_element(runs.cbegin(), runs.cend());
    const int wide = *std::max_element(runs.cbegin(), runs.cend());
    if (wide != narrow && wide < 2 * narrow)
        return QString();
    QString out;
    for (const int run : runs) {
        if (run != narrow && run != wide)
            return QString();
        out.append(run == narrow ? QLatin1Char('n') : QLatin1Char('w'));
    }
    return out;
}

// Code 11: three bars and two spaces a character, 1 marking a wide one, for 0 to 9, "-" and the
// start/stop character; a narrow space between characters. The C check character weighs the
// characters 1 to 10 from the right ("-" counting 10), the K one the characters and C 1 to 9,
// each modulo 11, 10 written as "-".
QString code11Elements(const QString &content)
{
    static const char *const characters[12] = {"00001", "10001", "01001", "11000", "00101", "10100",
                                               "01100", "00011", "10010", "10000", "00100", "00110"};
    QVector<int> values;
    for (const QChar c : content)
        values << (c == QLatin1Char('-') ? 10 : c.digitValue());
    for (const int cycle : {10, 9}) {
        int sum = 0;
        for (int i = 0; i < values.size(); ++i)
            sum += values.at(values.size() - 1 - i) * (i % cycle + 1);
        values << sum % 11;
    }
    values.prepend(11);
    values << 11;
    QString out;
    for (const int value : values) {
        if (!out.isEmpty())
            out.append(QLatin1Char('n'));
        for (const char *w = characters[value]; *w; ++w)
            out.append(*w == '1' ? QLatin1Char('w') : QLatin1Char('n'));
    }
    return out;
}

// MSI Plessey: each digit its four bits, most significant first, a 1 a wide bar and narrow
// space, a 0 a narrow bar and wide space, after a wide bar and narrow space, and before the stop
// character's narrow bar, wide space and narrow bar.
QString msiElements(const QString &digits)
{
    QString out = QStringLiteral("wn");
    for (const QChar c : digits) {
        for (int bit = 3; bit >= 0; --bit)
            out += (c.digitValue() >> bit) & 1 ? QStringLiteral("wn") : QStringLiteral("nw");
    }
    return out + QStringLiteral("nwn");
}

// Whether pixel row y of image is dark from column first to before end.
bool isDarkAcross(const QImage &image, int y, int first, int end)
{
    for (int x = first; x < end; ++x) {
        if (qGray(image.pixel(x, y)) >= 128)
            return false;
    }
    return true;
}

// Whether pixel row y of a stacked symbol's image (no quiet zone) is a binding bar or row
// separator: dark across the middle, from the end of a start character of 11 modules to the
// start of a stop character of 13, where a row of characters always has a space.
bool isSeparator(const QImage &image, int y)
{
    return isDarkAcross(image, y, 11, image.width() - 13);
}

// The bands of a stacked symbol's image (no quiet zone): the first pixel row of each run of
// equal rows, binding bars and row separators left out.
QVector<int> rowBands(const QImage &image)
{
    QVector<int> bands;
    for (int y = 0; y < image.height(); ++y) {
        if ((y == 0 || image.copy(0, y, image.width(), 1) != image.copy(0, y - 1, image.width(), 1))
            && !isSeparator(image, y))
            bands.append(y);
    }
    return bands;
}

// One pixel row of image as a linear symbol three pixels a module, 30 high, for the reader.
QImage rowSymbol(const QImage &image, int y)
{
    return image.copy(0, y, image.width(), 1).scaled(image.width() * 3, 30);
}

// The widths of the runs of a pixel row from x on, first of whichever colour is there.
QVector<int> runsFrom(const QImage &image, int y, int x, int end)
{
    QVector<int> runs;
    for (int i = x; i < end; ++i) {
        if (i == x || (qGray(image.pixel(i, y)) < 128) != (qGray(image.pixel(i - 1, y)) < 128))
            runs.append(0);
        ++runs.last();
    }
    return runs;
}

// A PDF417 codeword's cluster, 0, 3 or 6, from its bar widths; -1 for no codeword (not 4 bars
// and 4 spaces of 1 to 6 modules, 17 in all).
int pdf417Cluster(const QVector<int> &elements)
{
    if (elements.size() != 8 || std::accumulate(elements.cbegin(), elements.cend(), 0) != 17
        || std::any_of(elements.cbegin(), elements.cend(), [](int e) { return e < 1 || e > 6; }))
        return -1;
    const int cluster = (elements[0] - elements[2] + elements[4] - elements[6] + 9) % 9;
    return cluster % 3 == 0 ? cluster : -1;
}

QString randomDigits(QRandomGenerator &random, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out.append(QLatin1Char(char('0' + random.bounded(10))));
    return out;
}

QString randomFrom(QRandomGenerator &random, const QString &alphabet, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out.append(alphabet.at(random.bounded(alphabet.size())));
    return out;
}

int gtinCheckDigit(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += (digits.at(digits.size() - 1 - i).unicode() - '0') * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

} // namespace

class TestZintBarcode : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!isBarcodeTypeAvailable(TypeMicroQRCode))
            QSKIP("built without libzint");
    }

    // Every new type makes a symbol in every output, scaled as its kind says.
    void everyOutput_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        const QList<QPair<BarcodeType, QString>> rows = {
            {TypeMicroQRCode, QStringLiteral("12345")},
            {TypeRMQRCode, QStringLiteral("RMQR 123")},
            {TypeMaxiCode, QStringLiteral("MaxiCode")},
            {TypeDataBar, QStringLiteral("0950110153000")},
            {TypeDataBarStacked, QStringLiteral("0950110153000")},
            {TypeDataBarStackedOmni, QStringLiteral("0950110153000")},
            {TypeDataBarLimited, QStringLiteral("0950110153000")},
            {TypeDataBarExpanded, QStringLiteral("(01)09501101530003(10)AB12")},
            {TypeDataBarExpandedStacked, QStringLiteral("(01)09501101530003(10)ABCDEF123456")},
            {TypeGs1Composite, QStringLiteral("(10)AB12")},
            {TypeMicroPdf417, QStringLiteral("MicroPDF417")},
            {TypeCompactPdf417, QStringLiteral("Compact PDF417")},
            {TypeDotCode, QStringLiteral("DotCode 123")},
            {TypeHanXin, QStringLiteral("Han Xin")},
            {TypeCode16K, QStringLiteral("Code 16K")},
            {TypeCodablockF, QStringLiteral("Codablock-F 1234")},
            {TypeCode11, QStringLiteral("123-45")},
            {TypeMsiPlessey, QStringLiteral("1234567")},
            {TypeTelepen, QStringLiteral("Telepen")},
            {TypeTelepenNumeric, QStringLiteral("123456")},
            {TypePharmacode, QStringLiteral("1234")},
            {TypePharmacodeTwoTrack, QStringLiteral("1234")},
            {TypeHibcCode128, QStringLiteral("A123BJC5D6E71")},
            {TypeHibcCode39, QStringLiteral("A123BJC5D6E71")},
            {TypeHibcDataMatrix, QStringLiteral("A123BJC5D6E71")},
            {TypeHibcQRCode, QStringLiteral("A123BJC5D6E71")},
            {TypeHibcPdf417, QStringLiteral("A123BJC5D6E71")},
            {TypeHibcMicroPdf417, QStringLiteral("A123BJC5D6E71")},
            {TypeHibcCodablockF, QStringLiteral("A123BJC5D6E71")},
            {TypeHibcAztec, QStringLiteral("A123BJC5D6E71")},
            {TypeUspsIntelligentMail, QStringLiteral("01234567094987654321")},
            {TypeRm4scc, QStringLiteral("SN34RD1A")},
            {TypeMailmark, QStringLiteral("11210012341234567AB19XY1A")},
            {TypeAustraliaPost, QStringLiteral("12345678")},
            {TypeKix, QStringLiteral("2500GG30250")},
            {TypeJapanPost, QStringLiteral("15400233-16-4-205")},
            {TypeUpuS10, QStringLiteral("RR123456785CH")},
        };
        for (const auto &row : rows)
            QTest::newRow(qPrintable(barcodeTypeName(row.first))) << int(row.first) << row.second;
    }

    void everyOutput()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        const auto barcode = make(BarcodeType(type));
        QVERIFY(barcode);
        if (type == TypeGs1Composite)
            static_cast<ZintBarcode *>(barcode.get())->setLinearComponent(QStringLiteral("(01)09501101530003"));
        barcode->setData(content);
        const QSizeF module = barcode->trueMinimumSize();
        QVERIFY2(!module.isEmpty(), qPrintable(barcode->errorString()));
        QVERIFY(barcode->errorString().isEmpty());
        if (barcode->dimensions() == AbstractBarcode::DimensionsOneD)
            QCOMPARE(module.height(), 1.0);
        const QImage image = barcode->toImage(barcode->preferredSize(1.0));
        QVERIFY(!image.isNull());
        // The painted symbol has both colours; a vector painting shows the same modules.
        QImage painted(image.size(), QImage::Format_ARGB32);
        painted.fill(Qt::red);
        QPainter painter(&painted);
        barcode->paint(&painter, QRectF(QPointF(0, 0), image.size()));
        painter.end();
        QCOMPARE(painted.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
        const QByteArray svg = barcode->toSvg();
        QVERIFY(svg.startsWith("<?xml") || svg.contains("<svg"));
        QVERIFY(svg.contains("<path"));
    }

    // Linear symbols carry ten modules of quiet on each side: the bars start and end there.
    void quietZones_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::newRow("Code 11") << int(TypeCode11) << QStringLiteral("123-45");
        QTest::newRow("MSI Plessey") << int(TypeMsiPlessey) << QStringLiteral("1234567");
        QTest::newRow("Pharmacode") << int(TypePharmacode) << QStringLiteral("1234");
        QTest::newRow("HIBC Code 39") << int(TypeHibcCode39) << QStringLiteral("A123BJC5D6E71");
        QTest::newRow("UPU S10") << int(TypeUpuS10) << QStringLiteral("RR123456785CH");
    }

    void quietZones()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        const auto barcode = make(BarcodeType(type));
        barcode->setData(content);
        const QImage row = barcode->toImage(barcode->trueMinimumSize());
        QVERIFY(!row.isNull());
        int first = -1, last = -1;
        for (int x = 0; x < row.width(); ++x) {
            if (qGray(row.pixel(x, 0)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        QCOMPARE(first, 10);
        QCOMPARE(row.width() - 1 - last, 10);
    }

    // libzint's reason for a refusal comes back as one sentence naming the symbology.
    void refusals_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("letter in Code 11")
            << int(TypeCode11) << QStringLiteral("12A")
            << QStringLiteral("The content cannot be encoded as Code 11: invalid character");
        QTest::newRow("DataBar wrong check digit")
            << int(TypeDataBar) << QStringLiteral("09501101530004")
            << QStringLiteral("invalid check digit '4', expecting '3'");
        QTest::newRow("DataBar Limited out of range")
            << int(TypeDataBarLimited) << QStringLiteral("2950110153000")
            << QStringLiteral("as GS1 DataBar Limited: input out of range");
        QTest::newRow("DataBar of letters")
            << int(TypeDataBar) << QStringLiteral("ABC") << QStringLiteral("as GS1 DataBar Omnidirectional:");
        QTest::newRow("Expanded without AI") << int(TypeDataBarExpanded) << QStringLiteral("12345")
                                             << QStringLiteral("as GS1 DataBar Expanded:");
        QTest::newRow("Micro QR too long")
            << int(TypeMicroQRCode) << QString(40, QLatin1Char('A')) << QStringLiteral("as Micro QR Code:");
        QTest::newRow("composite without linear") << int(TypeGs1Composite) << QStringLiteral("(10)AB")
                                                  << QStringLiteral("needs its linear component");
        QTest::newRow("Pharmacode too large")
            << int(TypePharmacode) << QStringLiteral("200000") << QStringLiteral("as Pharmacode:");
        QTest::newRow("RM4SCC lower case punctuation")
            << int(TypeRm4scc) << QStringLiteral("AB-12")
            << QStringLiteral("as Royal Mail 4-State Customer Code:");
        QTest::newRow("Australia Post wrong length")
            << int(TypeAustraliaPost) << QStringLiteral("123456789") << QStringLiteral("as Australia Post:");
        QTest::newRow("Australia Post letter in sorting code")
            << int(TypeAustraliaPost) << QStringLiteral("1234567A") << QStringLiteral("digits only");
        QTest::newRow("Japan Post punctuation")
            << int(TypeJapanPost) << QStringLiteral("1000001#") << QStringLiteral("as Japan Post:");
        QTest::newRow("Japan Post letters beyond twenty")
            << int(TypeJapanPost) << QStringLiteral("1000001ABCDEFG") << QStringLiteral("input too long");
        QTest::newRow("Pharmacode Two-Track too small")
            << int(TypePharmacodeTwoTrack) << QStringLiteral("3") << QStringLiteral("(4 to 64570080)");
        QTest::newRow("Pharmacode Two-Track too large")
            << int(TypePharmacodeTwoTrack) << QStringLiteral("64570081") << QStringLiteral("(4 to 64570080)");
        QTest::newRow("Mailmark format 5") << int(TypeMailmark) << QStringLiteral("51210012341234567AB19XY1A")
                                           << QStringLiteral("format (1st character) out of range");
        QTest::newRow("Mailmark class F") << int(TypeMailmark) << QStringLiteral("11F10012341234567AB19XY1A")
                                          << QStringLiteral("class (3rd character) out of range");
        QTest::newRow("Mailmark letter in item ID")
            << int(TypeMailmark) << QStringLiteral("1121001234123456AAB19XY1A") << QStringLiteral("Item ID");
        QTest::newRow("Mailmark between C and L") << int(TypeMailmark) << QStringLiteral("1121001234567AB19XY1A12")
                                                  << QStringLiteral("as Royal Mail Mailmark:");
        QTest::newRow("S10 short") << int(TypeUpuS10) << QStringLiteral("RR12345CH")
                                   << QStringLiteral("has 13 characters, or 12");
        QTest::newRow("S10 long, of letters that grow in upper case")
            << int(TypeUpuS10) << QString(200000, QChar(0xdf)) << QStringLiteral("has 13 characters, or 12");
        QTest::newRow("S10 wrong check digit")
            << int(TypeUpuS10) << QStringLiteral("RR123456784CH") << QStringLiteral("is 5, not 4");
        QTest::newRow("S10 digit for a letter") << int(TypeUpuS10) << QStringLiteral("R1123456785CH")
                                                << QStringLiteral("two letters, eight digits");
    }

    void refusals()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        QFETCH(QString, reason);
        const auto barcode = make(BarcodeType(type));
        barcode->setData(content);
        QVERIFY(barcode->toImage(QSizeF(2000, 2000)).isNull());
        QVERIFY2(barcode->errorString().contains(reason), qPrintable(barcode->errorString()));
        QVERIFY(barcode->errorString().endsWith(QLatin1Char('.')));
        QVERIFY(!barcode->errorString().contains(QLatin1String("Error ")));
    }

    // Random contents read back through the zxing-cpp reader, for each symbology it reads.
    void roundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("readAs");
        QTest::addColumn<QStringList>("contents");
        QTest::addColumn<QStringList>("expected");
        QRandomGenerator random(27);
        const QString alphanumeric = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const auto rows = [&](BarcodeType type, ZXing::BarcodeFormat format, auto content, const char *what = "") {
            QStringList contents, expected;
            for (int i = 0; i < 8; ++i) {
                const QPair<QString, QString> made = content();
                contents << made.first;
                expected << made.second;
            }
            QTest::newRow(qPrintable(barcodeTypeName(type) + QLatin1String(what)))
                << int(type) << int(format) << contents << expected;
        };
        rows(TypeMicroQRCode, ZXing::BarcodeFormat::MicroQRCode, [&] {
            const QString digits = randomDigits(random, 1 + random.bounded(30));
            return qMakePair(digits, digits);
        });
        rows(TypeDataBar, ZXing::BarcodeFormat::DataBar, [&] {
            const QString gtin = randomDigits(random, 13);
            // Read back as its element string, application identifier 01 and the GTIN.
            return qMakePair(gtin, QString(QStringLiteral("01") + gtin + QString::number(gtinCheckDigit(gtin))));
        });
        rows(TypeDataBarExpanded, ZXing::BarcodeFormat::DataBarExpanded, [&] {
            const QString gtin = randomDigits(random, 13);
            const QString batch = randomFrom(random, alphanumeric, 1 + random.bounded(10));
            const QString full = gtin + QString::number(gtinCheckDigit(gtin));
            // Read back as sent: identifiers and data, the last variable-length field unended.
            return qMakePair(QString(QStringLiteral("(01)") + full + QStringLiteral("(10)") + batch),
                             QString(QStringLiteral("01") + full + QStringLiteral("10") + batch));
        });
        // Text beyond ASCII reaches libzint as UTF-8 (ASCII takes a shorter way there).
        const QString latin1 = QStringLiteral("AaZz09 \u00e4\u00f6\u00fc\u00df\u00e9\u00c5\u00f1");
        rows(
            TypeRMQRCode, ZXing::BarcodeFormat::RMQRCode,
            [&] {
                const QString data = randomFrom(random, latin1, 1 + random.bounded(30));
                return qMakePair(data, data);
            },
            ", beyond ASCII");
        rows(
            TypeMaxiCode, ZXing::BarcodeFormat::MaxiCode,
            [&] {
                const QString data = randomFrom(random, latin1, 1 + random.bounded(40));
                return qMakePair(data, data);
            },
            ", beyond ASCII");
        rows(TypeMaxiCode, ZXing::BarcodeFormat::MaxiCode, [&] {
            const QString data = randomFrom(random, alphanumeric, 4 + random.bounded(40));
            return qMakePair(data, data);
        });
        rows(TypeHibcCode128, ZXing::BarcodeFormat::Code128, [&] {
            const QString data = randomFrom(random, alphanumeric, 4 + random.bounded(12));
            return qMakePair(data, QString(QStringLiteral("+") + data));
        });
        rows(TypeHibcDataMatrix, ZXing::BarcodeFormat::DataMatrix, [&] {
            const QString data = randomFrom(random, alphanumeric, 4 + random.bounded(20));
            return qMakePair(data, QString(QStringLiteral("+") + data));
        });
        rows(TypeHibcQRCode, ZXing::BarcodeFormat::QRCode, [&] {
            const QString data = randomFrom(random, alphanumeric, 4 + random.bounded(20));
            return qMakePair(data, QString(QStringLiteral("+") + data));
        });
        // rMQR in the sizes its content picks, at both levels (roundTrip() sets them).
        rows(TypeRMQRCode, ZXing::BarcodeFormat::RMQRCode, [&] {
            const QString data = random.bounded(2) ? randomDigits(random, 1 + random.bounded(120))
                                                   : randomFrom(random, alphanumeric, 1 + random.bounded(60));
            return qMakePair(data, data);
        });
        rows(TypeHibcCode39, ZXing::BarcodeFormat::Code39, [&] {
            const QString data = randomFrom(random, alphanumeric, 4 + random.bounded(12));
            return qMakePair(data, QString(QStringLiteral("+") + data));
        });
        rows(TypeHibcPdf417, ZXing::BarcodeFormat::PDF417, [&] {
            const QString data = randomFrom(random, alphanumeric, 4 + random.bounded(30));
            return qMakePair(data, QString(QStringLiteral("+") + data));
        });
        rows(TypeHibcAztec, ZXing::BarcodeFormat::Aztec, [&] {
            const QString data = randomFrom(random, alphanumeric, 4 + random.bounded(30));
            return qMakePair(data, QString(QStringLiteral("+") + data));
        });
#if ZXING_VERSION_MAJOR >= 3
        const ZXing::BarcodeFormat limited = ZXing::BarcodeFormat::DataBarLtd;
        const ZXing::BarcodeFormat expandedStacked = ZXing::BarcodeFormat::DataBarExpStk;
        const ZXing::BarcodeFormat compactPdf417 = ZXing::BarcodeFormat::CompactPDF417;
#else
        const ZXing::BarcodeFormat limited = ZXing::BarcodeFormat::DataBarLimited;
        const ZXing::BarcodeFormat expandedStacked = ZXing::BarcodeFormat::DataBarExpanded; // one format in 2.x
        const ZXing::BarcodeFormat compactPdf417 = ZXing::BarcodeFormat::PDF417;
#endif
        rows(TypeDataBarLimited, limited, [&] {
            const QString gtin = QString::number(random.bounded(2)) + randomDigits(random, 12);
            return qMakePair(gtin, QString(QStringLiteral("01") + gtin + QString::number(gtinCheckDigit(gtin))));
        });
        rows(TypeDataBarExpandedStacked, expandedStacked, [&] {
            const QString gtin = randomDigits(random, 13);
            const QString batch = randomFrom(random, alphanumeric, 1 + random.bounded(20));
            const QString full = gtin + QString::number(gtinCheckDigit(gtin));
            return qMakePair(QString(QStringLiteral("(01)") + full + QStringLiteral("(10)") + batch),
                             QString(QStringLiteral("01") + full + QStringLiteral("10") + batch));
        });
        rows(TypeCompactPdf417, compactPdf417, [&] {
            const QString data = randomFrom(random, alphanumeric, 1 + random.bounded(80));
            return qMakePair(data, data);
        });
#if ZXING_VERSION_MAJOR >= 3
        // 2.x reads none of these: DataBar Stacked and Stacked Omnidirectional, MicroPDF417 and
        // Telepen.
        const auto gtinRow = [&] {
            const QString gtin = randomDigits(random, 13);
            return qMakePair(gtin, QString(QStringLiteral("01") + gtin + QString::number(gtinCheckDigit(gtin))));
        };
        rows(TypeDataBarStacked, ZXing::BarcodeFormat::DataBarStk, gtinRow);
        rows(TypeDataBarStackedOmni, ZXing::BarcodeFormat::DataBarStkOmni, gtinRow);
        rows(TypeMicroPdf417, ZXing::BarcodeFormat::MicroPDF417, [&] {
            const QString printable = QStringLiteral("abcdefghijklmnopqrstuvwxyz ,.:/-") + alphanumeric;
            const QString data = randomFrom(random, printable, 1 + random.bounded(120));
            return qMakePair(data, data);
        });
        rows(TypeHibcMicroPdf417, ZXing::BarcodeFormat::MicroPDF417, [&] {
            const QString data = randomFrom(random, alphanumeric, 4 + random.bounded(30));
            return qMakePair(data, QString(QStringLiteral("+") + data));
        });
        rows(TypeTelepen, ZXing::BarcodeFormat::Telepen, [&] {
            QString data;
            for (int i = 1 + random.bounded(20); i > 0; --i)
                data.append(QLatin1Char(char(' ' + random.bounded(95))));
            return qMakePair(data, data);
        });
        rows(TypeTelepenNumeric, ZXing::BarcodeFormat::TelepenNumeric, [&] {
            const QString digits = randomDigits(random, 2 * (1 + random.bounded(15)));
            return qMakePair(digits, digits);
        });
#endif
        rows(TypeUpuS10, ZXing::BarcodeFormat::Code128, [&] {
            const QString serial = randomDigits(random, 8);
            const QString id = randomFrom(random, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 2) + serial
                + QString::number(UpuS10Barcode::checkDigit(serial)) + QStringLiteral("GB");
            return qMakePair(id, id);
        });
    }

    void roundTrip()
    {
        QFETCH(int, type);
        QFETCH(int, readAs);
        QFETCH(QStringList, contents);
        QFETCH(QStringList, expected);
        const auto barcode = make(BarcodeType(type));
        for (int i = 0; i < contents.size(); ++i) {
            // The shapes change with the row: rMQR's level, MicroPDF417's columns and the
            // segments in a row of DataBar Expanded Stacked (0: the symbology's own choice).
            if (type == TypeRMQRCode)
                static_cast<ZintBarcode *>(barcode.get())->setErrorCorrection(i % 2 == 0 ? 2 : 4);
            else if (type == TypeMicroPdf417)
                static_cast<ZintBarcode *>(barcode.get())->setColumns(i % 5);
            else if (type == TypeDataBarExpandedStacked)
                static_cast<ZintBarcode *>(barcode.get())->setSegmentsPerRow(2 * (i % 4));
            barcode->setData(contents.at(i));
            // Linear symbols as high as DataBar prints them (33 modules), which zxing-cpp 2.x needs.
            const QSizeF modules = barcode->trueMinimumSize();
            const QImage image = barcode->dimensions() == AbstractBarcode::DimensionsOneD
                ? barcode->toImage(QSizeF(modules.width() * 4, 33 * 4))
                : TestSupport::enlarged(*barcode, 4);
            QVERIFY2(!image.isNull(), qPrintable(contents.at(i) + QLatin1String(": ") + barcode->errorString()));
            const TestSupport::Decoded decoded = TestSupport::decode(image, ZXing::BarcodeFormat(readAs));
            QVERIFY2(decoded.valid, qPrintable(contents.at(i) + QLatin1String(": ") + decoded.error));
            // HIBC's own check character follows the data; the rest must be exact.
            const QVector<int> hibc = {TypeHibcCode128, TypeHibcCode39, TypeHibcDataMatrix,
                                       TypeHibcQRCode,  TypeHibcPdf417, TypeHibcMicroPdf417,
                                       TypeHibcAztec};
            if (hibc.contains(type))
                QCOMPARE(decoded.text.left(decoded.text.size() - 1), expected.at(i));
            else
                QCOMPARE(decoded.text, expected.at(i));
        }
    }

    // The GS1 DataBar symbols ZBar reads, stacked ones included, through its command-line
    // reader: it reads them whichever zxing-cpp the build has.
    void zbarRoundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("contents");
        QTest::addColumn<QStringList>("expected");
        QRandomGenerator random(2700);
        for (const BarcodeType type : {TypeDataBar, TypeDataBarStacked, TypeDataBarStackedOmni, TypeDataBarExpanded}) {
            QStringList contents, expected;
            for (int i = 0; i < 4; ++i) {
                const QString gtin = randomDigits(random, 13);
                const QString full = QStringLiteral("01") + gtin + QString::number(gtinCheckDigit(gtin));
                if (type == TypeDataBarExpanded) {
                    const QString serial = randomDigits(random, 1 + random.bounded(12));
                    contents << QStringLiteral("(%1)%2(21)%3").arg(full.left(2), full.mid(2), serial);
                    expected << full + QStringLiteral("21") + serial;
                } else {
                    contents << gtin;
                    expected << full;
                }
            }
            QTest::newRow(qPrintable(barcodeTypeName(type))) << int(type) << contents << expected;
        }
    }

    void zbarRoundTrip()
    {
        QFETCH(int, type);
        QFETCH(QStringList, contents);
        QFETCH(QStringList, expected);
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbarimg.isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto barcode = make(BarcodeType(type));
        for (int i = 0; i < contents.size(); ++i) {
            barcode->setData(contents.at(i));
            const QSizeF modules = barcode->trueMinimumSize();
            const QImage symbol = barcode->dimensions() == AbstractBarcode::DimensionsOneD
                ? barcode->toImage(QSizeF(modules.width() * 3, 33 * 3))
                : TestSupport::enlarged(*barcode, 3);
            QVERIFY2(!symbol.isNull(), qPrintable(contents.at(i) + QLatin1String(": ") + barcode->errorString()));
            // On white, as printed: ZBar needs light around the guards.
            QImage image(symbol.size() + QSize(40, 40), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter(&image).drawImage(20, 20, symbol);
            const QString path = dir.filePath(QStringLiteral("symbol%1.png").arg(i));
            QVERIFY(image.save(path));
            QProcess zbar;
            zbar.start(zbarimg, {QStringLiteral("-q"), QStringLiteral("--raw"), path});
            QVERIFY(zbar.waitForFinished(30000));
            QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), expected.at(i));
        }
    }

    // RM4SCC with its start, check character and stop bar, and KIX without them, as the Royal
    // Mail and PostNL character table gives them.
    void fourStateTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("bars");
        QTest::newRow("RM4SCC every character")
            << int(TypeRm4scc) << Rm4sccCharacters << rm4sccBars(Rm4sccCharacters, true);
        QTest::newRow("RM4SCC postcode")
            << int(TypeRm4scc) << QStringLiteral("SN34RD1A") << rm4sccBars(QStringLiteral("SN34RD1A"), true);
        QTest::newRow("KIX example") << int(TypeKix) << QStringLiteral("2500GG30250")
                                     << rm4sccBars(QStringLiteral("2500GG30250"), false);
        // USPS-B-3200's example: tracking code 01234567094987654321, routing code 01234567891.
        QTest::newRow("Intelligent Mail example")
            << int(TypeUspsIntelligentMail) << QStringLiteral("01234567094987654321-01234567891")
            << QStringLiteral("AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA");
        // Australia Post's three customer barcodes, chosen by the length of the digits: the
        // standard one (format control code 11, 37 bars), and with customer information in
        // numeric form, 59 (52 bars) and 62 (67 bars).
        QTest::newRow("Australia Post standard")
            << int(TypeAustraliaPost) << QStringLiteral("56439111")
            << ausPostBars(QStringLiteral("11"), QStringLiteral("56439111"), 37);
        QTest::newRow("Australia Post sorting code of zeros")
            << int(TypeAustraliaPost) << QStringLiteral("00000000")
            << ausPostBars(QStringLiteral("11"), QStringLiteral("00000000"), 37);
        QTest::newRow("Australia Post customer barcode 2")
            << int(TypeAustraliaPost) << QStringLiteral("3998752012345678")
            << ausPostBars(QStringLiteral("59"), QStringLiteral("3998752012345678"), 52);
        QTest::newRow("Australia Post customer barcode 3")
            << int(TypeAustraliaPost) << QStringLiteral("39987520987654321098765")
            << ausPostBars(QStringLiteral("62"), QStringLiteral("39987520987654321098765"), 67);
        // Japan Post: postcode and address number, padded; with letters, and filled to 20.
        QTest::newRow("Japan Post address") << int(TypeJapanPost) << QStringLiteral("26300233-30-8-403")
                                            << japanPostBars(QStringLiteral("26300233-30-8-403"));
        QTest::newRow("Japan Post letters") << int(TypeJapanPost) << QStringLiteral("1000001A-KZ-12")
                                            << japanPostBars(QStringLiteral("1000001A-KZ-12"));
        QTest::newRow("Japan Post postcode only")
            << int(TypeJapanPost) << QStringLiteral("1000001") << japanPostBars(QStringLiteral("1000001"));
        QTest::newRow("Japan Post twenty characters")
            << int(TypeJapanPost) << QStringLiteral("9999999-9-9-9-9-9-99")
            << japanPostBars(QStringLiteral("9999999-9-9-9-9-9-99"));
        QTest::newRow("Japan Post letters to twenty") << int(TypeJapanPost) << QStringLiteral("1000001ABCDEF-")
                                                      << japanPostBars(QStringLiteral("1000001ABCDEF-"));
        // Two-track Pharmacode at its limits and between.
        for (const int value : {4, 5, 6, 1234, 64570080}) {
            QTest::newRow(qPrintable(QStringLiteral("Pharmacode Two-Track %1").arg(value)))
                << int(TypePharmacodeTwoTrack) << QString::number(value) << pharmacodeTwoTrackBars(value);
        }
    }

    void fourStateTable()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        QFETCH(QString, bars);
        const auto barcode = make(BarcodeType(type));
        barcode->setQuietZone(0);
        barcode->setData(content);
        const QImage image = barcode->toImage(barcode->trueMinimumSize());
        QVERIFY2(!image.isNull(), qPrintable(barcode->errorString()));
        QCOMPARE(fourStateBars(image), bars);
    }

    // Pharmacode's bars against their weights, from its smallest value to its largest.
    void pharmacode_data()
    {
        QTest::addColumn<int>("value");
        for (const int value : {3, 4, 5, 1234, 65535, 131070})
            QTest::newRow(qPrintable(QString::number(value))) << value;
    }

    void pharmacode()
    {
        QFETCH(int, value);
        const auto barcode = make(TypePharmacode);
        barcode->setQuietZone(0);
        barcode->setData(QString::number(value));
        const QImage image = barcode->toImage(barcode->trueMinimumSize());
        QVERIFY2(!image.isNull(), qPrintable(barcode->errorString()));
        QString modules;
        for (int x = 0; x < image.width(); ++x)
            modules.append(QLatin1Char(qGray(image.pixel(x, 0)) < 128 ? '1' : '0'));
        QCOMPARE(modules, pharmacodeModules(value));
    }

    // Code 11 with both its check characters, and MSI Plessey without a check digit, against
    // their standards' character tables.
    void twoWidthTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("elements");
        for (const QString &content : {QStringLiteral("0123456789-"), QStringLiteral("123-45"),
                                       QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("-"),
                                       QStringLiteral("73"), QStringLiteral("98765432109876543210")}) {
            QTest::newRow(qPrintable(QStringLiteral("Code 11 ") + content))
                << int(TypeCode11) << content << code11Elements(content);
        }
        for (const QString &content : {QStringLiteral("0123456789"), QStringLiteral("1234567"),
                                       QStringLiteral("0"), QStringLiteral("8"), QStringLiteral("9999999999999")}) {
            QTest::newRow(qPrintable(QStringLiteral("MSI Plessey ") + content))
                << int(TypeMsiPlessey) << content << msiElements(content);
        }
    }

    void twoWidthTable()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        QFETCH(QString, elements);
        const auto barcode = make(BarcodeType(type));
        barcode->setQuietZone(0);
        barcode->setData(content);
        const QImage image = barcode->toImage(barcode->trueMinimumSize());
        QVERIFY2(!image.isNull(), qPrintable(barcode->errorString()));
        QCOMPARE(narrowWide(runWidths(image)), elements);
    }

    // Codablock-F: every row is a Code 128 symbol of its own (start, row check character and
    // stop read by the reader), a row indicator first; the rows' data, in order, is the content
    // and then the two symbol check characters (not recomputed here).
    void codablockRows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("data");
        const auto row = [](const char *name, BarcodeType type, const QString &content, int columns) {
            QString data = content;
            if (type == TypeHibcCodablockF) {
                // HIBC: "+" first, and last the modulo 43 check character over the characters'
                // Code 39 values.
                const QString code39 = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
                data.prepend(QLatin1Char('+'));
                int sum = 0;
                for (const QChar c : data)
                    sum += code39.indexOf(c);
                data.append(code39.at(sum % 43));
            }
            QTest::newRow(name) << int(type) << content << columns << data;
        };
        row("letters and digits", TypeCodablockF, QStringLiteral("Codablock-F 1234 abcdefghijklmnop"), 0);
        row("one row's worth", TypeCodablockF, QStringLiteral("ABCDEFGH"), 0);
        row("digits", TypeCodablockF, QStringLiteral("12345678901234567890123456789012"), 0);
        row("twelve columns", TypeCodablockF,
            QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789 times."), 12);
        row("HIBC", TypeHibcCodablockF, QStringLiteral("A123BJC5D6E71"), 0);
        row("HIBC, space and symbols", TypeHibcCodablockF, QStringLiteral("A99912345/$$52001510X3 %"), 9);
    }

    void codablockRows()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        QFETCH(int, columns);
        QFETCH(QString, data);
        ZintBarcode barcode{BarcodeType(type)};
        barcode.setQuietZone(0);
        barcode.setColumns(columns);
        barcode.setData(content);
        const QImage image = barcode.toImage(barcode.trueMinimumSize());
        QVERIFY2(!image.isNull(), qPrintable(barcode.errorString()));
        const QVector<int> bands = rowBands(image);
        QVERIFY(bands.size() >= 2);
        QString read;
        for (const int y : bands) {
            const TestSupport::Decoded row = TestSupport::decode(rowSymbol(image, y), ZXing::BarcodeFormat::Code128);
            QVERIFY2(row.valid, qPrintable(QStringLiteral("row at %1: %2").arg(y).arg(row.error)));
            // The row indicator follows the start character and the code set character: one
            // character of code set A or B, or a pair of digits after Code C.
            QString codeSet;
            for (int x = 11; x < 22; ++x)
                codeSet.append(QLatin1Char(qGray(image.pixel(x, y)) < 128 ? '1' : '0'));
            const int indicator = codeSet == QLatin1String("10111011110") ? 2 : 1;
            QVERIFY(row.text.size() > indicator);
            read += row.text.mid(indicator);
        }
        QVERIFY2(read.startsWith(data), qPrintable(read));
        QVERIFY2(read.size() - data.size() >= 2 && read.size() - data.size() <= 4, qPrintable(read));
    }

    // GS1 Composite over GS1-128: the linear component reads back as its element string; each
    // row of the two-dimensional component is, as in MicroPDF417, a row address pattern (3 bars
    // and 3 spaces, 10 modules), codewords of one cluster, the next row's cluster 3 on modulo 9,
    // a row address pattern again and a one-module stop bar.
    void compositeComponents_data()
    {
        QTest::addColumn<QString>("linear");
        QTest::addColumn<QString>("composite");
        QTest::addColumn<QString>("elements");
        QTest::newRow("batch") << QStringLiteral("(01)09501101530003") << QStringLiteral("(10)AB12")
                               << QStringLiteral("0109501101530003");
        QTest::newRow("dates and serial")
            << QStringLiteral("(01)03812345678908") << QStringLiteral("(17)261231(21)ABCDEFGHIJ123456")
            << QStringLiteral("0103812345678908");
        QTest::newRow("long linear") << QStringLiteral("(00)123456789012345675")
                                     << QStringLiteral("(10)LOT-77") << QStringLiteral("00123456789012345675");
    }

    void compositeComponents()
    {
        QFETCH(QString, linear);
        QFETCH(QString, composite);
        QFETCH(QString, elements);
        ZintBarcode barcode(TypeGs1Composite);
        barcode.setQuietZone(0);
        barcode.setLinearComponent(linear);
        barcode.setData(composite);
        const QImage image = barcode.toImage(barcode.trueMinimumSize());
        QVERIFY2(!image.isNull(), qPrintable(barcode.errorString()));
        const QVector<int> bands = rowBands(image);
        const TestSupport::Decoded read =
            TestSupport::decode(rowSymbol(image, bands.last()), ZXing::BarcodeFormat::Code128);
        QVERIFY2(read.valid, qPrintable(read.error));
        QCOMPARE(read.text, elements);
        QCOMPARE(read.symbologyIdentifier, QStringLiteral("]C1"));

        // The two-dimensional rows: all above the separator row over the linear component.
        int rows = 0, previous = -1;
        for (const int y : bands.mid(0, bands.size() - 2)) {
            int left = 0;
            while (left < image.width() && qGray(image.pixel(left, y)) >= 128)
                ++left;
            int right = image.width();
            while (right > left && qGray(image.pixel(right - 1, y)) >= 128)
                --right;
            const QVector<int> runs = runsFrom(image, y, left, right);
            QVERIFY2(runs.size() >= 6 + 8 + 6 + 1, qPrintable(QStringLiteral("row at %1").arg(y)));
            QCOMPARE(std::accumulate(runs.cbegin(), runs.cbegin() + 6, 0), 10);
            ++rows;
            QCOMPARE(runs.last(), 1);
            QCOMPARE(std::accumulate(runs.cend() - 7, runs.cend() - 1, 0), 10);
            // Codewords between the address patterns (a wide component has a third one inside).
            int cluster = -1;
            for (int i = 6; i + 8 <= runs.size() - 7;) {
                const int found = pdf417Cluster(runs.mid(i, 8));
                if (found < 0 && std::accumulate(runs.cbegin() + i, runs.cbegin() + i + 6, 0) == 10) {
                    i += 6;
                    continue;
                }
                QVERIFY2(found >= 0, qPrintable(QStringLiteral("row at %1, element %2").arg(y).arg(i)));
                QVERIFY(cluster < 0 || found == cluster);
                cluster = found;
                i += 8;
            }
            QVERIFY(cluster >= 0);
            if (previous >= 0)
                QCOMPARE(cluster, (previous + 3) % 9);
            previous = cluster;
        }
        QVERIFY(rows >= 3);
    }

    // DotCode: dots on a checkerboard, so that none touches another along a row or column, in a
    // grid whose width and height add up to an odd number.
    void dotCodeGrid_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("short") << QStringLiteral("DotCode 123");
        QTest::newRow("one") << QStringLiteral("1");
        QTest::newRow("digits") << QString(60, QLatin1Char('7'));
        QTest::newRow("text") << QStringLiteral(
            "A longer text for a larger DotCode symbol, with punctuation!");
    }

    void dotCodeGrid()
    {
        QFETCH(QString, content);
        const auto barcode = make(TypeDotCode);
        barcode->setQuietZone(0);
        barcode->setData(content);
        const QImage image = barcode->toImage(barcode->trueMinimumSize());
        QVERIFY2(!image.isNull(), qPrintable(barcode->errorString()));
        QCOMPARE((image.width() + image.height()) % 2, 1);
        int parity = -1, dots = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) >= 128)
                    continue;
                ++dots;
                if (parity < 0)
                    parity = (x + y) % 2;
                QVERIFY2((x + y) % 2 == parity, qPrintable(QStringLiteral("dot at %1, %2").arg(x).arg(y)));
            }
        }
        QVERIFY(dots > 0);
    }

    // Han Xin Code: version v is 21 + 2v modules square; in each corner a finder of nested L-shaped
    // bands, dark, light, dark, light and a 3×3 dark core (which way each one turns is not
    // checked), with a light separator along its inner sides.
    void hanXinFinders_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("expectedVersion");
        QTest::newRow("smallest that holds it") << 0 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("17") << 17 << 17;
        QTest::newRow("84") << 84 << 84;
    }

    void hanXinFinders()
    {
        QFETCH(int, version);
        QFETCH(int, expectedVersion);
        ZintBarcode barcode(TypeHanXin);
        barcode.setQuietZone(0);
        barcode.setVersion(version);
        barcode.setData(QStringLiteral("Han Xin"));
        const QImage image = barcode.toImage(barcode.trueMinimumSize());
        QVERIFY2(!image.isNull(), qPrintable(barcode.errorString()));
        const int size = 21 + 2 * expectedVersion;
        QCOMPARE(image.size(), QSize(size, size));
        const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
        // A band of the nested Ls is the distance from the L's outer corner, the smaller of the two.
        const auto finderDark = [](int i, int j) {
            return std::min(i, j) == 0 || std::min(i, j) == 2 || std::min(i, j) >= 4;
        };
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size - 7, 0), QPoint(0, size - 7), QPoint(size - 7, size - 7)}) {
            bool found = false;
            for (int orientation = 0; orientation < 4 && !found; ++orientation) {
                found = true;
                for (int y = 0; y < 7 && found; ++y) {
                    for (int x = 0; x < 7 && found; ++x) {
                        const int i = orientation & 1 ? 6 - x : x, j = orientation & 2 ? 6 - y : y;
                        found = dark(corner.x() + x, corner.y() + y) == finderDark(i, j);
                    }
                }
            }
            QVERIFY2(found, qPrintable(QStringLiteral("finder at %1, %2").arg(corner.x()).arg(corner.y())));
            const int sx = corner.x() == 0 ? 7 : size - 8, sy = corner.y() == 0 ? 7 : size - 8;
            for (int k = 0; k < 8; ++k) {
                QVERIFY(!dark(sx, corner.y() == 0 ? k : size - 1 - k));
                QVERIFY(!dark(corner.x() == 0 ? k : size - 1 - k, sy));
            }
        }
    }

    // Code 16K: 70 modules a row, 2 to 16 rows, five characters a row and two check characters
    // closing the last, so at least (characters + 2) / 5 rows; after each row's start pattern
    // (7 modules, from a bar) and a one-module bar, the five characters in Code 128's patterns
    // (three pairs of elements of 1 to 4 modules, 11 in all, an even count in the first of each
    // pair), then the stop pattern.
    void code16kRows_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("minimumRows");
        QTest::newRow("short") << QStringLiteral("Code 16K") << 2;
        QTest::newRow("digits, two a character") << QString(40, QLatin1Char('4')) << 5;
        QTest::newRow("text") << QStringLiteral(
            "Code 16K stacks Code 128 characters five a row, up to 16 rows.")
                              << 13;
        QTest::newRow("largest") << QString(77, QLatin1Char('x')) << 16;
    }

    void code16kRows()
    {
        QFETCH(QString, content);
        QFETCH(int, minimumRows);
        const auto barcode = make(TypeCode16K);
        barcode->setQuietZone(0);
        barcode->setData(content);
        const QImage image = barcode->toImage(barcode->trueMinimumSize());
        QVERIFY2(!image.isNull(), qPrintable(barcode->errorString()));
        QCOMPARE(image.width(), 70);
        const QVector<int> bands = rowBands(image);
        QVERIFY(bands.size() >= minimumRows && bands.size() <= 16);
        for (const int y : bands) {
            QVERIFY(qGray(image.pixel(0, y)) < 128);
            QVERIFY(qGray(image.pixel(7, y)) < 128);
            for (int character = 0; character < 5; ++character) {
                const int x = 8 + 11 * character;
                QVERIFY(qGray(image.pixel(x, y)) >= 128);
                const QVector<int> runs = runsFrom(image, y, x, x + 11);
                QCOMPARE(runs.size(), 6);
                QVERIFY(std::all_of(runs.cbegin(), runs.cend(), [](int e) { return e <= 4; }));
                QCOMPARE((runs[0] + runs[2] + runs[4]) % 2, 0);
                // The character ends with a dark element and the next begins with a light one.
                QVERIFY(qGray(image.pixel(x + 10, y)) < 128);
            }
        }
    }

    // Code 16K and Codablock-F bind their rows: a bar one module high above the first row and
    // one below the last, from the symbol's first module to its last (the quiet zone stays
    // clear), and a separator one module high between each two rows: across the row in Code
    // 16K; in Codablock-F from the end of the start character (11 modules) to the start of the
    // stop character (13 with its final bar), which run on through it unbroken. The rows of
    // characters are equally high, at least 8 modules in Code 16K.
    void boundRows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("separatorFirst");   // the separators' first module
        QTest::addColumn<int>("separatorFromEnd"); // modules after their last
        QTest::addColumn<int>("minimumRowHeight");
        QTest::newRow("Code 16K, 2 rows") << int(TypeCode16K) << QStringLiteral("Code 16K") << 0 << 0 << 0 << 8;
        QTest::newRow("Code 16K, 16 rows") << int(TypeCode16K) << QString(77, QLatin1Char('x')) << 0 << 0 << 0 << 8;
        QTest::newRow("Codablock-F") << int(TypeCodablockF) << QStringLiteral("Codablock-F with rows bound")
                                     << 0 << 11 << 13 << 1;
        QTest::newRow("Codablock-F, 2 rows") << int(TypeCodablockF) << QStringLiteral("AB") << 0 << 11 << 13 << 1;
        QTest::newRow("Codablock-F, 9 columns")
            << int(TypeCodablockF)
            << QStringLiteral("Codablock-F rows bound, nine columns a row, ").repeated(4) << 9 << 11 << 13 << 1;
        QTest::newRow("HIBC Codablock-F")
            << int(TypeHibcCodablockF) << QStringLiteral("A123BJC5D6E71") << 0 << 11 << 13 << 1;
    }

    void boundRows()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        QFETCH(int, columns);
        QFETCH(int, separatorFirst);
        QFETCH(int, separatorFromEnd);
        QFETCH(int, minimumRowHeight);
        constexpr int quiet = 3;
        ZintBarcode barcode{BarcodeType(type)};
        barcode.setColumns(columns);
        barcode.setQuietZone(quiet);
        barcode.setData(content);
        const QImage image = barcode.toImage(barcode.trueMinimumSize());
        QVERIFY2(!image.isNull(), qPrintable(barcode.errorString()));
        const int width = image.width() - 2 * quiet; // the symbol's modules
        const int top = quiet;
        const int bottom = image.height() - quiet - 1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const bool inQuiet = y < top || y > bottom || x < quiet || x >= quiet + width;
                if (inQuiet)
                    QVERIFY2(qGray(image.pixel(x, y)) >= 128, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            }
        }
        const auto pixelRow = [&](int y, int first, int end) {
            return image.copy(quiet + first, y, end - first, 1);
        };
        QVERIFY(isDarkAcross(image, top, quiet, quiet + width));
        QVERIFY(isDarkAcross(image, bottom, quiet, quiet + width));
        // Below the top bar, bands of equal rows of characters, a separator row after each but
        // the last, which the bottom bar follows.
        QVector<int> heights;
        int y = top + 1;
        while (y < bottom) {
            const int start = y;
            while (y < bottom && pixelRow(y, 0, width) == pixelRow(start, 0, width))
                ++y;
            QVERIFY2(!isDarkAcross(image, start, quiet + separatorFirst, quiet + width - separatorFromEnd),
                     qPrintable(QStringLiteral("two bars at %1").arg(start)));
            heights.append(y - start);
            if (y == bottom)
                break;
            const int separator = y++;
            QVERIFY2(isDarkAcross(image, separator, quiet + separatorFirst, quiet + width - separatorFromEnd),
                     qPrintable(QStringLiteral("rows at %1 and %2 without a separator").arg(start).arg(separator)));
            QVERIFY(y < bottom);
            // Beside the separator, the start and stop characters of the rows above and below.
            for (const int neighbour : {separator - 1, separator + 1}) {
                QCOMPARE(pixelRow(separator, 0, separatorFirst), pixelRow(neighbour, 0, separatorFirst));
                QCOMPARE(pixelRow(separator, width - separatorFromEnd, width),
                         pixelRow(neighbour, width - separatorFromEnd, width));
            }
        }
        QVERIFY2(heights.size() >= 2, qPrintable(QStringLiteral("%1 rows").arg(heights.size())));
        for (const int height : heights) {
            QCOMPARE(height, heights.first());
            QVERIFY(height >= minimumRowHeight);
        }
    }

    // Royal Mail Mailmark: barcode C (format, version, class, a supply chain ID of 2 digits,
    // the item ID and the destination, 22 characters) is 66 bars, barcode L (a supply chain ID
    // of 6 digits, 26 characters) 78; a content one short of either is padded with a space, so
    // that it makes the bars of the padded one.
    void mailmarkLength_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<int>("bars");
        QTest::newRow("C") << QStringLiteral("1121001234567AB19XY1A ") << QString() << 66;
        QTest::newRow("C, padded") << QStringLiteral("1121001234567AB19XY1A")
                                   << QStringLiteral("1121001234567AB19XY1A ") << 66;
        QTest::newRow("C, no postcode") << QStringLiteral("0100000000000XY11     ") << QString() << 66;
        QTest::newRow("L") << QStringLiteral("41038422416563762EF61AH8T ") << QString() << 78;
        QTest::newRow("L, padded") << QStringLiteral("41038422416563762EF61AH8T")
                                   << QStringLiteral("41038422416563762EF61AH8T ") << 78;
    }

    void mailmarkLength()
    {
        QFETCH(QString, content);
        QFETCH(QString, padded);
        QFETCH(int, bars);
        const QString read = mailmarkBars(content);
        QCOMPARE(read.size(), bars);
        if (!padded.isEmpty())
            QCOMPARE(read, mailmarkBars(padded));
    }

    // Every field of a Mailmark content reaches its bars. The fields become one number, cut into
    // symbols of six bits that Reed-Solomon check symbols follow, each symbol drawn as bars of
    // its own: a content that differs in one field differs in at least one data symbol and one
    // check symbol, so in two bars or more. (The standard's conversion and bar tables are not
    // written out here: bars of its published examples are not checked.)
    void mailmarkFields_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("changed");
        const QString c = QStringLiteral("1121001234567AB19XY1A ");
        const QString l = QStringLiteral("41038422416563762EF61AH8T ");
        const auto row = [](const char *name, const QString &content, int at, QChar to) {
            QString changed = content;
            changed[at] = to;
            QTest::newRow(name) << content << changed;
        };
        row("C, format", c, 0, QLatin1Char('2'));
        row("C, version", c, 1, QLatin1Char('2'));
        row("C, class", c, 2, QLatin1Char('3'));
        row("C, supply chain ID", c, 4, QLatin1Char('1'));
        row("C, item ID, first digit", c, 5, QLatin1Char('9'));
        row("C, item ID, last digit", c, 12, QLatin1Char('8'));
        row("C, postcode", c, 17, QLatin1Char('Z'));
        row("C, DPS", c, 20, QLatin1Char('B'));
        row("L, supply chain ID, first digit", l, 3, QLatin1Char('4'));
        row("L, supply chain ID, last digit", l, 8, QLatin1Char('5'));
        row("L, item ID", l, 16, QLatin1Char('3'));
        row("L, DPS", l, 24, QLatin1Char('U'));
    }

    void mailmarkFields()
    {
        QFETCH(QString, content);
        QFETCH(QString, changed);
        const QString before = mailmarkBars(content);
        const QString after = mailmarkBars(changed);
        QCOMPARE(after.size(), before.size());
        int differing = 0;
        for (int i = 0; i < before.size(); ++i)
            differing += before.at(i) != after.at(i);
        QVERIFY2(differing >= 2, qPrintable(before + QLatin1Char(' ') + after));
    }

    // The options reach the symbol: sizes follow them, and out-of-range values are ignored.
    void options()
    {
        ZintBarcode micro(TypeMicroQRCode);
        micro.setData(QStringLiteral("1"));
        QCOMPARE(micro.trueMinimumSize(), QSizeF(11 + 4, 11 + 4)); // M1 and its quiet zone
        micro.setVersion(4);
        QCOMPARE(micro.trueMinimumSize(), QSizeF(17 + 4, 17 + 4));
        micro.setVersion(5);
        QCOMPARE(micro.version(), 4);
        micro.setErrorCorrection(3); // Q exists only in M4
        QVERIFY(!micro.trueMinimumSize().isEmpty());

        ZintBarcode rmqr(TypeRMQRCode);
        rmqr.setData(QStringLiteral("1"));
        rmqr.setVersion(1); // R7x43
        QCOMPARE(rmqr.trueMinimumSize(), QSizeF(43 + 4, 7 + 4));

        ZintBarcode stacked(TypeDataBarExpandedStacked);
        stacked.setData(QStringLiteral("(01)09501101530003(10)ABCDEF123456"));
        stacked.setSegmentsPerRow(2);
        const QSizeF narrow = stacked.trueMinimumSize();
        stacked.setSegmentsPerRow(3); // odd: ignored
        QCOMPARE(stacked.segmentsPerRow(), 2);
        stacked.setSegmentsPerRow(4);
        // Four segments of 17 modules, two finders of 15 and the guards of 2 on each side, as GS1
        // lays out a row, and a module of quiet on each side.
        QCOMPARE(stacked.trueMinimumSize().width(), 4 * 17 + 2 * 15 + 2 * 2 + 2.0);
        stacked.setSegmentsPerRow(6);
        const QSizeF wide = stacked.trueMinimumSize();
        QVERIFY2(wide.width() > narrow.width() && wide.height() < narrow.height(),
                 qPrintable(QStringLiteral("%1x%2 against %3x%4")
                                .arg(wide.width())
                                .arg(wide.height())
                                .arg(narrow.width())
                                .arg(narrow.height())));

        ZintBarcode maxi(TypeMaxiCode);
        maxi.setStructuredCarrierMessage(QStringLiteral("152382802"), 840, 1);
        maxi.setData(QStringLiteral("[)>\x1e"
                                    "01\x1d"
                                    "96123456"));
        QVERIFY2(!maxi.trueMinimumSize().isEmpty(), qPrintable(maxi.errorString()));
        maxi.setMaxiCodeMode(3); // a numeric postcode in mode 3 is still accepted as code set A
        maxi.setMaxiCodeMode(7);
        QCOMPARE(maxi.maxiCodeMode(), 3);
        maxi.setStructuredCarrierMessage(QStringLiteral("152382802"), 1000, 1);
        QCOMPARE(maxi.country(), 840);

        ZintBarcode codablock(TypeCodablockF);
        codablock.setColumns(8); // below Codablock-F's 9
        QCOMPARE(codablock.columns(), 0);
        codablock.setColumns(9);
        codablock.setData(QStringLiteral("Codablock-F with nine columns a row"));
        QCOMPARE(codablock.columns(), 9);
        QVERIFY2(!codablock.trueMinimumSize().isEmpty(), qPrintable(codablock.errorString()));
        ZintBarcode micropdf(TypeMicroPdf417);
        micropdf.setColumns(5);
        QCOMPARE(micropdf.columns(), 0);
        // ISO/IEC 24728's widths of one to four data columns, without the quiet zone.
        micropdf.setQuietZone(0);
        micropdf.setData(QStringLiteral("MicroPDF417"));
        const int widths[] = {38, 55, 82, 99};
        for (int columns = 1; columns <= 4; ++columns) {
            micropdf.setColumns(columns);
            QCOMPARE(micropdf.trueMinimumSize().width(), qreal(widths[columns - 1]));
        }

        ZintBarcode composite(TypeGs1Composite);
        composite.setLinearComponent(QStringLiteral("(01)09501101530003"));
        composite.setData(QStringLiteral("(10)AB12"));
        QVERIFY2(!composite.trueMinimumSize().isEmpty(), qPrintable(composite.errorString()));
    }

    // Stacked rows as high as ISO/IEC 24724 draws them: DataBar Stacked 5X over a 1X separator
    // over 7X; Stacked Omnidirectional two rows of 33X around three separator rows of 1X.
    void stackedRowHeights_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("height");
        QTest::newRow("Stacked") << int(TypeDataBarStacked) << 5 + 1 + 7;
        QTest::newRow("Stacked Omnidirectional") << int(TypeDataBarStackedOmni) << 33 + 3 + 33;
    }

    void stackedRowHeights()
    {
        QFETCH(int, type);
        QFETCH(int, height);
        const auto barcode = make(BarcodeType(type));
        barcode->setQuietZone(0);
        barcode->setData(QStringLiteral("0950110153000"));
        QCOMPARE(barcode->trueMinimumSize().height(), qreal(height));
    }

    // The cache image is libzint's module matrix as encode() gives it: each row as high as its
    // modules (linear symbols one row), the quiet zone around it, in the colours as set,
    // translucent ones included. The image is painted straight from libzint's symbol, the
    // matrix copied out of it: the two readings of its bits must agree.
    void cacheIsTheEncodedModules_data()
    {
        everyOutput_data();
        // Longer contents, several rows of stacked symbols, a symbol wider than a byte's bits.
        QTest::newRow("Code 16K, 40") << int(TypeCode16K) << QString(40, QLatin1Char('x'));
        QTest::newRow("Codablock-F, 60") << int(TypeCodablockF) << QStringLiteral("Codablock ").repeated(6);
        QTest::newRow("MicroPDF417, 50") << int(TypeMicroPdf417) << QStringLiteral("0123456789").repeated(5);
        QTest::newRow("Han Xin, 300") << int(TypeHanXin) << QStringLiteral("Han Xin 300 ").repeated(25);
        QTest::newRow("DotCode, 40") << int(TypeDotCode) << QStringLiteral("DotCode ").repeated(5);
    }

    void cacheIsTheEncodedModules()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        const SymbologyTable::Row *row = SymbologyTable::forType(BarcodeType(type));
        if (!row || row->engine != SymbologyTable::Engine::Zint || type == TypeMaxiCode || type == TypeGs1Composite)
            QSKIP("not a module matrix of libzint");
        // Half the rows, by the content's length, in translucent colours.
        const bool colours = content.size() % 2 == 1;
        const auto barcode = make(BarcodeType(type));
        const QColor dark = colours ? QColor(20, 40, 200, 160) : QColor(Qt::black);
        const QColor light = colours ? QColor(250, 240, 10, 60) : QColor(Qt::white);
        barcode->setForegroundColor(dark);
        barcode->setBackgroundColor(light);
        barcode->setData(content);
        const QImage cache = barcode->toImage(barcode->trueMinimumSize());
        QVERIFY2(!cache.isNull(), qPrintable(barcode->errorString()));

        ZintUtil::Request request;
        request.type = BarcodeType(type);
        request.data = content.toUtf8();
        request.gs1 = row->capabilities & SymbologyTable::Gs1Only;
        request.humanReadable = row->capabilities & SymbologyTable::HumanReadable;
        const ZintUtil::Symbol symbol = ZintUtil::encode(request);
        QVERIFY2(symbol.error.isEmpty(), qPrintable(symbol.error));
        const bool linear = row->capabilities & SymbologyTable::Linear;
        const int rows = linear ? 1 : symbol.rows;
        QVector<int> lines; // the module row of each pixel row
        for (int r = 0; r < rows; ++r)
            lines.insert(lines.size(), linear ? 1 : symbol.heights.at(r), r);
        const int quietX = (cache.width() - symbol.columns) / 2;
        const int quietY = (cache.height() - lines.size()) / 2;
        QCOMPARE(cache.width(), symbol.columns + 2 * quietX);
        QCOMPARE(cache.height(), lines.size() + 2 * quietY);
        QCOMPARE(quietY, linear ? 0 : quietX);
        QImage expected(cache.size(), QImage::Format_ARGB32);
        expected.fill(light.rgba());
        for (int y = 0; y < lines.size(); ++y) {
            for (int x = 0; x < symbol.columns; ++x) {
                const bool on = symbol.modules.at(lines.at(y) * symbol.columns + x);
                expected.setPixel(quietX + x, quietY + y, on ? dark.rgba() : light.rgba());
            }
        }
        QCOMPARE(cache.convertToFormat(QImage::Format_ARGB32), expected);
    }

    // Each MaxiCode hexagon covers its centre and the points a third of a module above and below
    // it, wherever the row's centres fall between pixels.
    void maxiCodeHexagons()
    {
        ZintUtil::Request request;
        request.type = TypeMaxiCode;
        request.data = "MaxiCode hexagons 0123456789";
        const ZintUtil::Symbol symbol = ZintUtil::encode(request);
        QVERIFY(symbol.hexagons.size() > 100);
        ZintBarcode maxi(TypeMaxiCode);
        maxi.setQuietZone(0);
        maxi.setData(QString::fromLatin1(request.data));
        const QImage image = maxi.toImage(maxi.trueMinimumSize());
        const qreal scale = ZintBarcode::MaxiCodePixelsPerModule;
        for (const ZintUtil::Hexagon &hexagon : symbol.hexagons) {
            for (const qreal dy : {0.0, -1.0 / 3, 1.0 / 3}) {
                const QPointF point = (hexagon.centre + QPointF(0, dy)) * scale;
                QVERIFY2(qGray(image.pixel(int(point.x()), int(point.y()))) < 128,
                         qPrintable(QStringLiteral("%1, %2").arg(point.x()).arg(point.y())));
            }
        }
        // And nothing is dark away from them: no pixel beyond a hexagon's corners, outside the
        // finder, or on the image's far side where a stamp ran past an edge.
        const QPointF finder = symbol.rings.first().centre * scale;
        qreal finderReach = 0;
        for (const ZintUtil::Ring &ring : symbol.rings)
            finderReach = std::max(finderReach, (ring.diameter + ring.width) / 2 * scale);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) >= 128)
                    continue;
                const QPointF pixel(x + 0.5, y + 0.5);
                bool covered = QLineF(pixel, finder).length() <= finderReach + 0.5;
                for (int i = 0; i < symbol.hexagons.size() && !covered; ++i) {
                    const ZintUtil::Hexagon &hexagon = symbol.hexagons.at(i);
                    covered = QLineF(pixel, hexagon.centre * scale).length() <= hexagon.diameter / 2 * scale + 0.5;
                }
                QVERIFY2(covered, qPrintable(QStringLiteral("stray dark pixel %1, %2").arg(x).arg(y)));
            }
        }
    }

    // MaxiCode's geometry is kept for the thread once libzint's vector output has shown it: a
    // symbol read from what was kept has the hexagons, rings and size that a new thread, which
    // has to ask the vector output, reads.
    void maxiCodeGeometryKept()
    {
        QRandomGenerator random(33);
        const QString alphanumeric = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        for (int i = 0; i < 6; ++i) {
            ZintUtil::Request request;
            request.type = TypeMaxiCode;
            request.data = randomFrom(random, alphanumeric, 1 + random.bounded(80)).toUtf8();
            ZintUtil::encode(request);
            const ZintUtil::Symbol kept = ZintUtil::encode(request);
            ZintUtil::Symbol fresh;
            const std::unique_ptr<QThread> thread(QThread::create([&] { fresh = ZintUtil::encode(request); }));
            thread->start();
            QVERIFY(thread->wait(10000));
            QVERIFY2(fresh.hexagons.size() > 100, request.data.constData());
            QCOMPARE(kept.hexagons.size(), fresh.hexagons.size());
            for (int h = 0; h < fresh.hexagons.size(); ++h) {
                QCOMPARE(kept.hexagons.at(h).centre, fresh.hexagons.at(h).centre);
                QCOMPARE(kept.hexagons.at(h).diameter, fresh.hexagons.at(h).diameter);
            }
            QCOMPARE(kept.rings.size(), fresh.rings.size());
            for (int r = 0; r < fresh.rings.size(); ++r) {
                QCOMPARE(kept.rings.at(r).centre, fresh.rings.at(r).centre);
                QCOMPARE(kept.rings.at(r).diameter, fresh.rings.at(r).diameter);
                QCOMPARE(kept.rings.at(r).width, fresh.rings.at(r).width);
            }
            QCOMPARE(kept.size, fresh.size);
        }
    }

    // The finder's rings: a pixel whose centre lies within a ring is dark, one whose centre lies
    // in a gap between rings, clear of every hexagon, is light; at a quiet zone and without.
    void maxiCodeRings_data()
    {
        QTest::addColumn<int>("quietZone");
        QTest::newRow("default") << -1;
        QTest::newRow("none") << 0;
    }

    void maxiCodeRings()
    {
        QFETCH(int, quietZone);
        ZintUtil::Request request;
        request.type = TypeMaxiCode;
        request.data = "MaxiCode rings 0123456789";
        const ZintUtil::Symbol symbol = ZintUtil::encode(request);
        QCOMPARE(symbol.rings.size(), 3);
        ZintBarcode maxi(TypeMaxiCode);
        maxi.setQuietZone(quietZone);
        maxi.setData(QString::fromLatin1(request.data));
        const QImage image = maxi.toImage(maxi.trueMinimumSize());
        const qreal scale = ZintBarcode::MaxiCodePixelsPerModule;
        const int margin = (quietZone < 0 ? 1 : quietZone) * ZintBarcode::MaxiCodePixelsPerModule;
        const QPointF centre = symbol.rings.first().centre * scale + QPointF(margin, margin);
        qreal reach = 0;
        for (const ZintUtil::Ring &ring : symbol.rings)
            reach = std::max(reach, (ring.diameter + ring.width) / 2 * scale);
        int dark = 0, light = 0;
        for (int y = int(centre.y() - reach) - 2; y <= int(centre.y() + reach) + 2; ++y) {
            for (int x = int(centre.x() - reach) - 2; x <= int(centre.x() + reach) + 2; ++x) {
                const QPointF pixel(x + 0.5, y + 0.5);
                const qreal distance = std::hypot(pixel.x() - centre.x(), pixel.y() - centre.y());
                bool inRing = false, nearRing = false;
                for (const ZintUtil::Ring &ring : symbol.rings) {
                    const qreal inner = (ring.diameter - ring.width) / 2 * scale;
                    const qreal outer = (ring.diameter + ring.width) / 2 * scale;
                    inRing = inRing || (distance >= inner + 1e-9 && distance <= outer - 1e-9);
                    nearRing = nearRing || (distance > inner - 1e-9 && distance < outer + 1e-9);
                }
                bool nearHexagon = false;
                for (const ZintUtil::Hexagon &hexagon : symbol.hexagons)
                    nearHexagon = nearHexagon
                        || QLineF(pixel, hexagon.centre * scale + QPointF(margin, margin)).length()
                            <= hexagon.diameter / 2 * scale + 1;
                const bool isDark = qGray(image.pixel(x, y)) < 128;
                if (inRing) {
                    QVERIFY2(isDark, qPrintable(QStringLiteral("ring pixel %1, %2 is light").arg(x).arg(y)));
                    ++dark;
                } else if (!nearRing && !nearHexagon && distance < reach) {
                    QVERIFY2(!isDark, qPrintable(QStringLiteral("gap pixel %1, %2 is dark").arg(x).arg(y)));
                    ++light;
                }
            }
        }
        // Both kinds were seen: three rings and the gaps between them.
        QVERIFY(dark > 300);
        QVERIFY(light > 300);
    }

    // MaxiCode images as the generator drew them when it tested every pixel against every
    // hexagon and ring: the SHA-1 of their ARGB32 rows, at three quiet zones, the last in
    // translucent colours.
    void maxiCodeImages_data()
    {
        QTest::addColumn<int>("quietZone");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("sha1");
        QTest::newRow("quiet -1, content 1") << -1 << QByteArray("MaxiCode") << QSize(192, 186)
                                             << QByteArray("b3191415f2b258630e4db0a99181fb4093e28650");
        QTest::newRow("quiet -1, content 2")
            << -1 << QByteArray("The quick brown fox 0123456789 jumps over; LAZY dogs!") << QSize(192, 186)
            << QByteArray("c01ae2a6276fdf6182873e45d09d70a02394c8d4");
        QTest::newRow("quiet -1, content 3")
            << -1 << QByteArray("1234567890123456789012345678901234567890") << QSize(192, 186)
            << QByteArray("e6fb53ebfffb61d6d60186ffe1e0d8afd38181c1");
        QTest::newRow("quiet -1, content 4")
            << -1
            << QByteArray("[)>\x1e"
                          "01\x1d"
                          "96123456789\x1d"
                          "840\x1d"
                          "001")
            << QSize(192, 186) << QByteArray("0ea2455f02bb9035f00f7f39831c4c2809d13090");
        QTest::newRow("quiet -1, content 5")
            << -1 << QByteArray("maxicode lower case text, longer: 0123456789 abcdefghijklmnopqrstuvwxyz")
            << QSize(192, 186) << QByteArray("5111b2a049c960d4c24c5886c36d69bd61a34ede");
        QTest::newRow("quiet 0, content 1") << 0 << QByteArray("MaxiCode") << QSize(180, 174)
                                            << QByteArray("704b938c3087b8f6f02d7e491762523c00f4cdb5");
        QTest::newRow("quiet 0, content 2")
            << 0 << QByteArray("The quick brown fox 0123456789 jumps over; LAZY dogs!") << QSize(180, 174)
            << QByteArray("af9c369f41debbee212ca4ee0d518328a8d61a28");
        QTest::newRow("quiet 0, content 3")
            << 0 << QByteArray("1234567890123456789012345678901234567890") << QSize(180, 174)
            << QByteArray("ada22594059c2b15613693eeda73504119851f53");
        QTest::newRow("quiet 0, content 4")
            << 0
            << QByteArray("[)>\x1e"
                          "01\x1d"
                          "96123456789\x1d"
                          "840\x1d"
                          "001")
            << QSize(180, 174) << QByteArray("fe5546e8855e8885c099c098e359a39a34f8c809");
        QTest::newRow("quiet 0, content 5")
            << 0 << QByteArray("maxicode lower case text, longer: 0123456789 abcdefghijklmnopqrstuvwxyz")
            << QSize(180, 174) << QByteArray("8f2bd4d9d3d76e9527ab6d008231c26d9364ab82");
        QTest::newRow("quiet 3, content 1") << 3 << QByteArray("MaxiCode") << QSize(186, 180)
                                            << QByteArray("5dc2a7f9150c65e3ef32d94feec1f27b13e81700");
        QTest::newRow("quiet 3, content 2")
            << 3 << QByteArray("The quick brown fox 0123456789 jumps over; LAZY dogs!") << QSize(186, 180)
            << QByteArray("ba892855e6aea9df5774caaaccd7bda856ab6402");
        QTest::newRow("quiet 3, content 3")
            << 3 << QByteArray("1234567890123456789012345678901234567890") << QSize(186, 180)
            << QByteArray("07e5e700498feb8a3e654d70af39ab1a3d7d0dbc");
        QTest::newRow("quiet 3, content 4")
            << 3
            << QByteArray("[)>\x1e"
                          "01\x1d"
                          "96123456789\x1d"
                          "840\x1d"
                          "001")
            << QSize(186, 180) << QByteArray("9504bdcfb96cd3cdba09d9c962694c5f3b244595");
        QTest::newRow("quiet 3, content 5")
            << 3 << QByteArray("maxicode lower case text, longer: 0123456789 abcdefghijklmnopqrstuvwxyz")
            << QSize(186, 180) << QByteArray("1edc33350f1ce0496a8e3f83dd2a191d00dd35e3");
    }

    void maxiCodeImages()
    {
        QFETCH(int, quietZone);
        QFETCH(QByteArray, content);
        QFETCH(QSize, size);
        QFETCH(QByteArray, sha1);
        ZintBarcode maxi(TypeMaxiCode);
        maxi.setQuietZone(quietZone);
        if (quietZone == 3) {
            maxi.setForegroundColor(QColor(10, 20, 200, 150));
            maxi.setBackgroundColor(QColor(250, 250, 0, 40));
        }
        maxi.setData(QString::fromLatin1(content));
        const QImage image = maxi.toImage(maxi.trueMinimumSize()).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), size);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int y = 0; y < image.height(); ++y)
            hash.addData(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4);
        QCOMPARE(hash.result().toHex(), sha1);
    }

    // The libzint symbol reused between encodings leaves nothing behind: a small symbol made
    // after a large one of another symbology is the one made before it.
    void reuseLeavesNothing()
    {
        const auto small = make(TypeMicroQRCode);
        small->setData(QStringLiteral("1"));
        const QImage first = small->toImage(small->trueMinimumSize());
        const auto large = make(TypeHanXin);
        large->setData(QString(300, QLatin1Char('7')));
        QVERIFY(!large->toImage(large->trueMinimumSize()).isNull());
        const auto maxi = make(TypeMaxiCode);
        maxi->setData(QStringLiteral("between"));
        QVERIFY(!maxi->toImage(maxi->trueMinimumSize()).isNull());
        small->setData(QStringLiteral("2"));
        small->setData(QStringLiteral("1"));
        QCOMPARE(small->toImage(small->trueMinimumSize()), first);
        // And the options of one generator do not reach the next.
        ZintBarcode versioned(TypeMicroQRCode);
        versioned.setVersion(4);
        versioned.setData(QStringLiteral("1"));
        QCOMPARE(versioned.trueMinimumSize(), QSizeF(21, 21));
        small->setData(QStringLiteral("3"));
        QCOMPARE(small->trueMinimumSize(), QSizeF(15, 15));
    }

    // A cache image is reused for the next symbol of its size once no generator holds it: the
    // symbol painted into it is the one painted into a new image, quiet zone and colours
    // included, and a symbol still held is left as it was.
    void reusedImages_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::newRow("linear") << int(TypeCode11) << QStringLiteral("123-45");
        QTest::newRow("stacked") << int(TypeCode16K) << QStringLiteral("Code 16K");
        QTest::newRow("matrix") << int(TypeMicroQRCode) << QStringLiteral("12345");
    }

    void reusedImages()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        const auto painted = [&](const QColor &dark, const QColor &light, const QString &text) {
            const auto barcode = make(BarcodeType(type));
            barcode->setForegroundColor(dark);
            barcode->setBackgroundColor(light);
            barcode->setData(text);
            return barcode->toImage(barcode->trueMinimumSize());
        };
        const auto another = [] {
            // A symbol of another size, so that the next one is painted into a new image.
            const auto other = make(TypeHanXin);
            other->setData(QStringLiteral("another size"));
            return other->toImage(other->trueMinimumSize()).size();
        };
        const QColor red(200, 0, 0, 128);
        another();
        const QImage fresh = painted(Qt::darkBlue, red, content);
        const QImage freshDefault = painted(Qt::black, Qt::white, content);
        // Now the same symbols one after the other, each into the image the one before left.
        const auto barcode = make(BarcodeType(type));
        barcode->setData(content);
        QCOMPARE(barcode->toImage(barcode->trueMinimumSize()), freshDefault);
        barcode->setForegroundColor(Qt::darkBlue);
        barcode->setBackgroundColor(red);
        QCOMPARE(barcode->toImage(barcode->trueMinimumSize()), fresh);
        // A second generator while the first holds its symbol: the first keeps it.
        const QImage before = barcode->toImage(barcode->trueMinimumSize());
        QCOMPARE(painted(Qt::black, Qt::white, content), freshDefault);
        QCOMPARE(barcode->toImage(barcode->trueMinimumSize()), before);
    }

    // Human-readable text where the symbology prints one: UPU S10 in its groups.
    void humanReadable()
    {
        UpuS10Barcode s10;
        s10.setShowText(true);
        s10.setData(QStringLiteral("rr12345678ch"));
        const QByteArray svg = s10.toSvg();
        QVERIFY2(svg.contains("RR 123 456 785 CH"), svg.constData());
        QCOMPARE(UpuS10Barcode::checkDigit(QStringLiteral("00000008")), 0); // 11 - 1 = 10 gives 0
        QCOMPARE(UpuS10Barcode::checkDigit(QStringLiteral("00000000")), 5); // 11 - 0 = 11 gives 5
        QCOMPARE(UpuS10Barcode::checkDigit(QStringLiteral("1234567")), -1);

        const auto code11 = make(TypeCode11);
        code11->setShowText(true);
        code11->setData(QStringLiteral("123-45"));
        QVERIFY(code11->toSvg().contains("123-45"));
    }
};

QTEST_MAIN(TestZintBarcode)
#include "tst_zintbarcode.moc"
