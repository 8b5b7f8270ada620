#include "decoder.h"
#include "encodecommand.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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

// A PNG of nothing but a header that claims width x height grey pixels and a few bytes of data;
// decoding it would take the whole claimed size.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xffffffffu;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    const auto be32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char(value >> (24 - 8 * i));
        return bytes;
    };
    const auto chunk = [&](const char *type, const QByteArray &data) -> QByteArray {
        const QByteArray typed = QByteArray(type) + data;
        return be32(quint32(data.size())) + typed + be32(crc32(typed));
    };
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x08\x00\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", header);
    png += chunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4));
    png += chunk("IEND", QByteArray());
    return png;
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

    // Decoded text is whatever the symbol holds; printed raw it could forge a line or turn the
    // terminal's output around. So could a file name.
    void scan_escapesWhatItPrints_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("separators and overrides")
            << QString::fromUtf8("a\u2028b\u200bc\u202ed\\") << "plain.png"
            << QStringList{"plain.png", "  format: QRCode", "  text: a\\u{2028}b\\u{200b}c\\u{202e}d\\\\"};
        QTest::newRow("newline in the file name") << "FILE" << "two\nlinvar: forged.png"
                                                  << QStringList{"two\\nlinvar: forged.png", "  format: QRCode",
                                                                 "  text: FILE"};
        QTest::newRow("escape sequence in the file name") << "FILE" << "\x1b[2Jx.png"
                                                          << QStringList{"\\x1b[2Jx.png", "  format: QRCode",
                                                                         "  text: FILE"};
    }

    void scan_escapesWhatItPrints()
    {
        QFETCH(QString, content);
        QFETCH(QString, fileName);
        QFETCH(QStringList, expected);
        const QString file = m_dir.filePath(fileName);
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--scale"), QStringLiteral("3"), QStringLiteral("-o"), file, content})
                    .exitCode == 0);
        const Run run = runTool({QStringLiteral("scan"), file});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QStringList lines = run.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), 4);
        expected[0].prepend(m_dir.path() + QLatin1Char('/'));
        QCOMPARE(lines.mid(0, 3), expected);
        QVERIFY(lines.at(3).startsWith(QLatin1String("  rectangle: ")));
    }

    // One object a line, whatever the content; text as it was, bytes as hex.
    void scan_json()
    {
        const QString content = QString::fromUtf8("gr\u00fc\u00dfe\u2028\"quoted\"");
        const QString symbol = m_dir.filePath(QStringLiteral("json.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--scale"), QStringLiteral("4"), QStringLiteral("-o"), symbol, content})
                    .exitCode == 0);
        const QString bytes = m_dir.filePath(QStringLiteral("bytes.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"), QStringLiteral("--bytes"),
                         QStringLiteral("-o"), bytes, QStringLiteral("00 0a 1b ff")})
                    .exitCode == 0);
        const QString blank = m_dir.filePath(QStringLiteral("blank.png"));
        QImage white(60, 60, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(blank));

        const Run run = runTool({QStringLiteral("scan"), QStringLiteral("--json"), symbol, bytes, blank});
        QCOMPARE(run.exitCode, 1); // the blank image holds nothing
        QStringList lines = run.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), 3);
        QJsonObject objects[3];
        for (int i = 0; i < 3; ++i) {
            QJsonParseError error;
            objects[i] = QJsonDocument::fromJson(lines.at(i).toUtf8(), &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(lines.at(i)));
        }
        QCOMPARE(objects[0].value(QLatin1String("file")).toString(), symbol);
        QCOMPARE(objects[0].value(QLatin1String("text")).toString(), content);
        QCOMPARE(objects[0].value(QLatin1String("format")).toString(), QStringLiteral("QRCode"));
        const QJsonObject rect = objects[0].value(QLatin1String("rect")).toObject();
        QCOMPARE(rect.value(QLatin1String("width")).toInt(), QImage(symbol).width() - 2 * 4 * 4);
        QCOMPARE(objects[1].value(QLatin1String("bytes")).toString(), QStringLiteral("000a1bff"));
        QVERIFY(!objects[1].contains(QLatin1String("text")));
        QCOMPARE(objects[2].value(QLatin1String("found")).toBool(true), false);
    }

    // Frames of the other pixel formats and bottom-to-top rows find the symbol where it is shown.
    void scan_pixelFormatsAndFlippedRows_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("default") << QStringList{};
