// SPDX-License-Identifier: BSD-3-Clause
// linvar encode for print: module widths in millimetres or mils at a resolution, exact vector
// sizes, the font option, a bar height that scales, and text refused where there is none.
#include "decoder.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString err;
};

Run runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(LINVAR_TOOL), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Rows from the top whose pixels are all as the top row's: the bars above any text.
int barRows(const QImage &image)
{
    int rows = 1;
    while (rows < image.height()
           && memcmp(image.constScanLine(rows), image.constScanLine(0), size_t(image.bytesPerLine())) == 0)
        ++rows;
    return rows;
}

// The first and last dark column of row y.
std::pair<int, int> darkSpan(const QImage &image, int y)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

qreal svgNumber(const QByteArray &svg, const char *attribute)
{
    const QRegularExpression pattern(QStringLiteral("<svg [^>]*%1=\"([0-9.]+)\"").arg(QLatin1String(attribute)));
    return pattern.match(QString::fromUtf8(svg)).captured(1).toDouble();
}

// EAN-13's 95 modules from its first bar to its last.
constexpr int Ean13BarModules = 95;
constexpr qreal NominalModuleMm = 0.33;

} // namespace

class TestEncodePrinting : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString file(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    // A nominal EAN-13 label: SVG exactly 113 modules of 0.33 mm wide, not snapped to pixels.
    void module_svgAtExactSize_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("millimetres") << "0.33mm";
        QTest::newRow("mils") << "12.992mil"; // 0.33 mm
    }
    void module_svgAtExactSize()
    {
        QFETCH(QString, module);
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("ean13"),
                                 QStringLiteral("--text"), QStringLiteral("--module"), module,
                                 QStringLiteral("-o"), file("label.svg"), QStringLiteral("400638133393")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QFile svgFile(file("label.svg"));
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QByteArray svg = svgFile.readAll();
        // CSS pixels, 96 an inch; 113 modules with both quiet zones.
        const qreal expected = 113 * NominalModuleMm / 25.4 * 96;
        QVERIFY2(qAbs(svgNumber(svg, "width") - expected) < 0.01, svg.left(300).constData());
        // The bars 69 modules high by default for a module width, the digits below.
        QVERIFY(svgNumber(svg, "height") > 69 * NominalModuleMm / 25.4 * 96);
        QVERIFY(svg.contains("font-family=\"OCR-B, monospace\""));
    }

    // Without --module, SVG and PDF take the size of the image the same request gives: whole
    // factors of the modules below the size asked for, with the text band where it is shown.
    void vectorOutputs_atTheImagesSize_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("QR Code, a size between factors")
            << QStringList{QStringLiteral("--type"), QStringLiteral("qr"), QStringLiteral("--size"),
                           QStringLiteral("100x90"), QStringLiteral("vector")};
        QTest::newRow("Code 128 with text, a size between factors")
            << QStringList{QStringLiteral("--type"), QStringLiteral("code128"), QStringLiteral("--text"),
                           QStringLiteral("--size"), QStringLiteral("333x77"),  QStringLiteral("Vector 128")};
        QTest::newRow("EAN-13 with text, preferred size")
            << QStringList{QStringLiteral("--type"), QStringLiteral("ean13"), QStringLiteral("--text"),
                           QStringLiteral("400638133393")};
        QTest::newRow("Aztec, a scale")
            << QStringList{QStringLiteral("--type"), QStringLiteral("aztec"), QStringLiteral("--scale"),
                           QStringLiteral("3"), QStringLiteral("vector")};
    }
    void vectorOutputs_atTheImagesSize()
    {
        QFETCH(QStringList, arguments);
        const auto write = [&](const char *name) {
            const QStringList content = arguments.mid(arguments.size() - 1);
            return runTool(QStringList{QStringLiteral("encode")} + arguments.mid(0, arguments.size() - 1)
                           + QStringList{QStringLiteral("-o"), file(name)} + content);
        };
        for (const char *name : {"symbol.png", "symbol.svg", "symbol.pdf"}) {
            const Run run = write(name);
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        }
        const QImage image(file("symbol.png"));
        QVERIFY(!image.isNull());
        QFile svgFile(file("symbol.svg"));
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QByteArray svg = svgFile.readAll();
        QCOMPARE(svgNumber(svg, "width"), qreal(image.width()));
        QCOMPARE(svgNumber(svg, "height"), qreal(image.height()));
        // The PDF page in whole points, 72 an inch, of the image at 96 pixels an inch.
        QFile pdfFile(file("symbol.pdf"));
        QVERIFY(pdfFile.open(QIODevice::ReadOnly));
        const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
        // With its length: Qt 5 would stop at the first NUL of the binary streams.
        const QByteArray pdf = pdfFile.readAll();
        const QRegularExpressionMatch box = mediaBox.match(QString::fromLatin1(pdf.constData(), pdf.size()));
        QVERIFY(box.hasMatch());
        QVERIFY2(qAbs(box.captured(1).toDouble() - image.width() * 0.75) <= 0.5, qPrintable(box.captured(0)));
        QVERIFY2(qAbs(box.captured(2).toDouble() - image.height() * 0.75) <= 0.5, qPrintable(box.captured(0)));
    }

    // The PDF at the physical size: its bars span 95 modules of 0.33 mm when printed at 600 dpi.
    void module_pdfAtExactSize()
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            QSKIP("pdftoppm (poppler-utils) is not installed");
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("ean13"),
                                 QStringLiteral("--text"), QStringLiteral("--module"), QStringLiteral("0.33mm"),
                                 QStringLiteral("-o"), file("label.pdf"), QStringLiteral("400638133393")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QProcess process;
        process.start(pdftoppm,
                      {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), file("label.pdf"), file("page")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QImage page(file("page.png"));
        QVERIFY(!page.isNull());
        const auto span = darkSpan(page, 10);
        const qreal expected = Ean13BarModules * NominalModuleMm / 25.4 * 600;
        QVERIFY2(qAbs(span.second - span.first + 1 - expected) <= 2,
                 qPrintable(QStringLiteral("%1 pixels, expected %2").arg(span.second - span.first + 1).arg(expected)));
        const TestSupport::Decoded decoded = TestSupport::decode(page);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("4006381333931"));
    }

    // PNG: whole pixels a module, the nearest at the resolution (0.33 mm at 600 dpi is 7.8), and
    // the resolution recorded in the file.
    void module_pngAtResolution()
    {
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("ean13"),
                                 QStringLiteral("--module"), QStringLiteral("0.33mm"),
                                 QStringLiteral("--dpi"), QStringLiteral("600"), QStringLiteral("-o"),
                                 file("label.png"), QStringLiteral("400638133393")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QImage image(file("label.png"));
        QCOMPARE(image.size(), QSize(113 * 8, 69 * 8));
        QCOMPARE(image.dotsPerMeterX(), qRound(600 / 0.0254));
        QCOMPARE(image.dotsPerMeterY(), qRound(600 / 0.0254));
    }

    // --scale and --bar-height combine: the bars 60 modules of 3 pixels, the text below them.
    void scale_scalesBarHeight()
    {
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("ean13"),
                                 QStringLiteral("--text"), QStringLiteral("--scale"), QStringLiteral("3"),
                                 QStringLiteral("--bar-height"), QStringLiteral("60"), QStringLiteral("-o"),
                                 file("tall.png"), QStringLiteral("400638133393")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QImage image = QImage(file("tall.png")).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.width(), 113 * 3);
        QCOMPARE(barRows(image), 180);
        QVERIFY(image.height() > 180 + 10);
        const TestSupport::Decoded decoded = TestSupport::decode(image);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
    }

    // --standard-height gives the usual proportion: EAN-13's 69 modules, scaled.
    void standardHeight()
    {
        const Run run =
            runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("upca"),
                     QStringLiteral("--standard-height"), QStringLiteral("--scale"), QStringLiteral("2"),
                     QStringLiteral("-o"), file("upc.png"), QStringLiteral("03600029145")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QImage image(file("upc.png"));
        QCOMPARE(image.height(), 69 * 2);
    }

    // The font option names its family in the SVG, then the generic one; the size in points at 96
    // pixels an inch.
    void font_namedInSvg()
    {
        const Run run =
            runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("code128"),
                     QStringLiteral("--text"), QStringLiteral("--font"), QStringLiteral("DejaVu Sans Mono:15"),
                     QStringLiteral("-o"), file("font.svg"), QStringLiteral("Font 128")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QFile svgFile(file("font.svg"));
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QByteArray svg = svgFile.readAll();
        QVERIFY2(svg.contains("font-family=\"DejaVu Sans Mono, monospace\" font-size=\"20\""), svg.constData());
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QStringList ean13{QStringLiteral("--type"), QStringLiteral("ean13")};
        QTest::newRow("text on a matrix symbology")
            << QStringList{QStringLiteral("--type"), QStringLiteral("qr"), QStringLiteral("--text")}
            << "linvar: --text does not apply to qr: it has no human-readable text\n";
        QTest::newRow("module without a unit")
            << ean13 + QStringList{QStringLiteral("--module"), QStringLiteral("0.33")}
            << "linvar: bad value '0.33' for --module, expected a width such as "
               "0.33mm or 13mil\n";
        QTest::newRow("module of zero")
            << ean13 + QStringList{QStringLiteral("--module"), QStringLiteral("0mm")}
            << "linvar: bad value '0mm' for --module, expected a width such as 0.33mm "
               "or 13mil\n";
        QTest::newRow("module with scale") << ean13
                + QStringList{QStringLiteral("--module"), QStringLiteral("0.33mm"), QStringLiteral("--scale"),
                              QStringLiteral("2")}
                                           << "linvar: --scale and --module exclude each other\n";
        QTest::newRow("dpi of zero") << ean13 + QStringList{QStringLiteral("--dpi"), QStringLiteral("0")}
                                     << "linvar: bad value '0' for --dpi, expected 1 to 100000\n";
        QTest::newRow("font size not a number") << ean13
                + QStringList{QStringLiteral("--font"),
                              QStringLiteral(
                                  "Serif:big")} << "linvar: bad value 'Serif:big' for --font, expected FAMILY or FAMILY:SIZE (1 to 1000 points)\n";
        QTest::newRow("bar height of a matrix symbology")
            << QStringList{QStringLiteral("--type"), QStringLiteral("aztec"), QStringLiteral("--bar-height"),
                           QStringLiteral("5")}
            << "linvar: --bar-height does not apply to aztec\n";
    }

    // Each refused with its reason and exit code 2, and no file.
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run run =
            runTool(QStringList{QStringLiteral("encode")} + arguments
                    + QStringList{QStringLiteral("-o"), file("refused.png"), QStringLiteral("400638133393")});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, message);
        QVERIFY(!QFile::exists(file("refused.png")));
    }
};

QTEST_GUILESS_MAIN(TestEncodePrinting)
#include "tst_encodeprinting.moc"
