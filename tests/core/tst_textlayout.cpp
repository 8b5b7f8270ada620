// SPDX-License-Identifier: BSD-3-Clause
// The human-readable text as part of the layout, for every linear symbology, with and without a
// bar height and a quiet zone, in the image, in the SVG rendered back and in the PDF rendered
// back: checked on the pixels, decoded, and read back by OCR.
#include "abstractbarcode.h"
#include "barcodefactory.h"
#include "decoder.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Linvar;

namespace {

struct Symbology {
    const char *name;
    BarcodeType type;
    const char *content;
    bool gs1;
    const char *decoded; // as the reader gives it
    const char *read;    // what OCR must find in the text band, spaces left out
};

// Contents without letters OCR confuses with digits (O, I, l).
const Symbology Symbologies[] = {
    {"Code 39", TypeCode39, "PACK-39", false, "PACK-39", "PACK-39"},
    {"Code 93", TypeCode93, "BATCH 93", false, "BATCH 93", "BATCH93"},
    {"Code 128", TypeCode128, "Crate-528", false, "Crate-528", "Crate-528"},
    {"GS1-128", TypeCode128, "(01)09501101530003(10)AB-123", true, nullptr, "(01)09501101530003(10)AB-123"},
    {"EAN-13", TypeEan13, "400638133393", false, "4006381333931", "4006381333931"},
    {"EAN-8", TypeEan8, "9638507", false, "96385074", "96385074"},
    {"UPC-A", TypeUpcA, "03600029145", false, "036000291452", "036000291452"},
    {"UPC-E", TypeUpcE, "0425261", false, "04252614", "04252614"},
    {"ITF", TypeItf, "12345678", false, "12345678", "12345678"},
    {"Codabar", TypeCodabar, "A40156B", false, "A40156B", "A40156B"},
};

enum class Output { Image, Svg, Pdf };

constexpr int ModulePixels = 2; // the smallest size the text must read at

bool dark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

QVector<bool> darkRow(const QImage &image, int y)
{
    QVector<bool> row(image.width());
    for (int x = 0; x < image.width(); ++x)
        row[x] = dark(image.pixel(x, y));
    return row;
}

QImage renderSvg(const QByteArray &svg, int scale)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QImage();
    QImage image(renderer.defaultSize() * scale, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QImage renderPdf(AbstractBarcode &barcode, const QSizeF &size, int scale, const QString &dir)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        return QImage();
    const QString pdf = dir + QStringLiteral("/symbol.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(size * 25.4 / 96, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        barcode.paint(&painter, QRectF(QPointF(0, 0), size));
    }
    QProcess process;
    process.start(pdftoppm,
                  {QStringLiteral("-r"), QString::number(96 * scale), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf, dir + QStringLiteral("/page")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QImage();
    return QImage(dir + QStringLiteral("/page.png")).convertToFormat(QImage::Format_ARGB32);
}

// A band read back by OCR at the end, with what it must say.
struct Reading {
    QString row;
    QString expected;
    bool digits; // retail: read as digits only
};

} // namespace

class TestTextLayout : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QVector<Reading> m_readings; // band-N.png in m_dir for m_readings[N]

private Q_SLOTS:
    void layout_data()
    {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<bool>("text");
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<int>("quietZone");
        QTest::addColumn<int>("output");
        for (int s = 0; s < int(std::size(Symbologies)); ++s) {
            for (const bool text : {true, false}) {
                for (const int barHeight : {1, 60}) {
                    for (const int quietZone : {-1, 0, 20}) {
                        for (const Output output : {Output::Image, Output::Svg, Output::Pdf}) {
                            // PDF rows: with text, which is what they add; the bars are paint()'s
                            // as in the SVG.
                            if (output == Output::Pdf && !text)
                                continue;
                            const char *kind = output == Output::Image ? "image"
                                : output == Output::Svg                ? "svg"
                                                                       : "pdf";
                            QTest::addRow("%s, text %s, bar height %d, quiet zone %d, %s",
                                          Symbologies[s].name, text ? "on" : "off", barHeight, quietZone, kind)
                                << s << text << barHeight << quietZone << int(output);
                        }
                    }
                }
            }
        }
    }

    // The bars are uninterrupted stripes from the top down to the band, at least as tall as the
    // bar height or the share of the size they get; the quiet zone is as set; the text is in the
    // band below them, inside the image; and the symbol decodes.
    void layout()
    {
        QFETCH(int, symbology);
        QFETCH(bool, text);
        QFETCH(int, barHeight);
        QFETCH(int, quietZone);
        QFETCH(int, output);
        const Symbology &row = Symbologies[symbology];
        const std::unique_ptr<AbstractBarcode> barcode(createBarcode(row.type));
        barcode->setGs1(row.gs1);
        barcode->setData(QString::fromLatin1(row.content));
        barcode->setShowText(text);
        barcode->setBarHeight(barHeight);
        barcode->setQuietZone(quietZone);
        QVERIFY2(!barcode->trueMinimumSize().isEmpty(), qPrintable(barcode->errorString()));

        // Set bar heights get the text below them; the default one shares 100 pixels with it.
        const QSizeF size = barHeight > 1 ? barcode->sizeForModule(ModulePixels, 1)
                                          : QSizeF(barcode->sizeForModule(ModulePixels, 1).width(), 100);
        QImage image;
        int scale = 1;
        switch (Output(output)) {
        case Output::Image:
            image = barcode->toImage(size);
            break;
        case Output::Svg:
            scale = 2;
            image = renderSvg(barcode->toSvg(size), scale);
            break;
        case Output::Pdf:
            if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
                QSKIP("pdftoppm (poppler-utils) is not installed");
            QVERIFY(m_dir.isValid());
            scale = 2;
            image = renderPdf(*barcode, size, scale, m_dir.path());
            break;
        }
        QVERIFY(!image.isNull());
        image = image.convertToFormat(QImage::Format_ARGB32);

        // The bars: every row as the top one, down to the band.
        const QVector<bool> top = darkRow(image, 0);
        int bars = 1;
        while (bars < image.height() && darkRow(image, bars) == top)
            ++bars;
        const int minimumBars = (barHeight > 1 ? barHeight : text ? 50 : 100) * scale;
        QVERIFY2(bars >= minimumBars - scale,
                 qPrintable(QStringLiteral("bars %1 rows, expected %2").arg(bars).arg(minimumBars)));

        // The quiet zone: no bar closer to the image's edges than it.
        const int first = int(top.indexOf(true));
        const int last = int(top.lastIndexOf(true));
        QVERIFY(first >= 0);
        constexpr int NarrowestDefault = 7; // EAN-8's, and the right one of EAN-13 and UPC-E
        const int zone = (quietZone >= 0 ? quietZone : NarrowestDefault) * ModulePixels * scale;
        QVERIFY2(first >= zone - 1 && image.width() - 1 - last >= zone - 1,
                 qPrintable(QStringLiteral("bars from %1 to %2 of %3").arg(first).arg(last).arg(image.width())));

        if (!text) {
            QCOMPARE(bars, image.height());
        } else {
            // The band: the guard bars reaching into it, and the text.
            QVERIFY2(bars < image.height(), "no text band");
            // Only the retail layouts have guards. Seen two rows down, under a rendered PDF's
            // part-covered last row of bars; antialiased edges count as guard too, and the
            // columns beside them.
            const bool retail =
                row.type == TypeEan13 || row.type == TypeEan8 || row.type == TypeUpcA || row.type == TypeUpcE;
            const int guardRow = std::min(image.height() - 1, bars + 2);
            QVector<bool> guard(image.width());
            for (int x = 0; retail && x < image.width(); ++x) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int column = x + dx;
                    if (column >= 0 && column < image.width() && qGray(image.pixel(column, guardRow)) < 230)
                        guard[x] = true;
                }
            }
            QRect ink;
            for (int y = bars; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (!guard[x] && dark(image.pixel(x, y)))
                        ink |= QRect(x, y, 1, 1);
                }
            }
            QVERIFY2(!ink.isEmpty(), "no text");
            if (retail) {
                // The guard bars reach down, and only they: EAN's three guards of two bars,
                // UPC-A's with the bars of its outer digits, UPC-E's two guards.
                const int expectedBars = row.type == TypeUpcA ? 10 : row.type == TypeUpcE ? 5 : 6;
                int runs = 0;
                int firstRun = -1;
                int lastRun = -1;
                for (int x = 0; x < image.width(); ++x) {
                    const bool isDark = dark(image.pixel(x, guardRow));
                    if (isDark && (x == 0 || !dark(image.pixel(x - 1, guardRow)))) {
                        ++runs;
                        if (firstRun < 0)
                            firstRun = x;
                    }
                    if (isDark)
                        lastRun = x;
                }
                QCOMPARE(runs, expectedBars);
                QVERIFY(qAbs(firstRun - first) <= scale && qAbs(lastRun - last) <= scale);
                // The number system digit left of the guards, where the layout has one.
                if (row.type != TypeEan8)
                    QVERIFY2(ink.left() < first, qPrintable(QStringLiteral("%1, %2").arg(ink.left()).arg(first)));
            }
            QVERIFY2(ink.left() > 0 && ink.right() < image.width() - 1 && ink.bottom() < image.height() - 1,
                     qPrintable(QStringLiteral("text at %1,%2 %3x%4 in %5x%6")
                                    .arg(ink.x())
                                    .arg(ink.y())
                                    .arg(ink.width())
                                    .arg(ink.height())
                                    .arg(image.width())
                                    .arg(image.height())));

