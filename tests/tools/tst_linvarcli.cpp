// SPDX-License-Identifier: BSD-3-Clause
// The linvar command line as a whole: help, version, unknown commands and the names both
// commands share.
#include "barcodefactory.h"
#include "tooltest.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace ToolTest;

class TestLinvarCli : public QObject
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

    void version()
    {
        const Run run = runTool({QStringLiteral("--version")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QStringLiteral("built with Qt %1,").arg(QLatin1String(QT_VERSION_STR))),
                 qPrintable(run.out));
        QVERIFY2(
            QRegularExpression(QStringLiteral("\nreads with zxing-cpp [23]\\.\\d+\\.\\d+")).match(run.out).hasMatch(),
            qPrintable(run.out));
    }

    // encode and scan take the same names, in any case, and list them when one is unknown.
    void names_sharedByEncodeAndScan_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::newRow("qr") << "qr"
                            << "QRCode";
        QTest::newRow("QRCode") << "QRCode"
                                << "QRCode";
        QTest::newRow("qrcode") << "qrcode"
                                << "QRCode";
        QTest::newRow("EAN-13") << "EAN-13"
                                << "EAN13";
        QTest::newRow("ean13") << "ean13"
                               << "EAN13";
        QTest::newRow("DATAMATRIX") << "DATAMATRIX"
                                    << "DataMatrix";
        QTest::newRow("code_128") << "code_128"
                                  << "Code128";
    }

    void names_sharedByEncodeAndScan()
    {
        QFETCH(QString, name);
        QFETCH(QString, format);
        const QString content =
            format == QLatin1String("EAN13") ? QStringLiteral("400638133393") : QStringLiteral("NAMES");
        const QString file = m_dir.filePath(QStringLiteral("named.png"));
        const Run encoded =
            runTool({QStringLiteral("encode"), QStringLiteral("--type"), name, QStringLiteral("--scale"),
                     QStringLiteral("4"), QStringLiteral("-o"), file, content});
        QVERIFY2(encoded.exitCode == 0, qPrintable(encoded.err));
        const Run scanned = runTool({QStringLiteral("scan"), QStringLiteral("--formats"), name, file});
        QVERIFY2(scanned.exitCode == 0, qPrintable(scanned.err + scanned.out));
        QVERIFY2(scanned.out.contains(QStringLiteral("format: ") + format), qPrintable(scanned.out));
    }

    void names_unknownListsVocabulary()
    {
        // A name no generator makes; the list is every type's short name in value order.
        const Run encode =
            runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("Code49"),
                     QStringLiteral("-o"), m_dir.filePath(QStringLiteral("x.png")), QStringLiteral("A")});
        QCOMPARE(encode.exitCode, 2);
        QVERIFY2(encode.err.startsWith(
                     QLatin1String("linvar: unknown type 'Code49'; known: qr, datamatrix, aztec, "
                                   "code39, code93, code128, pdf417, ean13, ean8, upca, upce, "
                                   "itf, codabar, microqr, rmqr, maxicode, databar,")),
                 qPrintable(encode.err));
        QStringList names;
        for (const Linvar::BarcodeType type : Linvar::barcodeTypes())
            names << Linvar::barcodeTypeName(type);
        QCOMPARE(encode.err,
                 QStringLiteral("linvar: unknown type 'Code49'; known: %1\n").arg(names.join(QLatin1String(", "))));
        const Run scan = runTool({QStringLiteral("scan"), QStringLiteral("--formats"),
                                  QStringLiteral("qr,code11"), m_dir.filePath(QStringLiteral("x.png"))});
        QCOMPARE(scan.exitCode, 2);
        QVERIFY2(scan.err.startsWith(
                     QLatin1String("linvar: unknown format 'code11'; known: Aztec, Codabar, Code39,")),
                 qPrintable(scan.err));
        QVERIFY(scan.err.contains(QLatin1String("QRCode, UPCA, UPCE, MicroQRCode, RMQRCode\n")));
    }

    void commandHelp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("encode") << "encode"
                                << "--batch LIST";
        QTest::newRow("scan") << "scan"
                              << "--pixel-format NAME";
    }

    void commandHelp()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        const Run run = runTool({command, QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(expected), qPrintable(run.out));
        QVERIFY(run.out.startsWith(QStringLiteral("  linvar ") + command));
        QCOMPARE(run.err, QString());
    }

    // Without a command, or with an unknown one, the tool refuses with one line and its usage
    // text, exit code 2.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << "no command";
        QTest::newRow("unknown command") << QStringList{QStringLiteral("paint")} << "unknown command";
    }

    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);

        const Run run = runTool(arguments, AllLogging);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.err.startsWith(QLatin1String("linvar: ")));
        QVERIFY(run.out.isEmpty());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestLinvarCli)
#include "tst_linvarcli.moc"
