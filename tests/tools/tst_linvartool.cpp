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
