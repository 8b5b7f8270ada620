#include "decoder.h"
#include "encodecommand.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Every library message on: the tool must still show its own lines only.
const QStringList AllLogging{QStringLiteral("QT_LOGGING_RULES=*.debug=true")};

// Refuses all content, with the reason it was made with (none when empty).
class RefusingBarcode : public Linvar::AbstractBarcode
{
public:
    explicit RefusingBarcode(const QString &reason)
        : AbstractBarcode(DimensionsTwoD)
        , m_reason(reason)
    {
    }

protected:
    QImage paintImage(const QSizeF &) override
    {
        if (!m_reason.isEmpty())
            setErrorString(m_reason);
        return QImage();
    }

private:
    const QString m_reason;
};

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList &arguments, const QStringList &environment = {})
{
    QProcess process;
    process.setEnvironment(QProcess::systemEnvironment() + environment);
    process.start(QStringLiteral(LINVAR_TOOL), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

class TestLinvarTool : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void help()
    {
        const Run run = runTool({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QLatin1String("linvar encode --type TYPE")));
    }

    void encode_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QSize>("size");

        QTest::newRow("text, preferred size") << QStringList{} << "CODE39" << QByteArray("CODE39")
                                              << QSize(2 * (45 + 13 * 6), 50);
        QTest::newRow("bytes as hex") << QStringList{QStringLiteral("--bytes")} << "48 49 2d 31"
                                      << QByteArray("HI-1") << QSize(2 * (45 + 13 * 4), 50);
        QTest::newRow("scale") << QStringList{QStringLiteral("--scale"), QStringLiteral("3")} << "AB"
                               << QByteArray("AB") << QSize(3 * 71, 50);
        QTest::newRow("size") << QStringList{QStringLiteral("--size"), QStringLiteral("300x80")} << "AB"
                              << QByteArray("AB") << QSize(284, 80);
        QTest::newRow("colours") << QStringList{QStringLiteral("--fg"), QStringLiteral("navy"),
                                                QStringLiteral("--bg"), QStringLiteral("#ffffe0")}
                                 << "AB" << QByteArray("AB") << QSize(142, 50);
    }

    void encode()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, content);
        QFETCH(QByteArray, expected);
        QFETCH(QSize, size);

        const QString file = m_dir.filePath(QStringLiteral("out.png"));
        const Run run = runTool(QStringList{QStringLiteral("encode"), QStringLiteral("--type"),
                                            QStringLiteral("code39"), QStringLiteral("-o"), file}
                                + options + QStringList{content});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QLatin1String("true minimum size: ")));
        QVERIFY(run.out.contains(QLatin1String("preferred size: ")));
        const QImage image(file);
        QCOMPARE(image.size(), size);
        const TestSupport::Decoded decoded = TestSupport::decode(image);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.bytes, expected);
    }

    // Every refusal is one line on stderr, exit code 2, and no file.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        const QString file = QStringLiteral("FILE");
        auto encode = [&](QStringList extra) {
            return QStringList{QStringLiteral("encode"), QStringLiteral("-o"), file} + extra;
        };
        QTest::newRow("no command") << QStringList{} << "no command";
        QTest::newRow("unknown command") << QStringList{QStringLiteral("paint")} << "unknown command";
        QTest::newRow("unknown type") << encode({QStringLiteral("--type"), QStringLiteral("code11"), QStringLiteral("A")})
                                      << "unknown type 'code11'";
        QTest::newRow("no type") << encode({QStringLiteral("A")}) << "needs --type";
        QTest::newRow("no content") << encode({QStringLiteral("--type"), QStringLiteral("code39")})
                                    << "exactly one CONTENT";
        QTest::newRow("bad colour") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                               QStringLiteral("--fg"), QStringLiteral("notacolour"), QStringLiteral("A")})
                                    << "bad colour 'notacolour'";
        QTest::newRow("bad hex") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                            QStringLiteral("--bytes"), QStringLiteral("4G")})
                                 << "hexadecimal";
        QTest::newRow("odd hex") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                            QStringLiteral("--bytes"), QStringLiteral("414")})
                                 << "hexadecimal";
        QTest::newRow("size below symbol") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                                      QStringLiteral("--size"), QStringLiteral("57x20"), QStringLiteral("A")})
                                           << "the minimum is 58x1";
        QTest::newRow("bad size") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                             QStringLiteral("--size"), QStringLiteral("big"), QStringLiteral("A")})
                                  << "bad size";
        QTest::newRow("size and scale") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                                   QStringLiteral("--size"), QStringLiteral("100x100"),
                                                   QStringLiteral("--scale"), QStringLiteral("2"), QStringLiteral("A")})
                                        << "exclude each other";
        QTest::newRow("unknown option") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                                   QStringLiteral("--colour"), QStringLiteral("A")})
                                        << "Unknown option";
        QTest::newRow("bad background") << encode({QStringLiteral("--type"), QStringLiteral("qr"),
                                                   QStringLiteral("--bg"), QStringLiteral("#12345"), QStringLiteral("A")})
                                        << "bad colour '#12345' for --bg";
        QTest::newRow("line break in type") << encode({QStringLiteral("--type"), QStringLiteral("qr\ncode"), QStringLiteral("A")})
                                            << "unknown type 'qr\\ncode'";
        QTest::newRow("empty content") << encode({QStringLiteral("--type"), QStringLiteral("qr"), QString()})
                                       << "CONTENT is empty";
        QTest::newRow("empty bytes") << encode({QStringLiteral("--type"), QStringLiteral("qr"), QStringLiteral("--bytes"), QStringLiteral(" ")})
                                     << "cannot encode this content as qr";
        QTest::newRow("letters as EAN-13") << encode({QStringLiteral("--type"), QStringLiteral("ean13"), QStringLiteral("ABCDEFGHIJKL")})
                                           << "cannot encode this content as ean13";
        // The Aztec generator warns about this in its logging category as well.
        QTest::newRow("too long for Aztec") << encode({QStringLiteral("--type"), QStringLiteral("aztec"), QString(5000, QLatin1Char('A'))})
                                            << "cannot encode this content as aztec";
        QTest::newRow("image too large") << encode({QStringLiteral("--type"), QStringLiteral("qr"),
                                                    QStringLiteral("--scale"), QStringLiteral("1000"), QStringLiteral("A")})
                                         << "gives an image too large to make";
        const auto withOption = [&](const char *type, QStringList option) {
            return encode(QStringList{QStringLiteral("--type"), QLatin1String(type)} + option + QStringList{QStringLiteral("1234")});
        };
        QTest::newRow("ecc for code39") << withOption("code39", {QStringLiteral("--ecc"), QStringLiteral("H")}) << "--ecc does not apply to code39";
        QTest::newRow("bad qr ecc") << withOption("qr", {QStringLiteral("--ecc"), QStringLiteral("X")}) << "bad value 'X' for --ecc, expected L, M, Q or H";
        QTest::newRow("pdf417 ecc 9") << withOption("pdf417", {QStringLiteral("--ecc"), QStringLiteral("9")}) << "bad value '9' for --ecc, expected 0 to 8";
        QTest::newRow("aztec ecc 95") << withOption("aztec", {QStringLiteral("--ecc"), QStringLiteral("95")}) << "expected 5 to 90";
        QTest::newRow("negative quiet zone") << withOption("qr", {QStringLiteral("--quiet-zone"), QStringLiteral("-1")}) << "bad value '-1' for --quiet-zone, expected 0 to 1000";
        QTest::newRow("bar height for qr") << withOption("qr", {QStringLiteral("--bar-height"), QStringLiteral("5")}) << "--bar-height does not apply to qr";
        QTest::newRow("bar height 0") << withOption("code128", {QStringLiteral("--bar-height"), QStringLiteral("0")}) << "expected 1 to 1000";
        QTest::newRow("version 41") << withOption("qr", {QStringLiteral("--min-version"), QStringLiteral("41")}) << "expected 1 to 40";
        QTest::newRow("version for aztec") << withOption("aztec", {QStringLiteral("--min-version"), QStringLiteral("2")}) << "--min-version does not apply to aztec";
        QTest::newRow("layers 33") << withOption("aztec", {QStringLiteral("--layers"), QStringLiteral("33")}) << "expected 1 to 32";
        QTest::newRow("layers for qr") << withOption("qr", {QStringLiteral("--layers"), QStringLiteral("3")}) << "--layers does not apply to qr";
        QTest::newRow("bad shape") << withOption("datamatrix", {QStringLiteral("--shape"), QStringLiteral("round")}) << "expected square, rectangular or auto";
        QTest::newRow("shape for qr") << withOption("qr", {QStringLiteral("--shape"), QStringLiteral("square")}) << "--shape does not apply to qr";
        QTest::newRow("gs1 without AI") << withOption("code128", {QStringLiteral("--gs1")}) << "cannot encode this content as code128: GS1 content is written as (AI)value";
        QTest::newRow("gs1 for code39") << withOption("code39", {QStringLiteral("--gs1")}) << "This symbology has no GS1 mode.";
        QTest::newRow("too long at H") << encode({QStringLiteral("--type"), QStringLiteral("qr"), QStringLiteral("--ecc"), QStringLiteral("H"), QString(3100, QLatin1Char('7'))})
                                       << "does not fit in a QR Code symbol at level H";
        QTest::newRow("bad UPC-E") << encode({QStringLiteral("--type"), QStringLiteral("upce"), QStringLiteral("2123456")}) << "number system 0 or 1";
    }

    // Each symbol option reaches the generator: the image has the size it gives, and the
    // symbol reads back with the setting the reader can see.
    void encode_symbolOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QSize>("size");        // of the image at --scale 1
        QTest::addColumn<QByteArray>("content"); // as read back
        QTest::addColumn<QString>("seen");       // error-correction level or symbology identifier
        const auto args = [](const char *type, QStringList extra, const char *content) {
            return QStringList{QStringLiteral("--type"), QLatin1String(type)} + extra + QStringList{QLatin1String(content)};
        };
        QTest::newRow("qr ecc H") << args("qr", {QStringLiteral("--ecc"), QStringLiteral("h")}, "OPTIONS") << QSize(29, 29) << QByteArray("OPTIONS") << "H";
        QTest::newRow("qr min version 7") << args("qr", {QStringLiteral("--min-version"), QStringLiteral("7")}, "OPTIONS") << QSize(53, 53) << QByteArray("OPTIONS") << "Q";
        QTest::newRow("qr quiet zone 1") << args("qr", {QStringLiteral("--quiet-zone"), QStringLiteral("1")}, "OPTIONS") << QSize(23, 23) << QByteArray("OPTIONS") << "Q";
        QTest::newRow("pdf417 ecc 5") << args("pdf417", {QStringLiteral("--ecc"), QStringLiteral("5")}, "OPTIONS") << QSize() << QByteArray("OPTIONS") << "5";
        QTest::newRow("aztec layers 3") << args("aztec", {QStringLiteral("--layers"), QStringLiteral("3")}, "OPTIONS") << QSize(23, 23) << QByteArray("OPTIONS") << QString();
        QTest::newRow("aztec ecc 90") << args("aztec", {QStringLiteral("--ecc"), QStringLiteral("90")}, "OPTIONS") << QSize(23, 23) << QByteArray("OPTIONS") << QString();
        QTest::newRow("datamatrix rectangular") << args("datamatrix", {QStringLiteral("--shape"), QStringLiteral("rectangular")}, "OPTIONS") << QSize(32 + 4, 8 + 4) << QByteArray("OPTIONS") << QString();
        QTest::newRow("code128 gs1") << args("code128", {QStringLiteral("--gs1")}, "(01)09501101530003(10)A1") << QSize() << QByteArray("0109501101530003" "10A1") << "]C1";
        QTest::newRow("datamatrix gs1") << args("datamatrix", {QStringLiteral("--gs1")}, "(01)09501101530003") << QSize() << QByteArray("0109501101530003") << "]d2";
        QTest::newRow("code128 bar height") << args("code128", {QStringLiteral("--bar-height"), QStringLiteral("30"), QStringLiteral("--quiet-zone"), QStringLiteral("4")}, "AB") << QSize(4 + 11 * 4 + 13 + 4, 30) << QByteArray("AB") << QString();
        QTest::newRow("ean8") << args("ean8", {}, "9638507") << QSize(7 + 67 + 7, 1) << QByteArray("96385074") << QString();
        QTest::newRow("upca") << args("upca", {}, "03600029145") << QSize(9 + 95 + 9, 1) << QByteArray("036000291452") << QString();
        QTest::newRow("upce") << args("upce", {}, "0425261") << QSize(9 + 51 + 7, 1) << QByteArray("04252614") << QString();
        QTest::newRow("itf") << args("itf", {}, "12345678") << QSize() << QByteArray("12345678") << QString();
        QTest::newRow("codabar") << args("codabar", {}, "A40156B") << QSize() << QByteArray("A40156B") << QString();
    }

    void encode_symbolOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QSize, size);
        QFETCH(QByteArray, content);
        QFETCH(QString, seen);
        const QString file = m_dir.filePath(QStringLiteral("options.png"));
        const QStringList common{QStringLiteral("encode"), QStringLiteral("-o"), file};
        Run run = runTool(common + QStringList{QStringLiteral("--scale"), QStringLiteral("1")} + arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        if (size.isValid()) {
            // Linear symbols are at least 50 pixels high in the file; the cache height shows in
            // the true minimum size.
            const QImage image(file);
            QCOMPARE(image.width(), size.width());
            QVERIFY2(run.out.contains(QStringLiteral("true minimum size: %1x%2").arg(size.width()).arg(size.height())), qPrintable(run.out));
        }
        run = runTool(common + QStringList{QStringLiteral("--scale"), QStringLiteral("4")} + arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const TestSupport::Decoded decoded = TestSupport::decode(QImage(file));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.bytes, content);
        if (seen.startsWith(QLatin1Char(']')))
            QCOMPARE(decoded.symbologyIdentifier, seen);
        else if (!seen.isEmpty())
            QCOMPARE(decoded.ecLevel, seen);
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);

        const QString file = m_dir.filePath(QStringLiteral("refused.png"));
        arguments.replaceInStrings(QStringLiteral("FILE"), file);
        const Run run = runTool(arguments, AllLogging);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.err.startsWith(QLatin1String("linvar: ")));
        // Without a command the tool adds its usage text.
        if (arguments.value(0) == QLatin1String("encode"))
            QVERIFY2(run.err.count(QLatin1Char('\n')) == 1, qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(file));
    }

    void refusal_givesGeneratorReason_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");

        QTest::newRow("letters as EAN-13") << "ean13" << int(Linvar::TypeEan13) << "ABCDEFGHIJKL";
        QTest::newRow("too long for Aztec") << "aztec" << int(Linvar::TypeAztec) << QString(5000, QLatin1Char('A'));
        QTest::newRow("too long for QR Code") << "qr" << int(Linvar::TypeQRCode) << QString(8000, QLatin1Char('x'));
    }

    // The line is the tool's, with the generator's own reason, and nothing else reaches stderr.
    void refusal_givesGeneratorReason()
    {
        QFETCH(QString, typeName);
        QFETCH(int, type);
        QFETCH(QString, content);

        const std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
        barcode->setData(content);
        QVERIFY(barcode->trueMinimumSize().isEmpty());

        const QString file = m_dir.filePath(QStringLiteral("refused.png"));
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), typeName,
                                 QStringLiteral("-o"), file, content},
                                AllLogging);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, QStringLiteral("linvar: %1\n").arg(encodeRefusal(*barcode, typeName)));
        QVERIFY(!QFile::exists(file));
    }

    void encodeRefusal_addsReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");

        QTest::newRow("with a reason") << "data too large for this symbol"
                                       << "cannot encode this content as qr: data too large for this symbol";
        QTest::newRow("without one") << QString() << "cannot encode this content as qr";
    }

    void encodeRefusal_addsReason()
    {
        QFETCH(QString, reason);
        QFETCH(QString, message);

        RefusingBarcode barcode(reason);
        barcode.setData(QStringLiteral("content"));
        QVERIFY(barcode.trueMinimumSize().isEmpty());
        QCOMPARE(encodeRefusal(barcode, QStringLiteral("qr")), message);
    }

    void encode_writesNoLibraryMessages_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("content");

        // Both encoders write debug lines when their category is enabled.
        QTest::newRow("Code 128") << "code128" << "Hello 128";
        QTest::newRow("Aztec") << "aztec" << "Hello Aztec";
    }

    void encode_writesNoLibraryMessages()
    {
        QFETCH(QString, typeName);
        QFETCH(QString, content);

        const QString file = m_dir.filePath(QStringLiteral("quiet.png"));
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), typeName,
                                 QStringLiteral("-o"), file, content},
                                AllLogging);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        QVERIFY(QFile::exists(file));
    }

    void unwritableFile()
    {
        const QString file = m_dir.filePath(QStringLiteral("missing/dir/out.png"));
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("code39"),
                                 QStringLiteral("-o"), file, QStringLiteral("A")});
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(run.err.contains(QLatin1String("cannot write")), qPrintable(run.err));
        QVERIFY(!QFile::exists(file));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestLinvarTool)
#include "tst_linvartool.moc"
