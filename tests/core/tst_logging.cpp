// SPDX-License-Identifier: BSD-3-Clause
#include "logging.h"

#include "aztecbarcode.h"

#include <QTest>

namespace {

// Kept at file level because a Qt message handler is a plain function and has no object to store
// messages in.
QStringList g_messages;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug output is left out, as are messages of other categories, so the list holds only what
    // this library would print by default.
    if (type != QtDebugMsg && qstrcmp(context.category, "zt.linvar") == 0)
        g_messages << message;
}

} // namespace

class TestLogging : public QObject
{
    Q_OBJECT

private slots:
    void category()
    {
        const QLoggingCategory &category = Linvar::Log();
        // Each call must return the same object, not an equal one.
        QCOMPARE(&Linvar::Log(), &category);
        QCOMPARE(QByteArray(category.categoryName()), QByteArray("zt.linvar"));
        QVERIFY(!category.isDebugEnabled());
        QVERIFY(category.isInfoEnabled());
        QVERIFY(category.isWarningEnabled());
        QVERIFY(category.isCriticalEnabled());
    }

    void debugEnabledByRules()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("zt.linvar.debug=true"));
        QVERIFY(Linvar::Log().isDebugEnabled());
        // Rules apply to the whole process; without this reset, debug output would stay on for the
        // tests that follow.
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!Linvar::Log().isDebugEnabled());
    }

    // A refusal an application can read in errorString() is no warning on its stderr.
    void refusal_printsNothingByDefault()
    {
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        g_messages.clear();
        Linvar::AztecBarcode aztec;
        for (const int length : {3076, 1000000}) {
            aztec.setData(QByteArray(length, 'A'));
            QVERIFY(aztec.toImage(QSizeF(1000, 1000)).isNull());
            QVERIFY(!aztec.errorString().isEmpty());
        }
        // Put back before the comparison, which leaves the function when it fails.
        qInstallMessageHandler(previous);
        QCOMPARE(g_messages, QStringList());
    }
};

QTEST_APPLESS_MAIN(TestLogging)
#include "tst_logging.moc"