            // The band for OCR: guards out, enlarged to the size it reads best at.
            QImage band = image.copy(0, bars, image.width(), image.height() - bars);
            for (int y = 0; y < band.height(); ++y) {
                for (int x = 0; x < band.width(); ++x) {
                    if (guard[x])
                        band.setPixel(x, y, qRgb(255, 255, 255));
                }
            }
            band = band.copy(ink.translated(0, -bars).adjusted(-10, -10, 10, 10));
            const int factor = std::max(1, 60 / std::max(1, ink.height()));
            band = band.scaled(band.size() * factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            QVERIFY(m_dir.isValid());
            QVERIFY(band.save(m_dir.filePath(QStringLiteral("band-%1.png").arg(m_readings.size()))));
            m_readings.append({QString::fromLatin1(QTest::currentDataTag()), QString::fromLatin1(row.read), retail});
        }

        const TestSupport::Decoded decoded = TestSupport::decode(image, ZXing::BarcodeFormat::None, 20);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        if (row.decoded)
            QCOMPARE(decoded.text, QString::fromLatin1(row.decoded));
        else
            QCOMPARE(decoded.symbologyIdentifier, QStringLiteral("]C1"));
    }

    void text_neverClipped_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("quietZone");
        QTest::addColumn<bool>("wider"); // the output wider than the symbol
        // Wider than its bars at the default font: the font shrinks, the size stays.
        QTest::newRow("Code 128, 26 digits") << int(TypeCode128) << "12345678901234567890123456" << -1 << false;
        // The leading digit has no quiet zone to sit in: the output widens to hold it.
        QTest::newRow("EAN-13, no quiet zone") << int(TypeEan13) << "400638133393" << 0 << true;
    }

    // At one pixel a module the text is still whole: inside the image, and as wide as the
    // symbol allows or with the room it needs beside it.
    void text_neverClipped()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        QFETCH(int, quietZone);
        QFETCH(bool, wider);
        const std::unique_ptr<AbstractBarcode> barcode(createBarcode(BarcodeType(type)));
        barcode->setData(content);
        barcode->setQuietZone(quietZone);
        barcode->setShowText(true);
        const int columns = int(barcode->trueMinimumSize().width());
        const QImage image = barcode->toImage(QSizeF(columns, 50));
        QVERIFY(!image.isNull());
        QCOMPARE(image.width() > columns, wider);
        QCOMPARE(barcode->sizeForModule(1, 1).width() > columns, wider);
        const QVector<bool> top = darkRow(image, 0);
        int bars = 1;
        while (bars < image.height() && darkRow(image, bars) == top)
            ++bars;
        QRect ink;
        for (int y = bars; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (dark(image.pixel(x, y)) && !top[x])
                    ink |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!ink.isEmpty());
        QVERIFY2(ink.left() > 0 && ink.right() < image.width() - 1 && ink.bottom() < image.height() - 1,
                 qPrintable(QStringLiteral("%1 to %2 of %3").arg(ink.left()).arg(ink.right()).arg(image.width())));
        if (!wider) {
            // Under the bars, not in the quiet zones.
            QVERIFY(ink.left() >= top.indexOf(true) && ink.right() <= top.lastIndexOf(true));
        }
        const TestSupport::Decoded decoded = TestSupport::decode(image, ZXing::BarcodeFormat::None, 20);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
    }

    void marks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("beyond"); // modules right of the last bar that hold no digit
        QTest::newRow("EAN-13: > only") << int(TypeEan13) << "400638133393" << false << 1;
        QTest::newRow("EAN-8: < and >") << int(TypeEan8) << "9638507" << true << 1;
        QTest::newRow("UPC-A: < and >") << int(TypeUpcA) << "03600029145" << true << 9;
    }

    // The quiet-zone marks, when asked for, are drawn in the band beyond the outermost digits,
    // under the quiet zones; without them nothing is there.
    void marks()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        QFETCH(bool, left);
        QFETCH(int, beyond);
        const std::unique_ptr<AbstractBarcode> barcode(createBarcode(BarcodeType(type)));
        barcode->setData(content);
        barcode->setShowText(true);
        const QByteArray withoutMarks = barcode->toSvg();
        QVERIFY(!withoutMarks.contains(">&gt;</text>") && !withoutMarks.contains(">&lt;</text>"));
        barcode->setQuietZoneMarks(true);
        const QByteArray svg = barcode->toSvg();
        QVERIFY(svg.contains(">&gt;</text>"));
        QCOMPARE(svg.contains(">&lt;</text>"), left);
        // In the image: ink in the band right of the last bar, beyond any digit there.
        const QImage image = barcode->toImage(QSizeF(barcode->sizeForModule(3, 1).width(), 150));
        const QVector<bool> top = darkRow(image, 0);
        const int lastBar = int(top.lastIndexOf(true));
        bool ink = false;
        for (int y = 120; y < image.height() && !ink; ++y) {
            for (int x = lastBar + beyond * 3; x < image.width() && !ink; ++x)
                ink = dark(image.pixel(x, y));
        }
        QVERIFY(ink);
    }

    // Every band of the rows above, read by OCR: the digits of the retail layouts (as digits:
    // a 0 in a proportional face reads as O otherwise), the content of the others. One run for
    // each kind, the bands as its pages.
    void retailDigits_centredUnderTheirCharacters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("marks");
        // Each text's centre in modules from the first bar, in the order drawn. A group of
        // digits is centred under its symbol characters between the guards (UPC-A's outer
        // characters, whose bars reach down, carry no digit above them); a digit or mark
        // outside the bars takes a character's seven modules, one module clear of the bars or
        // of the digit beside it.
        QTest::addColumn<QVector<double>>("centres");
        QTest::newRow("EAN-13") << int(TypeEan13) << "400638133393" << false << QVector<double>{-4.5, 24, 71};
        QTest::newRow("EAN-13, marks")
            << int(TypeEan13) << "400638133393" << true << QVector<double>{-4.5, 24, 71, 99.5};
        QTest::newRow("EAN-8") << int(TypeEan8) << "9638507" << false << QVector<double>{17, 50};
        QTest::newRow("EAN-8, marks") << int(TypeEan8) << "9638507" << true << QVector<double>{-4.5, 17, 50, 71.5};
        QTest::newRow("UPC-A") << int(TypeUpcA) << "03600029145" << false << QVector<double>{-4.5, 27.5, 67.5, 99.5};
        QTest::newRow("UPC-A, marks") << int(TypeUpcA) << "03600029145" << true
                                      << QVector<double>{-12.5, -4.5, 27.5, 67.5, 99.5, 107.5};
        QTest::newRow("UPC-E") << int(TypeUpcE) << "0425261" << false << QVector<double>{-4.5, 24, 55.5};
        QTest::newRow("UPC-E, marks")
            << int(TypeUpcE) << "0425261" << true << QVector<double>{-12.5, -4.5, 24, 55.5, 63.5};
    }

    // Where each text of a retail layout is centred, exactly: the SVG output anchors each at
    // its middle, in the same units as the bars.
    void retailDigits_centredUnderTheirCharacters()
    {
        QFETCH(int, type);
        QFETCH(QString, content);
        QFETCH(bool, marks);
        QFETCH(QVector<double>, centres);
        const std::unique_ptr<AbstractBarcode> barcode(createBarcode(BarcodeType(type)));
        barcode->setData(content);
        barcode->setShowText(true);
        barcode->setQuietZoneMarks(marks);
        const QString svg = QString::fromUtf8(barcode->toSvg());
        // The bars: a path scaled to modules, moved right by the marks' room, its first bar's
        // left edge where it starts.
        const QRegularExpressionMatch bars =
            QRegularExpression(
                QStringLiteral("<path transform=\"(?:translate\\(([0-9.]+)\\) )?scale\\(([0-9.]+) "
                               "[0-9.]+\\)\"[^>]* d=\"M([0-9.]+) "))
                .match(svg);
        QVERIFY2(bars.hasMatch(), qPrintable(svg));
        const double module = bars.captured(2).toDouble();
        const double firstBar = bars.captured(1).toDouble() + bars.captured(3).toDouble() * module;
        QVector<double> found;
        QRegularExpressionMatchIterator texts =
            QRegularExpression(QStringLiteral("<text x=\"([0-9.-]+)\"")).globalMatch(svg);
        while (texts.hasNext())
            found << (texts.next().captured(1).toDouble() - firstBar) / module;
        QCOMPARE(found, centres);
    }

    void ocr_readsTheBands()
    {
        const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
        if (tesseract.isEmpty())
            QSKIP("tesseract (tesseract-ocr) is not installed: the text bands are not read back");
        QVERIFY(!m_readings.isEmpty());
        QStringList wrong;
        for (const bool digits : {true, false}) {
            QVector<int> rows;
            QStringList files;
            for (int i = 0; i < m_readings.size(); ++i) {
                if (m_readings.at(i).digits == digits) {
                    rows << i;
                    files << m_dir.filePath(QStringLiteral("band-%1.png").arg(i));
                }
            }
            const QString list = m_dir.filePath(QStringLiteral("bands.txt"));
            QFile listFile(list);
            QVERIFY(listFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
            listFile.write(files.join(QLatin1Char('\n')).toUtf8() + '\n');
            listFile.close();
            QStringList arguments = {list, QStringLiteral("stdout"), QStringLiteral("--psm"), QStringLiteral("7")};
            if (digits)
                arguments << QStringLiteral("-c") << QStringLiteral("tessedit_char_whitelist=0123456789");
            QProcess process;
            process.start(tesseract, arguments);
            QVERIFY(process.waitForFinished(120000));
            QCOMPARE(process.exitCode(), 0);
            // One line of text a page; the pages come back separated by form feeds.
            const QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
            QVERIFY2(pages.size() >= rows.size(), qPrintable(QString::number(pages.size())));
            for (int page = 0; page < rows.size(); ++page) {
                const Reading &reading = m_readings.at(rows.at(page));
                QString read = pages.at(page);
                read.remove(QRegularExpression(QStringLiteral("\\s")));
                // Code 39's start and stop are shown as '*', which OCR reads as it likes.
                if (reading.row.startsWith(QLatin1String("Code 39")))
                    read.remove(QLatin1Char('*'));
                if (read != reading.expected)
                    wrong << QStringLiteral("%1: read '%2'").arg(reading.row, read);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestTextLayout)
#include "tst_textlayout.moc"
