// SPDX-License-Identifier: BSD-3-Clause
// The one row per symbology against everything that lists symbologies: the factory, the QML
// item's enum, the names of both libraries, the README and the fuzz targets.
#include "abstractbarcode.h"
#include "barcodefactory.h"
#include "barcodeitem.h"
#include "format.h"
#include "symbologytable_p.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <memory>

using namespace Linvar;
using namespace Linvar::SymbologyTable;

class TestSymbologyTable : public QObject
{
    Q_OBJECT

private slots:
    // Each row's type makes a generator scaled as its capabilities say; one past the last makes none.
    void factoryMakesEveryRow()
    {
        for (const Row &row : Rows) {
            const std::unique_ptr<AbstractBarcode> barcode(createBarcode(BarcodeType(row.type)));
            QVERIFY2(barcode, row.typeId);
            const auto expected =
                row.capabilities & Linear ? AbstractBarcode::DimensionsOneD : AbstractBarcode::DimensionsTwoD;
            QVERIFY2(barcode->dimensions() == expected, row.typeId);
            const bool available = isBarcodeTypeAvailable(BarcodeType(row.type));
            QCOMPARE(available, row.engine != Engine::Zint || isBarcodeTypeAvailable(TypeMicroQRCode));
            if (!available) {
                // Without libzint the generator exists and says why it makes nothing.
                barcode->setData(QStringLiteral("1"));
                QVERIFY(barcode->toImage(QSizeF(1000, 1000)).isNull());
                const QString reason = QString::fromUtf8(row.title)
                    + QStringLiteral(" is made through libzint, and Linvar was built without libzint.");
                QCOMPARE(barcode->errorString(), reason);
            }
        }
        QCOMPARE(barcodeTypes().size(), RowCount);
        QCOMPARE(createBarcode(BarcodeType(RowCount + 1)), nullptr);
        QVERIFY(!isBarcodeTypeAvailable(BarcodeType(RowCount + 1)));
    }

    // The QML item's copy of the enum has every row's key with its value, and nothing else.
    void qmlEnumMatchesRows()
    {
        const QMetaEnum types = QMetaEnum::fromType<BarcodeItem::BarcodeType>();
        QCOMPARE(types.keyCount(), RowCount + 1);
        QCOMPARE(types.keyToValue("TypeNone"), 0);
        for (const Row &row : Rows) {
            const QByteArray key = QByteArray("Type") + row.typeId;
            bool ok = false;
            QCOMPARE(types.keyToValue(key.constData(), &ok), row.type);
            QVERIFY2(ok, key.constData());
        }
    }

    // Every Format key has its row, and every row with a format names a key of that value.
    void formatKeysMatchRows()
    {
        const QMetaEnum keys = QMetaEnum::fromType<Format::BarcodeFormat>();
        int reported = 0;
        for (const Row &row : Rows) {
            if (row.format == 0)
                continue;
            ++reported;
            QCOMPARE(keys.keyToValue(row.formatId), row.format);
            QCOMPARE(Format::name(Format::BarcodeFormat(row.format)), QString::fromLatin1(row.formatId));
        }
        QCOMPARE(reported, keys.keyCount() - 1); // all but NoFormat
    }

    // Every name of every row leads back to that row, in both libraries, whatever its spelling.
    void everyNameFindsItsRow()
    {
        for (const Row &row : Rows) {
            const QStringList rowNames = names(row);
            for (const QString &name : rowNames) {
                const QStringList spellings = {name, name.toUpper(), name.toLower(),
                                               QString(name).replace(QLatin1Char(' '), QLatin1Char('_')),
                                               QLatin1Char(' ') + name + QLatin1Char(' ')};
                for (const QString &spelling : spellings) {
                    QVERIFY2(find(spelling) == &row, qPrintable(spelling));
                    QCOMPARE(int(barcodeTypeFromName(spelling)), row.type);
                    QCOMPARE(int(Format::fromName(spelling)), row.format);
                }
            }
            QCOMPARE(barcodeTypeName(BarcodeType(row.type)), shortName(row));
        }
        QCOMPARE(barcodeTypeFromName(QStringLiteral("qr\ncode")), TypeNone);
        QCOMPARE(barcodeTypeFromName(QString()), TypeNone);
        QCOMPARE(barcodeTypeFromName(QStringLiteral("-")), TypeNone);
    }

    // The public BarcodeType, as its header writes it, has every row's key with its value and
    // nothing else: a value without a row would have no generator.
    void publicEnumMatchesRows()
    {
        QFile header(QStringLiteral(LINVAR_SOURCE_DIR "/src/lib/barcodefactory.h"));
        QVERIFY(header.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(header.readAll());
        const int start = text.indexOf(QLatin1String("enum BarcodeType"));
        const int end = text.indexOf(QLatin1String("};"), start);
        QVERIFY(start >= 0 && end > start);
        QMap<QString, int> declared;
        static const QRegularExpression enumerator(QStringLiteral("\\b(Type\\w+) = (\\d+),"));
        for (auto match = enumerator.globalMatch(text.mid(start, end - start)); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            declared.insert(found.captured(1), found.captured(2).toInt());
        }
        QMap<QString, int> rows{{QStringLiteral("TypeNone"), 0}};
        for (const Row &row : Rows)
            rows.insert(QLatin1String("Type") + QLatin1String(row.typeId), row.type);
        QCOMPARE(declared, rows);
    }

    // The README's symbology table has a line for every row, by its title, with its type and the
    // tool's name.
    void readmeListsEveryRow()
    {
        QFile readme(QStringLiteral(LINVAR_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        for (const Row &row : Rows) {
            const QString line =
                QStringLiteral("\n| %1 | `Type%2`, `%3` |")
                    .arg(QString::fromUtf8(row.title), QString::fromLatin1(row.typeId), shortName(row));
            QVERIFY2(text.contains(line), qPrintable(line.mid(1)));
        }
    }

    // Every generator is fuzzed: fuzz/CMakeLists.txt builds a target per row it reads from the
    // table, with its seeds in corpus/<type>, except the libzint rows, which share the target
    // zint, whose seeds start with the byte that picks their row (modulo the libzint rows' count).
    void everyRowIsFuzzed()
    {
        const QString corpus = QStringLiteral(LINVAR_SOURCE_DIR "/fuzz/corpus/");
        QList<int> zintRows;
        for (int i = 0; i < RowCount; ++i) {
            if (Rows[i].engine == Engine::Zint)
                zintRows.append(i);
        }
        QSet<int> seeded;
        const QDir zint(corpus + QStringLiteral("zint"));
        for (const QString &name : zint.entryList(QDir::Files)) {
            QFile seed(zint.filePath(name));
            QVERIFY(seed.open(QIODevice::ReadOnly));
            const QByteArray bytes = seed.read(1);
            QVERIFY2(!bytes.isEmpty(), qPrintable(name));
            seeded.insert(zintRows.at(uchar(bytes.at(0)) % zintRows.size()));
        }
        for (int i = 0; i < RowCount; ++i) {
            const Row &row = Rows[i];
            if (row.engine == Engine::Zint) {
                QVERIFY2(seeded.contains(i), row.typeId);
                continue;
            }
            const QString seeds = corpus + QString::fromLatin1(row.typeId).toLower();
            QVERIFY2(QFileInfo(seeds).isDir() && !QDir(seeds).isEmpty(), qPrintable(seeds));
        }
    }
};

QTEST_MAIN(TestSymbologyTable)
#include "tst_symbologytable.moc"
