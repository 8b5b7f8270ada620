// SPDX-License-Identifier: BSD-3-Clause
// The plugins.qmltypes files against the meta-objects they describe: every property (name,
// read-only or not) and every enumeration (keys and values) of the Barcode item, the scan result
// and the Format namespace, both ways, so that tooling sees what QML gets. And the QML pages of
// the API reference against the same meta-objects: every property, signal, method and value
// each type's tables list, both ways.
#include "barcodeitem.h"
#include "format.h"
#include "formatnames.h"
#include "scangeometry.h"
#include "scanresult.h"
#include "videoscanner.h"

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

// The names a QML page lists for one type, by table ("Properties", "Signals", "Methods",
// "Values"): the first column of each row, a signal or method by its name alone.
using Tables = QMap<QString, QSet<QString>>;

// The tables of every "## Type" section of a page. Rows that say "Qt 6 only." are left out
// under Qt 5.
QMap<QString, Tables> documentedIn(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QString, Tables> out;
    QString type;
    QString table;
    static const QRegularExpression nameBeforeParameters(QStringLiteral("(\\w+)\\("));
    const QStringList lines = QString::fromUtf8(input.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("## "))) {
            type = line.mid(3).section(QLatin1Char(' '), 0, 0);
            table.clear();
        } else if (line.startsWith(QLatin1String("### "))) {
            table = line.mid(4).trimmed();
        } else if (!type.isEmpty() && !table.isEmpty() && line.startsWith(QLatin1String("| `"))) {
            if (QT_VERSION_MAJOR < 6 && line.contains(QLatin1String("| Qt 6 only.")))
                continue;
            const QString cell = line.section(QLatin1Char('`'), 1, 1);
            const QRegularExpressionMatch call = nameBeforeParameters.match(cell);
            out[type][table].insert(call.hasMatch() ? call.captured(1) : cell);
        }
    }
    return out;
}

// What a meta-object gives QML by the same tables: its own properties, public methods and
// signals, and the keys of its enumeration name. The change signal of a property
// (namechanged) is implied, so it is listed in "Signals" only when a page may leave it out.
Tables registeredTables(const QMetaObject &meta, const char *enumeration, QSet<QString> *impliedSignals)
{
    Tables out;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta.property(i).name());
        out[QStringLiteral("Properties")].insert(name);
        impliedSignals->insert(name + QLatin1String("Changed"));
    }
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() == QMetaMethod::Signal)
            out[QStringLiteral("Signals")].insert(name);
        else if (method.access() == QMetaMethod::Public)
            out[QStringLiteral("Methods")].insert(name);
    }
    if (enumeration) {
        const QMetaEnum values = meta.enumerator(meta.indexOfEnumerator(enumeration));
        for (int k = 0; k < values.keyCount(); ++k)
            out[QStringLiteral("Values")].insert(QString::fromLatin1(values.key(k)));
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
        // As the build wrote them, with what it fills in.
        const QString linvar = QStringLiteral(LINVAR_QML_BUILD_DIR "/Linvar/plugins.qmltypes");
        const QString scanner = QStringLiteral(LINVAR_QML_BUILD_DIR "/Linvar/Scanner/plugins.qmltypes");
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

    void pagesListRegistered_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("type");
        QTest::addColumn<const QMetaObject *>("meta");
        QTest::addColumn<QString>("enumeration");
        const QString linvar = QStringLiteral(LINVAR_SOURCE_DIR "/docs/qml-linvar.md");
        const QString scanner = QStringLiteral(LINVAR_SOURCE_DIR "/docs/qml-linvar-scanner.md");
        QTest::newRow("Barcode") << linvar << "Barcode" << &Linvar::BarcodeItem::staticMetaObject << QString();
        QTest::newRow("VideoScanner")
            << scanner << "VideoScanner" << &Linvar::VideoScanner::staticMetaObject << QString();
        QTest::newRow("ScanResult") << scanner << "ScanResult" << &Linvar::ScanResult::staticMetaObject
                                    << QString();
        QTest::newRow("Format") << scanner << "Format" << &Linvar::Format::staticMetaObject
                                << QStringLiteral("BarcodeFormat");
        QTest::newRow("FormatNames") << scanner << "FormatNames" << &FormatNames::staticMetaObject << QString();
        QTest::newRow("ScanGeometry") << scanner << "ScanGeometry" << &ScanGeometry::staticMetaObject << QString();
    }

    void pagesListRegistered()
    {
        QFETCH(QString, page);
        QFETCH(QString, type);
        QFETCH(const QMetaObject *, meta);
        QFETCH(QString, enumeration);
        const QMap<QString, Tables> pages = documentedIn(page);
        QVERIFY2(pages.contains(type), qPrintable(page));
        Tables documented = pages.value(type);
        QSet<QString> implied;
        Tables actual =
            registeredTables(*meta, enumeration.isEmpty() ? nullptr : enumeration.toLatin1().constData(), &implied);
        QVERIFY(!actual.isEmpty());
        // A listed change signal is checked for being one; an unlisted one is implied.
        const QSet<QString> signalsListed = documented.value(QStringLiteral("Signals"));
        for (const QString &name : implied) {
            if (!signalsListed.contains(name))
                actual[QStringLiteral("Signals")].remove(name);
        }
        for (auto it = actual.begin(); it != actual.end();) {
            if (it.value().isEmpty())
                it = actual.erase(it);
            else
                ++it;
        }
        QCOMPARE(documented.keys(), actual.keys());
        for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
            QStringList missing = (it.value() - documented.value(it.key())).values();
            QStringList extra = (documented.value(it.key()) - it.value()).values();
            missing.sort();
            extra.sort();
            QVERIFY2(missing.isEmpty() && extra.isEmpty(),
                     qPrintable(QStringLiteral("%1: not listed: %2; listed, not registered: %3")
                                    .arg(it.key(), missing.join(QLatin1String(", ")),
                                         extra.join(QLatin1String(", ")))));
        }
    }
};

QTEST_GUILESS_MAIN(TestQmlTypes)
#include "tst_qmltypes.moc"
