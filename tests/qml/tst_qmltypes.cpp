// SPDX-License-Identifier: BSD-3-Clause
// The plugins.qmltypes files against the meta-objects they describe: every property (name,
// read-only or not) and every enumeration (keys and values) of the Barcode item, the scan result
// and the Format namespace, both ways, so that tooling sees what QML gets.
#include "barcodeitem.h"
#include "format.h"
#include "scanresult.h"

#include <QFile>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct Described {
    QMap<QString, bool> properties;          // name: read-only
    QMap<QString, QMap<QString, int>> enums; // name: key: value
};

// The Component block named name in a qmltypes file, read by the few forms these files use.
Described describedIn(const QString &file, const QString &name)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(input.readAll());
    const int start = text.indexOf(QStringLiteral("name: \"%1\"").arg(name));
    if (start < 0)
        return {};
    int end = text.indexOf(QLatin1String("\n    Component {"), start);
    if (end < 0)
        end = text.size();
    const QString block = text.mid(start, end - start);

    Described out;
    const QRegularExpression property(QStringLiteral("Property \\{ name: \"(\\w+)\";[^}]*\\}"));
    for (auto match = property.globalMatch(block); match.hasNext();) {
        const auto found = match.next();
        out.properties.insert(found.captured(1), found.captured(0).contains(QLatin1String("isReadonly: true")));
    }
    const QRegularExpression enumeration(
        QStringLiteral("Enum \\{\\s*name: \"(\\w+)\"\\s*values: \\{([^}]*)\\}"));
    const QRegularExpression value(QStringLiteral("\"(\\w+)\": (-?\\d+)"));
    for (auto match = enumeration.globalMatch(block); match.hasNext();) {
        const auto found = match.next();
        QMap<QString, int> values;
        for (auto pair = value.globalMatch(found.captured(2)); pair.hasNext();) {
            const auto entry = pair.next();
            values.insert(entry.captured(1), entry.captured(2).toInt());
        }
        out.enums.insert(found.captured(1), values);
    }
    return out;
}

Described registered(const QMetaObject &meta)
{
    Described out;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        out.properties.insert(QString::fromLatin1(meta.property(i).name()), !meta.property(i).isWritable());
    for (int i = meta.enumeratorOffset(); i < meta.enumeratorCount(); ++i) {
        const QMetaEnum enumerator = meta.enumerator(i);
        QMap<QString, int> values;
        for (int k = 0; k < enumerator.keyCount(); ++k)
            values.insert(QString::fromLatin1(enumerator.key(k)), enumerator.value(k));
        out.enums.insert(QString::fromLatin1(enumerator.name()), values);
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(const QMetaObject *)

class TestQmlTypes : public QObject
{
    Q_OBJECT

private slots:
    void describesRegistered_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("component");
        QTest::addColumn<const QMetaObject *>("meta");
        const QString linvar = QStringLiteral(LINVAR_SOURCE_DIR "/src/qml/linvar/plugins.qmltypes");
        const QString scanner = QStringLiteral(LINVAR_SOURCE_DIR "/src/qml/scanner/plugins.qmltypes");
        QTest::newRow("Barcode") << linvar << QStringLiteral("Linvar::BarcodeItem")
                                 << &Linvar::BarcodeItem::staticMetaObject;
        QTest::newRow("ScanResult") << scanner << QStringLiteral("Linvar::ScanResult")
                                    << &Linvar::ScanResult::staticMetaObject;
        QTest::newRow("Format") << scanner << QStringLiteral("Linvar::Format") << &Linvar::Format::staticMetaObject;
    }

    void describesRegistered()
    {
        QFETCH(QString, file);
        QFETCH(QString, component);
        QFETCH(const QMetaObject *, meta);
        const Described described = describedIn(file, component);
        const Described actual = registered(*meta);
        QVERIFY2(!actual.properties.isEmpty() || !actual.enums.isEmpty(), meta->className());
        QCOMPARE(described.properties, actual.properties);
        QCOMPARE(described.enums.keys(), actual.enums.keys());
        for (auto it = actual.enums.cbegin(); it != actual.enums.cend(); ++it)
            QCOMPARE(described.enums.value(it.key()), it.value());
    }
};

QTEST_GUILESS_MAIN(TestQmlTypes)
#include "tst_qmltypes.moc"