#if QT_VERSION_MAJOR >= 6
        // Qt 6's frames of the tool: byte orders other than the default's, and grey.
        QTest::newRow("RGBX8888, flipped") << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("RGBX8888"),
                                                          QStringLiteral("--flipped")};
        QTest::newRow("Y8, flipped") << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("Y8"),
                                                    QStringLiteral("--flipped")};
        QTest::newRow("RGBA8888") << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("RGBA8888")};
#else
        QTest::newRow("RGB565, flipped") << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("RGB565"),
                                                        QStringLiteral("--flipped")};
        QTest::newRow("ARGB8565, flipped") << QStringList{QStringLiteral("--pixel-format"),
                                                          QStringLiteral("ARGB8565_Premultiplied"),
                                                          QStringLiteral("--flipped")};
        QTest::newRow("RGB24") << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("RGB24")};
#endif
    }

    void scan_pixelFormatsAndFlippedRows()
    {
        QFETCH(QStringList, options);
        const QString symbol = m_dir.filePath(QStringLiteral("formats.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--scale"), QStringLiteral("4"), QStringLiteral("-o"), symbol,
                         QStringLiteral("formats")})
                    .exitCode == 0);
        const Run run = runTool(QStringList{QStringLiteral("scan")} + options + QStringList{symbol});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const int side = QImage(symbol).width() - 2 * 4 * 4; // four modules of quiet zone
        QVERIFY2(run.out.contains(QStringLiteral("  text: formats\n  rectangle: 16,16 %1x%1\n").arg(side)),
                 qPrintable(run.out));
    }

    // Images are refused by the size their header claims, before anything is decoded.
    void scan_refusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("header of 23171x23171") << QStringList{} << "huge.png" << "is 23171x23171 pixels, more than 67108864";
        QTest::newRow("header of 3 * 10^9 pixels") << QStringList{} << "wide.png" << "is 1000000x3000 pixels";
        QTest::newRow("raised limit, still short") << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("536870911")}
                                                   << "huge.png" << "more than 536870911";
        QTest::newRow("lowered limit") << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("100")}
                                       << "small.png" << "is 60x60 pixels, more than 100";
        QTest::newRow("limit of 0") << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("0")} << "small.png"
                                    << "--max-pixels takes a whole number";
        QTest::newRow("limit beyond a frame") << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("536870912")}
                                              << "small.png" << "--max-pixels takes a whole number";
        QTest::newRow("not an image") << QStringList{} << "text.png" << "cannot read";
        QTest::newRow("no such file") << QStringList{} << "missing.png" << "cannot read";
        QTest::newRow("pixel format Qt cannot make") << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("NV12")}
                                                     << "small.png" << "unknown pixel format 'NV12'";
    }

    void scan_refusals()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(QString, message);
        const auto write = [this](const QString &name, const QByteArray &bytes) {
            QFile out(m_dir.filePath(name));
            return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
        };
        QVERIFY(write(QStringLiteral("huge.png"), pngClaiming(23171, 23171)));
        QVERIFY(write(QStringLiteral("wide.png"), pngClaiming(1000000, 3000)));
        QVERIFY(write(QStringLiteral("text.png"), "not a picture"));
        QImage small(60, 60, QImage::Format_RGB32);
        small.fill(Qt::white);
        QVERIFY(small.save(m_dir.filePath(QStringLiteral("small.png"))));

        const Run run = runTool(QStringList{QStringLiteral("scan")} + options + QStringList{m_dir.filePath(file)});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.err.startsWith(QLatin1String("linvar: ")));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QCOMPARE(run.out, QString());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestLinvarTool)
#include "tst_linvartool.moc"
