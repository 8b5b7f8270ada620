// SPDX-License-Identifier: BSD-3-Clause
#include "logging.h"

#include <QTest>

class TestLogging : public QObject
{
    Q_OBJECT

private slots:
    void category()
    {
        const QLoggingCategory &category = Linvar::Log();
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
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!Linvar::Log().isDebugEnabled());
    }
};

QTEST_APPLESS_MAIN(TestLogging)
#include "tst_logging.moc"
