// SPDX-License-Identifier: BSD-3-Clause
// linvar encode of the libzint symbologies and UPU S10: every output format, their options and
// the refusals of options that do not fit.
#include "barcodefactory.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(LINVAR_TOOL), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestEncodeSymbologies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void writesEveryFormat_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("micro qr, version") << "microqr"
                                           << "12345" << QStringList{"--symbol-version", "3"};
        QTest::newRow("maxicode, carrier") << "MaxiCode"
                                           << "Parcel" << QStringList{"--carrier", "152382802,840,1"};
        QTest::newRow("composite, linear") << "gs1composite"
                                           << "(10)AB12" << QStringList{"--linear", "(01)09501101530003"};
        QTest::newRow("expanded stacked, segments")
            << "DataBar Expanded Stacked"
            << "(01)09501101530003(10)ABCDEF" << QStringList{"--segments", "4"};
        QTest::newRow("rm4scc") << "RM4SCC"
                                << "SN34RD1A" << QStringList{};
        QTest::newRow("upu s10") << "UPU-S10"
                                 << "RR12345678CH" << QStringList{"--text"};
    }

    void writesEveryFormat()
    {
        QFETCH(QString, type);
        QFETCH(QString, content);
        QFETCH(QStringList, options);
        if (!Linvar::isBarcodeTypeAvailable(Linvar::barcodeTypeFromName(type)))
            QSKIP("built without libzint");
        for (const char *extension : {"png", "svg", "pdf"}) {
            const QString file = m_dir.filePath(QStringLiteral("out.") + QLatin1String(extension));
            const Run run = runTool(QStringList{QStringLiteral("encode"), QStringLiteral("--type"), type}
                                    + options + QStringList{QStringLiteral("-o"), file, content});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            QVERIFY(QFileInfo(file).size() > 0);
            QVERIFY(QFile::remove(file));
        }
    }

    void refusesOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("version beyond M4") << QStringList{"--type", "microqr", "--symbol-version", "5", "1"}
                                           << "linvar: bad value '5' for --symbol-version of microqr\n";
        QTest::newRow("odd segments")
            << QStringList{"--type", "databarexpandedstacked", "--segments", "3", "(01)1"}
            << "linvar: bad value '3' for --segments of databarexpandedstacked\n";
        QTest::newRow("carrier without service")
            << QStringList{"--type", "maxicode", "--carrier", "1234,840", "A"}
            << "linvar: bad value '1234,840' for --carrier of maxicode\n";
        QTest::newRow("level for qr")
            << QStringList{"--type", "qr", "--level", "2", "A"} << "linvar: --level does not apply to qr\n";
        QTest::newRow("content Code 11 refuses") << QStringList{"--type", "code11", "12A"}
                                                 << "linvar: cannot encode this content as code11: The "
                                                    "content cannot be encoded as Code 11: invalid "
                                                    "character in data (digits and \"-\" only).\n";
    }

    void refusesOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        if (!Linvar::isBarcodeTypeAvailable(Linvar::TypeMicroQRCode))
            QSKIP("built without libzint");
        const QString file = m_dir.filePath(QStringLiteral("refused.png"));
        const Run run = runTool(QStringList{QStringLiteral("encode"), QStringLiteral("-o"), file} + arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, message);
        QVERIFY(!QFile::exists(file));
    }

    // --version says when the libzint symbologies are missing, and only then.
    void versionNamesMissingZint()
    {
        const Run run = runTool({QStringLiteral("--version")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.contains(QLatin1String("built without libzint")),
                 !Linvar::isBarcodeTypeAvailable(Linvar::TypeMicroQRCode));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestEncodeSymbologies)
#include "tst_encodesymbologies.moc"
