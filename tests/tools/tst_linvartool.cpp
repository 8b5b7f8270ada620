// SPDX-License-Identifier: BSD-3-Clause
#include "decoder.h"
#include "encodecommand.h"
#include "quietstderr.h"
#include "videoframes.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
    QByteArray outBytes; // stdout as written, for files written there
};

Run runTool(const QStringList &arguments, const QStringList &environment = {}, const QByteArray &input = {})
{
    QProcess process;
    process.setEnvironment(QProcess::systemEnvironment() + environment);
    process.start(QStringLiteral(LINVAR_TOOL), arguments);
    process.write(input);
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromLocal8Bit(run.outBytes);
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

// The symbol in a file the tool wrote, as pixels: images as they are, SVG through Qt SVG, PDF
// through pdftoppm (a null image when it is not installed).
QImage pixelsOf(const QByteArray &bytes, const QString &format, const QString &dir)
{
    if (format == QLatin1String("svg")) {
        QSvgRenderer renderer(bytes);
        if (!renderer.isValid())
            return QImage();
        QImage image(renderer.defaultSize() * 2, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    if (format == QLatin1String("pdf")) {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        QFile pdf(dir + QStringLiteral("/page.pdf"));
        if (pdftoppm.isEmpty() || !pdf.open(QIODevice::WriteOnly) || pdf.write(bytes) != bytes.size())
            return QImage();
        pdf.close();
        QProcess process;
        process.start(pdftoppm,
                      {QStringLiteral("-r"), QStringLiteral("192"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf.fileName(), dir + QStringLiteral("/page")});
        process.waitForFinished(60000);
        return QImage(dir + QStringLiteral("/page.png"));
    }
    return QImage::fromData(bytes);
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

        QTest::newRow("text, preferred size")
            << QStringList{} << "CODE39" << QByteArray("CODE39") << QSize(2 * (45 + 13 * 6), 50);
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
        QTest::newRow("unknown type")
            << encode({QStringLiteral("--type"), QStringLiteral("code49"), QStringLiteral("A")})
            << "unknown type 'code49'";
        QTest::newRow("no type") << encode({QStringLiteral("A")}) << "needs --type";
        QTest::newRow("no content") << encode({QStringLiteral("--type"), QStringLiteral("code39")})
                                    << "exactly one CONTENT";
        QTest::newRow("bad colour") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                               QStringLiteral("--fg"), QStringLiteral("notacolour"),
                                               QStringLiteral("A")})
                                    << "bad colour 'notacolour'";
        QTest::newRow("bad hex") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                            QStringLiteral("--bytes"), QStringLiteral("4G")})
                                 << "hexadecimal";
        QTest::newRow("odd hex") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                            QStringLiteral("--bytes"), QStringLiteral("414")})
                                 << "hexadecimal";
        QTest::newRow("size below symbol")
            << encode({QStringLiteral("--type"), QStringLiteral("code39"), QStringLiteral("--size"),
                       QStringLiteral("57x20"), QStringLiteral("A")})
            << "the minimum is 58x1";
        QTest::newRow("bad size") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                             QStringLiteral("--size"), QStringLiteral("big"), QStringLiteral("A")})
                                  << "bad size";
        QTest::newRow("size and scale") << encode(
            {QStringLiteral("--type"), QStringLiteral("code39"), QStringLiteral("--size"),
             QStringLiteral("100x100"), QStringLiteral("--scale"), QStringLiteral("2"), QStringLiteral("A")})
                                        << "exclude each other";
        QTest::newRow("unknown option") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                                   QStringLiteral("--colour"), QStringLiteral("A")})
                                        << "Unknown option";
        QTest::newRow("bad background")
            << encode({QStringLiteral("--type"), QStringLiteral("qr"), QStringLiteral("--bg"),
                       QStringLiteral("#12345"), QStringLiteral("A")})
            << "bad colour '#12345' for --bg";
        QTest::newRow("line break in type")
            << encode({QStringLiteral("--type"), QStringLiteral("qr\ncode"), QStringLiteral("A")})
            << "unknown type 'qr\\ncode'";
        QTest::newRow("empty content")
            << encode({QStringLiteral("--type"), QStringLiteral("qr"), QString()}) << "CONTENT is empty";
        QTest::newRow("empty bytes") << encode({QStringLiteral("--type"), QStringLiteral("qr"),
                                                QStringLiteral("--bytes"), QStringLiteral(" \t ")})
                                     << "--bytes content holds nothing but white space";
        QTest::newRow("letters as EAN-13")
            << encode({QStringLiteral("--type"), QStringLiteral("ean13"), QStringLiteral("ABCDEFGHIJKL")})
            << "cannot encode this content as ean13";
        // The Aztec generator warns about this in its logging category as well.
        QTest::newRow("too long for Aztec")
            << encode({QStringLiteral("--type"), QStringLiteral("aztec"), QString(5000, QLatin1Char('A'))})
            << "cannot encode this content as aztec";
        QTest::newRow("image too large")
            << encode({QStringLiteral("--type"), QStringLiteral("qr"), QStringLiteral("--scale"),
                       QStringLiteral("1000"), QStringLiteral("A")})
            << "gives an image too large to make";
        const auto withOption = [&](const char *type, QStringList option) {
            return encode(QStringList{QStringLiteral("--type"), QLatin1String(type)} + option
                          + QStringList{QStringLiteral("1234")});
        };
        QTest::newRow("ecc for code39") << withOption("code39", {QStringLiteral("--ecc"), QStringLiteral("H")})
                                        << "--ecc does not apply to code39";
        QTest::newRow("bad qr ecc") << withOption("qr", {QStringLiteral("--ecc"), QStringLiteral("X")})
                                    << "bad value 'X' for --ecc, expected L, M, Q or H";
        QTest::newRow("pdf417 ecc 9") << withOption("pdf417", {QStringLiteral("--ecc"), QStringLiteral("9")})
                                      << "bad value '9' for --ecc, expected 0 to 8";
        QTest::newRow("aztec ecc 95")
            << withOption("aztec", {QStringLiteral("--ecc"), QStringLiteral("95")}) << "expected 5 to 90";
        QTest::newRow("negative quiet zone")
            << withOption("qr", {QStringLiteral("--quiet-zone"), QStringLiteral("-1")})
            << "bad value '-1' for --quiet-zone, expected 0 to 1000";
        QTest::newRow("bar height for qr")
            << withOption("qr", {QStringLiteral("--bar-height"), QStringLiteral("5")})
            << "--bar-height does not apply to qr";
        QTest::newRow("bar height 0")
            << withOption("code128", {QStringLiteral("--bar-height"), QStringLiteral("0")}) << "expected 1 to 1000";
        QTest::newRow("version 41") << withOption("qr", {QStringLiteral("--min-version"), QStringLiteral("41")})
                                    << "expected 1 to 40";
        QTest::newRow("version for aztec")
            << withOption("aztec", {QStringLiteral("--min-version"), QStringLiteral("2")})
            << "--min-version does not apply to aztec";
        QTest::newRow("layers 33") << withOption("aztec", {QStringLiteral("--layers"), QStringLiteral("33")})
                                   << "expected 1 to 32";
        QTest::newRow("layers for qr") << withOption("qr", {QStringLiteral("--layers"), QStringLiteral("3")})
                                       << "--layers does not apply to qr";
        QTest::newRow("bad aztec mode")
            << withOption("aztec", {QStringLiteral("--aztec-mode"), QStringLiteral("fast")})
            << "expected greedy or optimal";
        QTest::newRow("aztec mode for qr")
            << withOption("qr", {QStringLiteral("--aztec-mode"), QStringLiteral("optimal")})
            << "--aztec-mode does not apply to qr";
        QTest::newRow("bad shape") << withOption("datamatrix", {QStringLiteral("--shape"), QStringLiteral("round")})
                                   << "expected square, rectangular or auto";
        QTest::newRow("shape for qr") << withOption("qr", {QStringLiteral("--shape"), QStringLiteral("square")})
                                      << "--shape does not apply to qr";
        QTest::newRow("gs1 without AI")
            << withOption("code128", {QStringLiteral("--gs1")})
            << "cannot encode this content as code128: GS1 content is written as (AI)value";
        QTest::newRow("gs1 for code39")
            << withOption("code39", {QStringLiteral("--gs1")}) << "This symbology has no GS1 mode.";
        QTest::newRow("too long at H")
            << encode({QStringLiteral("--type"), QStringLiteral("qr"), QStringLiteral("--ecc"),
                       QStringLiteral("H"), QString(3100, QLatin1Char('7'))})
            << "does not fit in a QR Code symbol at level H";
        QTest::newRow("bad UPC-E") << encode(
            {QStringLiteral("--type"), QStringLiteral("upce"), QStringLiteral("2123456")})
                                   << "number system 0 or 1";
    }

    // Each symbol option reaches the generator: the image has the size it gives, and the
    // symbol reads back with the setting the reader can see.
    void encode_symbolOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QSize>("size");         // of the image at --scale 1
        QTest::addColumn<QByteArray>("content"); // as read back
        QTest::addColumn<QString>("seen");       // error-correction level or symbology identifier
        const auto args = [](const char *type, QStringList extra, const char *content) {
            return QStringList{QStringLiteral("--type"), QLatin1String(type)} + extra
                + QStringList{QLatin1String(content)};
        };
        QTest::newRow("qr ecc H") << args("qr", {QStringLiteral("--ecc"), QStringLiteral("h")}, "OPTIONS")
                                  << QSize(29, 29) << QByteArray("OPTIONS") << "H";
        QTest::newRow("qr min version 7")
            << args("qr", {QStringLiteral("--min-version"), QStringLiteral("7")}, "OPTIONS") << QSize(53, 53)
            << QByteArray("OPTIONS") << "Q";
        QTest::newRow("qr quiet zone 1")
            << args("qr", {QStringLiteral("--quiet-zone"), QStringLiteral("1")}, "OPTIONS") << QSize(23, 23)
            << QByteArray("OPTIONS") << "Q";
        QTest::newRow("pdf417 ecc 5") << args("pdf417", {QStringLiteral("--ecc"), QStringLiteral("5")}, "OPTIONS")
                                      << QSize() << QByteArray("OPTIONS") << "91%"; // 64 of 70 code words
        QTest::newRow("aztec layers 3")
            << args("aztec", {QStringLiteral("--layers"), QStringLiteral("3")}, "OPTIONS") << QSize(23, 23)
            << QByteArray("OPTIONS") << QString();
        QTest::newRow("aztec ecc 90") << args("aztec", {QStringLiteral("--ecc"), QStringLiteral("90")}, "OPTIONS")
                                      << QSize(23, 23) << QByteArray("OPTIONS") << QString();
        // Letters and digits in turn: the greedy encoding latches twice a pair, the optimal one
        // takes them as one binary run (41 × 41 against 37 × 37).
        const QByteArray alternating = QByteArray("a1").repeated(40);
        QTest::newRow("aztec optimal")
            << args("aztec", {QStringLiteral("--aztec-mode"), QStringLiteral("optimal")}, alternating.constData())
            << QSize(37, 37) << alternating << QString();
        QTest::newRow("aztec greedy")
            << args("aztec", {QStringLiteral("--aztec-mode"), QStringLiteral("greedy")}, alternating.constData())
            << QSize(41, 41) << alternating << QString();
        QTest::newRow("datamatrix rectangular")
            << args("datamatrix", {QStringLiteral("--shape"), QStringLiteral("rectangular")}, "OPTIONS")
            << QSize(32 + 4, 8 + 4) << QByteArray("OPTIONS") << QString();
        const QByteArray digits(96, '7');
        QTest::newRow("datamatrix auto, rectangle smaller")
            << args("datamatrix", {QStringLiteral("--shape"), QStringLiteral("auto")}, digits.constData())
            << QSize(48 + 4, 16 + 4) << digits << QString();
        QTest::newRow("code128 gs1") << args("code128", {QStringLiteral("--gs1")}, "(01)09501101530003(10)A1")
                                     << QSize()
                                     << QByteArray("0109501101530003"
                                                   "10A1")
                                     << "]C1";
        QTest::newRow("datamatrix gs1") << args("datamatrix", {QStringLiteral("--gs1")}, "(01)09501101530003")
                                        << QSize() << QByteArray("0109501101530003") << "]d2";
        QTest::newRow("code128 bar height") << args("code128",
                                                    {QStringLiteral("--bar-height"), QStringLiteral("30"),
                                                     QStringLiteral("--quiet-zone"), QStringLiteral("4")},
                                                    "AB")
                                            << QSize(4 + 11 * 4 + 13 + 4, 30) << QByteArray("AB") << QString();
        QTest::newRow("ean8") << args("ean8", {}, "9638507") << QSize(7 + 67 + 7, 1) << QByteArray("96385074")
                              << QString();
        QTest::newRow("upca") << args("upca", {}, "03600029145") << QSize(9 + 95 + 9, 1)
                              << QByteArray("036000291452") << QString();
        QTest::newRow("upce") << args("upce", {}, "0425261") << QSize(9 + 51 + 7, 1) << QByteArray("04252614")
                              << QString();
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
            QVERIFY2(run.out.contains(QStringLiteral("true minimum size: %1x%2").arg(size.width()).arg(size.height())),
                     qPrintable(run.out));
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
        QTest::newRow("Code 128") << "code128"
                                  << "Hello 128";
        QTest::newRow("Aztec") << "aztec"
                               << "Hello Aztec";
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

    // -o as the shell's "> PATH": links followed, special files written in place, directories
    // and unwritable places refused with the reason, nothing left where a write failed.
    void encode_outputPaths_data()
    {
        QTest::addColumn<QString>("setup"); // what stands at PATH before the run
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("message");
        QTest::newRow("new file") << "nothing" << true << "";
        QTest::newRow("existing file") << "file" << true << "";
        QTest::newRow("link to a file") << "link" << true << "";
        QTest::newRow("dangling link") << "dangling" << true << "";
        QTest::newRow("directory") << "directory" << false << "it is a directory";
        QTest::newRow("missing directory") << "missing" << false << "No such file or directory";
        QTest::newRow("read-only file") << "read-only" << false << "Permission denied";
        QTest::newRow("read-only directory") << "read-only directory" << false << "Permission denied";
    }

    void encode_outputPaths()
    {
        QFETCH(QString, setup);
        QFETCH(bool, written);
        QFETCH(QString, message);
        const QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("out.png"));
        const QString target = dir.filePath(QStringLiteral("target.png"));
        const QByteArray old("old content");
        const auto writeOld = [&](const QString &name) {
            QFile file(name);
            return file.open(QIODevice::WriteOnly) && file.write(old) == old.size();
        };
        if ((setup.startsWith(QLatin1String("read-only"))) && ::geteuid() == 0)
            QSKIP("root may write every file");
        if (setup == QLatin1String("file") || setup == QLatin1String("read-only")) {
            QVERIFY(writeOld(path));
        } else if (setup == QLatin1String("link")) {
            QVERIFY(writeOld(target));
            QVERIFY(QFile::link(target, path));
        } else if (setup == QLatin1String("dangling")) {
            QVERIFY(QFile::link(target, path));
        } else if (setup == QLatin1String("directory")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out.png")));
        } else if (setup == QLatin1String("missing")) {
            path = dir.filePath(QStringLiteral("missing/out.png"));
        } else if (setup == QLatin1String("read-only directory")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
            path = dir.filePath(QStringLiteral("locked/out.png"));
            QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
        }
        if (setup == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));

        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                                 QStringLiteral("-o"), path, QStringLiteral("paths")});
        const QStringList left = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        if (setup == QLatin1String("read-only directory"))
            QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!written) {
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
            QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
            QVERIFY2(!run.out.contains(QLatin1String("wrote")), qPrintable(run.out));
            // Nothing new beside what was there: no temporary file left over.
            QCOMPARE(left,
                     setup == QLatin1String("read-only") ? QStringList{QStringLiteral("out.png")} : QStringList());
            if (setup == QLatin1String("read-only"))
                QCOMPARE(readFile(path), old);
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const bool linked = setup == QLatin1String("link") || setup == QLatin1String("dangling");
        QCOMPARE(QFileInfo(path).isSymLink(), linked);
        if (linked)
            QCOMPARE(QFileInfo(path).symLinkTarget(), QFileInfo(target).absoluteFilePath());
        const TestSupport::Decoded decoded =
            TestSupport::decode(QImage::fromData(readFile(linked ? target : path)));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("paths"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), linked ? 2 : 1);
    }

    // A named pipe stays a pipe, and its reader gets the whole file.
    void encode_outputPaths_fifo()
    {
        const QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // The reader is a process of its own: were the pipe replaced, it would wait forever.
        QProcess reader;
        reader.start(QStringLiteral("cat"), {fifo});
        QVERIFY(reader.waitForStarted());
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("aztec"),
                                 QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("-o"),
                                 fifo, QStringLiteral("through a pipe")});
        if (!reader.waitForFinished(10000))
            reader.kill();
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QLatin1String("wrote")));
        const QByteArray bytes = reader.readAllStandardOutput();
        struct stat status;
        QVERIFY(::lstat(QFile::encodeName(fifo).constData(), &status) == 0);
        QVERIFY(S_ISFIFO(status.st_mode));
        const TestSupport::Decoded decoded = TestSupport::decode(QImage::fromData(bytes));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("through a pipe"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{QStringLiteral("pipe")});
    }

    // A device node of the test's own (a null device, as root only) is written, not replaced.
    void encode_outputPaths_deviceNode()
    {
        const QTemporaryDir dir;
        const QString node = dir.filePath(QStringLiteral("null"));
        if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                                 QStringLiteral("--format"), QStringLiteral("svg"), QStringLiteral("-o"),
                                 node, QStringLiteral("into a device")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        struct stat status;
        QVERIFY(::lstat(QFile::encodeName(node).constData(), &status) == 0);
        QVERIFY(S_ISCHR(status.st_mode));
        QCOMPARE(status.st_rdev, makedev(1, 3));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{QStringLiteral("null")});
    }

    // /dev/stdout is standard output as it is, here a pipe: the file and nothing else.
    void encode_outputPaths_devStdout()
    {
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                                 QStringLiteral("-o"), QStringLiteral("/dev/stdout"), QStringLiteral("--format"),
                                 QStringLiteral("png"), QStringLiteral("to stdout")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const TestSupport::Decoded decoded = TestSupport::decode(QImage::fromData(run.outBytes));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("to stdout"));
    }

    // A file that cannot be made (PNG holds no row of more than a million pixels) is an error.
    void encode_failedImageWrite_isAnError()
    {
        const QString file = m_dir.filePath(QStringLiteral("wide.png"));
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"),
                                 QStringLiteral("code128"), QStringLiteral("--scale"), QStringLiteral("2"),
                                 QStringLiteral("-o"), file, QString(60000, QLatin1Char('A'))});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(QLatin1String("linvar: cannot make a PNG of 1320110x50 pixels")),
                 qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY(!run.out.contains(QLatin1String("wrote")));
        QVERIFY(!QFile::exists(file));
    }

    // Sizes of a million pixels and more print as whole numbers.
    void encode_printsSizesAsIntegers()
    {
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("code128"),
                                 QStringLiteral("--format"), QStringLiteral("svg"), QStringLiteral("-o"),
                                 m_dir.filePath(QStringLiteral("long.svg")), QString(50000, QLatin1Char('A'))});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QLatin1String("preferred size: 1100110x50\n")), qPrintable(run.out));
        QVERIFY2(!run.out.contains(QLatin1String("e+")), qPrintable(run.out));
    }

    // Content from stdin or a batch reaches the generator whole, NUL included.
    void encode_keepsNul_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("batch");
        QTest::newRow("Code 128, stdin") << "code128" << false;
        QTest::newRow("Code 93, stdin") << "code93" << false;
        QTest::newRow("Code 128, batch") << "code128" << true;
    }

    void encode_keepsNul()
    {
        QFETCH(QString, type);
        QFETCH(bool, batch);
        const QByteArray input("AB\0CD", 5);
        const QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("nul.png"));
        const Run run =
            runTool(batch ? QStringList{QStringLiteral("encode"), QStringLiteral("--type"), type,
                                        QStringLiteral("--batch"), QStringLiteral("-"), QStringLiteral("-o"),
                                        dir.filePath(QStringLiteral("nul-%d.png"))}
                          : QStringList{QStringLiteral("encode"), QStringLiteral("--type"), type,
                                        QStringLiteral("-o"), file, QStringLiteral("-")},
                    {}, input + '\n');
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The generator's own image of all five characters is the oracle.
        std::unique_ptr<Linvar::AbstractBarcode> barcode(
            createBarcode(type == QLatin1String("code128") ? Linvar::TypeCode128 : Linvar::TypeCode93));
        barcode->setData(QString::fromLatin1(input.constData(), input.size()));
        const QImage expected = barcode->toImage(barcode->preferredSize(1.0)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!expected.isNull());
        const QImage image(batch ? dir.filePath(QStringLiteral("nul-1.png")) : file);
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), expected);
    }

    // Text that is not UTF-8 is refused where the bad byte is, never mended.
    void encode_refusesInvalidUtf8_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("stdin") << "stdin"
                               << "byte 4 (0xe9)";
        QTest::newRow("batch") << "batch"
                               << "line 2: CONTENT is not UTF-8 text: byte 4 (0xe9)";
        QTest::newRow("argument") << "argument"
                                  << "byte 4 (0xe9)";
    }

    void encode_refusesInvalidUtf8()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        const QByteArray bad("caf\xe9 \xff\xfe end");
        const QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.png"));
        Run run;
        if (source == QLatin1String("argument")) {
            // QProcess passes text; the shell passes the bytes as they are.
            const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
            if (shell.isEmpty())
                QSKIP("no sh to pass raw bytes");
            QProcess process;
            process.start(shell,
                          {QStringLiteral("-c"), QStringLiteral("exec \"$0\" encode --type code128 -o \"$1\" \"$(printf 'caf\\351 \\377\\376 end')\""),
                           QStringLiteral(LINVAR_TOOL), file});
            QVERIFY(process.waitForFinished(60000));
            run.exitCode = process.exitCode();
            run.err = QString::fromUtf8(process.readAllStandardError());
        } else if (source == QLatin1String("batch")) {
            run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("code128"),
                           QStringLiteral("--batch"), QStringLiteral("-"), QStringLiteral("-o"),
                           dir.filePath(QStringLiteral("b-%d.png"))},
                          {}, "fine\n" + bad + '\n');
        } else {
            run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("code128"),
                           QStringLiteral("-o"), file, QStringLiteral("-")},
                          {}, bad);
        }
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("--bytes")), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QChar(0xfffd)), qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY(!QFile::exists(file));
        if (source == QLatin1String("batch"))
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("b-1.png")});
    }

    // Names and content quoted in the tool's lines cannot reach the terminal as control codes.
    void encode_escapesQuotedNames()
    {
        const QTemporaryDir dir;
        const QString hostile = QStringLiteral("out\x1b[2J\x07\u202e.png");
        const Run refused = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                                     QStringLiteral("-o"), dir.filePath(QStringLiteral("missing/")) + hostile,
                                     QStringLiteral("A")});
        QCOMPARE(refused.exitCode, 2);
        const Run written = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                                     QStringLiteral("-o"), dir.filePath(hostile), QStringLiteral("A")});
        QCOMPARE(written.exitCode, 0);
        for (const QString &text : {refused.err, written.out}) {
            for (const QChar control : {QChar(0x1b), QChar(0x07), QChar(0x202e)})
                QVERIFY2(!text.contains(control), qPrintable(text));
            QVERIFY2(text.contains(QLatin1String("out\\x1b[2J\\x07\\u{202e}.png")), qPrintable(text));
        }
    }

    // --bg transparent is transparent white, which viewers without alpha and scan itself read.
    void encode_transparentBackground_isWhite()
    {
        const QString file = m_dir.filePath(QStringLiteral("clear.png"));
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                                 QStringLiteral("--bg"), QStringLiteral("transparent"), QStringLiteral("--scale"),
                                 QStringLiteral("4"), QStringLiteral("-o"), file, QStringLiteral("clear")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QImage image = QImage(file).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.pixel(0, 0), qRgba(255, 255, 255, 0));
        const Run scan = runTool({QStringLiteral("scan"), file});
        QVERIFY2(scan.exitCode == 0, qPrintable(scan.out + scan.err));
        QVERIFY2(scan.out.contains(QLatin1String("text: clear")), qPrintable(scan.out));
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
        // NEL and CSI: a terminal takes U+0085 for a line break and U+009B for the start of a
        // command, as it does their escaped forms.
        QTest::newRow("C1 controls") << QString::fromUtf8("a\u0085b\u009bc\u00a0d") << "c1.png"
                                     << QStringList{"c1.png", "  format: QRCode", "  text: a\\x85b\\x9bc\u00a0d"};
        QTest::newRow("newline in the file name")
            << "FILE"
            << "two\nlinvar: forged.png"
            << QStringList{"two\\nlinvar: forged.png", "  format: QRCode", "  text: FILE"};
        QTest::newRow("escape sequence in the file name")
            << "FILE"
            << "\x1b[2Jx.png" << QStringList{"\\x1b[2Jx.png", "  format: QRCode", "  text: FILE"};
    }

    void scan_escapesWhatItPrints()
    {
        QFETCH(QString, content);
        QFETCH(QString, fileName);
        QFETCH(QStringList, expected);
        const QString file = m_dir.filePath(fileName);
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--scale"), QStringLiteral("3"), QStringLiteral("-o"), file, content})
                    .exitCode
                == 0);
        const Run run = runTool({QStringLiteral("scan"), file});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QStringList lines = run.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), 5);
        expected[0].prepend(m_dir.path() + QLatin1Char('/'));
        QCOMPARE(lines.mid(0, 3), expected);
        QVERIFY(lines.at(3).startsWith(QLatin1String("  rectangle: ")));
        QVERIFY(lines.at(4).startsWith(QLatin1String("  corners: ")));
    }

    // One object a line, whatever the content; text as it was, bytes as hex.
    void scan_json()
    {
        // U+2028, U+2029 and U+0085 end a line for many line splitters; U+202E turns text around.
        const QString content = QString::fromUtf8("gr\u00fc\u00dfe\u2028\"quoted\"\u2029\u0085\u202e\u007f");
        const QString symbol = m_dir.filePath(QStringLiteral("json.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--scale"), QStringLiteral("3"), QStringLiteral("-o"), symbol, content})
                    .exitCode
                == 0);
        const QString bytes = m_dir.filePath(QStringLiteral("bytes.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--bytes"), QStringLiteral("-o"), bytes, QStringLiteral("00 0a 1b ff")})
                    .exitCode
                == 0);
        const QString blank = m_dir.filePath(QStringLiteral("blank.png"));
        QImage white(60, 60, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(blank));
        // A symbol wider than high, so that a width in place of the height shows.
        const QString wide = m_dir.filePath(QStringLiteral("wide.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("datamatrix"),
                         QStringLiteral("--shape"), QStringLiteral("rectangular"), QStringLiteral("--scale"),
                         QStringLiteral("4"), QStringLiteral("-o"), wide, QStringLiteral("JSON rect")})
                    .exitCode
                == 0);

        const Run run = runTool({QStringLiteral("scan"), QStringLiteral("--json"), symbol, bytes, blank, wide});
        QCOMPARE(run.exitCode, 1); // the blank image holds nothing
        QStringList lines = run.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), 4);
        for (const QChar hidden : {QChar(0x2028), QChar(0x2029), QChar(0x85), QChar(0x202e), QChar(0x7f)})
            QVERIFY2(!run.out.contains(hidden), qPrintable(QString::number(hidden.unicode(), 16)));
        QJsonObject objects[4];
        for (int i = 0; i < 4; ++i) {
            QJsonParseError error;
            objects[i] = QJsonDocument::fromJson(lines.at(i).toUtf8(), &error).object();
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(lines.at(i)));
        }
        QCOMPARE(objects[0].value(QLatin1String("file")).toString(), symbol);
        QCOMPARE(objects[0].value(QLatin1String("text")).toString(), content);
        QCOMPARE(objects[0].value(QLatin1String("format")).toString(), QStringLiteral("QRCode"));
        // The dark modules exactly: inside four modules of quiet zone (QR Code, 3 pixels a module),
        // two (Data Matrix, 4 pixels a module).
        const auto rectOf = [](const QJsonObject &object) {
            const QJsonObject rect = object.value(QLatin1String("rect")).toObject();
            return QRect(rect.value(QLatin1String("x")).toInt(-1), rect.value(QLatin1String("y")).toInt(-1),
                         rect.value(QLatin1String("width")).toInt(-1),
                         rect.value(QLatin1String("height")).toInt(-1));
        };
        const QSize qrSize = QImage(symbol).size();
        QCOMPARE(rectOf(objects[0]), QRect(QPoint(12, 12), qrSize - QSize(24, 24)));
        const QSize wideSize = QImage(wide).size();
        QVERIFY(wideSize.width() > 2 * wideSize.height());
        QCOMPARE(objects[3].value(QLatin1String("text")).toString(), QStringLiteral("JSON rect"));
        QCOMPARE(rectOf(objects[3]), QRect(QPoint(8, 8), wideSize - QSize(16, 16)));
        QCOMPARE(objects[1].value(QLatin1String("bytes")).toString(), QStringLiteral("000a1bff"));
        QVERIFY(!objects[1].contains(QLatin1String("text")));
        QCOMPARE(objects[2].value(QLatin1String("found")).toBool(true), false);
    }

    // Frames of the other pixel formats and bottom-to-top rows find the symbol where it is shown.
    void scan_pixelFormatsAndFlippedRows_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("reads");
        QTest::newRow("default") << QStringList{} << true;
        QTest::newRow("flipped") << QStringList{QStringLiteral("--flipped")} << true;
        // Every layout of the scanner under its own name, in lower case, rows bottom to top.
        // Qt draws no grey image of textures, raw or user frames, nor converts BGRA5658.
#if QT_VERSION_MAJOR >= 6
        // Qt 6.4 gives YUV420P10 frames planes of one byte a sample, too short for the image.
        const QStringList unread{"YUV420P10", "SamplerExternalOES", "SamplerRect"};
#else
        const QStringList unread{"BGRA5658_Premultiplied", "CameraRaw", "AdobeDng", "User"};
#endif
        for (const QString &name : Linvar::VideoFrames::pixelFormatNames()) {
            QTest::addRow("%s, flipped", qPrintable(name))
                << QStringList{QStringLiteral("--pixel-format"), name.toLower(), QStringLiteral("--flipped")}
                << !unread.contains(name);
        }
        // The other version's names for the same bytes.
#if QT_VERSION_MAJOR >= 6
        QTest::newRow("RGB32 of Qt 5")
            << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("RGB32")} << true;
        QTest::newRow("ABGR32 of Qt 5")
            << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("abgr32")} << true;
#else
        QTest::newRow("BGRX8888 of Qt 6")
            << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("BGRX8888")} << true;
        QTest::newRow("rgba8888 of Qt 6")
            << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("rgba8888")} << true;
#endif
    }

    void scan_pixelFormatsAndFlippedRows()
    {
        QFETCH(QStringList, options);
        const QString symbol = m_dir.filePath(QStringLiteral("formats.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--scale"), QStringLiteral("3"), QStringLiteral("-o"), symbol,
                         QStringLiteral("formats")})
                    .exitCode
                == 0);
        const Run run = runTool(QStringList{QStringLiteral("scan")} + options + QStringList{symbol});
        QFETCH(bool, reads);
        if (!reads) {
            // Named, and a frame of it made or refused by name; nothing read.
            QVERIFY2(run.exitCode == 1 || run.err.contains(QLatin1String("cannot make a ")), qPrintable(run.err));
            QVERIFY(!run.out.contains(QLatin1String("text: formats")));
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const int side = QImage(symbol).width() - 2 * 4 * 3; // four modules of quiet zone
        QVERIFY2(run.out.contains(QStringLiteral("  text: formats\n  rectangle: 12,12 %1x%1\n").arg(side)),
                 qPrintable(run.out));
    }

    // A still image is read every way at once: light on dark and seen from behind included,
    // whatever the images scanned before it in the same run showed.
    void scan_readsInvertedAndMirroredImages_data()
    {
        // Per image, in the order scanned: "i" inverted, "m" mirrored, "" as made.
        QTest::addColumn<QStringList>("images");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("inverted") << QStringList{"i"} << QStringList{};
        QTest::newRow("mirrored") << QStringList{"m"} << QStringList{};
        QTest::newRow("inverted, flipped rows") << QStringList{"i"} << QStringList{QStringLiteral("--flipped")};
        QTest::newRow("inverted, mirrored, plain, mirrored, inverted")
            << QStringList{"i", "m", "", "m", "i"} << QStringList{};
    }

    void scan_readsInvertedAndMirroredImages()
    {
        QFETCH(QStringList, images);
        QFETCH(QStringList, options);
        const QString plain = m_dir.filePath(QStringLiteral("plain.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--scale"), QStringLiteral("4"), QStringLiteral("-o"), plain,
                         QStringLiteral("turned")})
                    .exitCode
                == 0);
        QStringList files;
        for (int i = 0; i < images.size(); ++i) {
            QImage image = QImage(plain).convertToFormat(QImage::Format_RGB32);
            if (images[i].contains(QLatin1Char('i')))
                image.invertPixels();
            if (images[i].contains(QLatin1Char('m')))
                image = image.mirrored(true, false);
            files << m_dir.filePath(QStringLiteral("turned%1.png").arg(i));
            QVERIFY(image.save(files.last()));
        }
        const Run run = runTool(QStringList{QStringLiteral("scan")} + options + files);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QCOMPARE(run.out.count(QStringLiteral("  text: turned\n")), images.size());
    }

    // A sheet of four symbols: every one is reported, each with its corners, up to --max-results.
    void scan_everySymbol_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected"); // the texts found, in any order
        const QStringList all{"sheet qr", "sheet dm", "SHEET128", "4006381333931"};
        QTest::newRow("all by default") << QStringList{} << all;
        QTest::newRow("all, through a frame")
            << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("NV12")} << all;
        QTest::newRow("formats asked") << QStringList{QStringLiteral("--formats"), QStringLiteral("qr,code128")}
                                       << QStringList{"sheet qr", "SHEET128"};
        QTest::newRow("max results 2")
            << QStringList{QStringLiteral("--max-results"), QStringLiteral("2")} << QStringList{};
        QTest::newRow("max results 1")
            << QStringList{QStringLiteral("--max-results"), QStringLiteral("1")} << QStringList{};
    }

    void scan_everySymbol()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        const QList<QStringList> symbols{{"qr", "sheet qr"},
                                         {"datamatrix", "sheet dm"},
                                         {"code128", "SHEET128"},
                                         {"ean13", "4006381333931"}};
        QImage sheet(1300, 600, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        for (int i = 0; i < symbols.size(); ++i) {
            const QString file = m_dir.filePath(QStringLiteral("part%1.png").arg(i));
            const Run made = runTool({QStringLiteral("encode"), QStringLiteral("--type"), symbols[i][0],
                                      QStringLiteral("--scale"), QStringLiteral("4"), QStringLiteral("-o"),
                                      file, symbols[i][1]});
            QVERIFY2(made.exitCode == 0, qPrintable(made.err));
            painter.drawImage(QPoint(40 + (i % 2) * 640, 40 + (i / 2) * 300), QImage(file));
        }
        painter.end();
        const QString file = m_dir.filePath(QStringLiteral("sheet.png"));
        QVERIFY(sheet.save(file));

        const int count = expected.isEmpty() ? options.last().toInt() : int(expected.size());
        const Run text = runTool(QStringList{QStringLiteral("scan")} + options + QStringList{file});
        QVERIFY2(text.exitCode == 0, qPrintable(text.err));
        QCOMPARE(text.out.count(QLatin1String("\n  format: ")), count);
        QCOMPARE(text.out.count(QLatin1String("\n  corners: ")), count);

        const Run json =
            runTool(QStringList{QStringLiteral("scan"), QStringLiteral("--json")} + options + QStringList{file});
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(json.out.count(QLatin1Char('\n')), 1);
        const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(object.value(QLatin1String("status")).toString(), QStringLiteral("read"));
        const QJsonArray results = object.value(QLatin1String("results")).toArray();
        QCOMPARE(results.size(), count);
        QStringList found;
        for (const QJsonValue &value : results) {
            const QJsonObject result = value.toObject();
            found << result.value(QLatin1String("text")).toString();
            const QJsonArray corners = result.value(QLatin1String("corners")).toArray();
            QCOMPARE(corners.size(), 4);
            // The corners lie on the rectangle's edges.
            const QJsonObject rect = result.value(QLatin1String("rect")).toObject();
            const QRect box(rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
                            rect.value(QLatin1String("width")).toInt(),
                            rect.value(QLatin1String("height")).toInt());
            for (const QJsonValue &corner : corners) {
                const QPoint point(corner.toArray().at(0).toInt(), corner.toArray().at(1).toInt());
                QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(point), qPrintable(found.last()));
            }
        }
        QCOMPARE(QSet<QString>(found.cbegin(), found.cend()).size(), count);
        const QStringList all{"sheet qr", "sheet dm", "SHEET128", "4006381333931"};
        for (const QString &content : found)
            QVERIFY2((expected.isEmpty() ? all : expected).contains(content), qPrintable(content));
        // The first result's fields stay at the top, as one symbol's did before.
        QCOMPARE(object.value(QLatin1String("text")).toString(), found.first());
    }

    // --json accounts for every file, in order, whatever became of it.
    void scan_jsonStatusOfEveryFile()
    {
        const QString read = m_dir.filePath(QStringLiteral("status-read.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("-o"), read, QStringLiteral("status")})
                    .exitCode
                == 0);
        QImage blank(80, 80, QImage::Format_Grayscale8);
        blank.fill(Qt::white);
        const QString notRead = m_dir.filePath(QStringLiteral("status-blank.png"));
        QVERIFY(blank.save(notRead));
        const QString oversized = m_dir.filePath(QStringLiteral("status-huge.png"));
        QFile huge(oversized);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write(pngClaiming(23171, 23171));
        huge.close();
        const QString missing = m_dir.filePath(QStringLiteral("status-missing.png"));

        const QStringList files{read, notRead, missing, oversized, read};
        const Run run = runTool(QStringList{QStringLiteral("scan"), QStringLiteral("--json")} + files);
        QCOMPARE(run.exitCode, 2);
        QStringList lines = run.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), files.size());
        const QStringList statuses{"read", "not read", "unreadable", "oversized", "read"};
        for (int i = 0; i < lines.size(); ++i) {
            const QJsonObject object = QJsonDocument::fromJson(lines.at(i).toUtf8()).object();
            QCOMPARE(object.value(QLatin1String("file")).toString(), files.at(i));
            QCOMPARE(object.value(QLatin1String("status")).toString(), statuses.at(i));
            QCOMPARE(object.value(QLatin1String("found")).toBool(), statuses.at(i) == QLatin1String("read"));
            QCOMPARE(object.value(QLatin1String("results")).toArray().size(), statuses.at(i) == "read" ? 1 : 0);
            // Only files that were not scanned say why; a later file carries no earlier error.
            QCOMPARE(object.contains(QLatin1String("error")), i == 2 || i == 3);
        }
        QCOMPARE(run.err.count(QLatin1String("linvar: ")), 2);
    }

    // Content as the symbol holds it: Codabar's start and stop on request, GS1 with its
    // identifier and readable form.
    void scan_content_data()
    {
        QTest::addColumn<QStringList>("encode");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("jsonText");
        QTest::newRow("Codabar without start and stop")
            << QStringList{"--type", "codabar", "A40156B"} << QStringList{} << QStringList{"  text: 40156"}
            << "40156";
        QTest::newRow("Codabar with start and stop")
            << QStringList{"--type", "codabar", "C40156D"} << QStringList{"--codabar-start-stop"}
            << QStringList{"  text: C40156D"} << "C40156D";
        QTest::newRow("GS1 Code 128")
            << QStringList{"--type", "code128", "--gs1", "(01)09501101530003(10)AB"}
            << QStringList{} << QStringList{"  text: 010950110153000310AB\n  identifier: ]C1\n  gs1: (01)09501101530003(10)AB\n"}
            << "010950110153000310AB";
        QTest::newRow("GS1 Data Matrix")
            << QStringList{"--type", "datamatrix", "--gs1", "(17)260101(10)X1"} << QStringList{}
            << QStringList{"  identifier: ]d2", "  gs1: (17)260101(10)X1"} << "1726010110X1";
        // ESC and the separators are text controls; NUL is not (as the README states it).
        QTest::newRow("ESC is text") << QStringList{"--type", "qr", "esc\x1b[1m"} << QStringList{}
                                     << QStringList{"  text: esc\\x1b[1m\n"} << "esc\x1b[1m";
        QTest::newRow("NUL is bytes") << QStringList{"--type", "qr", "--bytes", "61 00 62"} << QStringList{}
                                      << QStringList{"  bytes: 61 00 62\n"} << QString();
        QTest::newRow("plain Code 128 has no GS1 lines")
            << QStringList{"--type", "code128", "0109501101530003"} << QStringList{}
            << QStringList{"  text: 0109501101530003\n  rectangle: "} << "0109501101530003";
    }

    void scan_content()
    {
        QFETCH(QStringList, encode);
        QFETCH(QStringList, options);
        QFETCH(QStringList, lines);
        QFETCH(QString, jsonText);
        const QString file = m_dir.filePath(QStringLiteral("content.png"));
        QStringList arguments{QStringLiteral("encode"), QStringLiteral("--scale"), QStringLiteral("3"),
                              QStringLiteral("-o"), file};
        const Run made = runTool(arguments + encode);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        const Run text = runTool(QStringList{QStringLiteral("scan")} + options + QStringList{file});
        QVERIFY2(text.exitCode == 0, qPrintable(text.err));
        for (const QString &line : lines)
            QVERIFY2(text.out.contains(line), qPrintable(text.out));
        const bool gs1 = encode.contains(QStringLiteral("--gs1"));
        QCOMPARE(text.out.contains(QLatin1String("  gs1: ")), gs1);
        const Run json =
            runTool(QStringList{QStringLiteral("scan"), QStringLiteral("--json")} + options + QStringList{file});
        const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(object.value(QLatin1String("text")).toString(), jsonText);
        QCOMPARE(object.contains(QLatin1String("gs1")), gs1);
        if (gs1)
            QVERIFY(lines.join(QString()).contains(QStringLiteral("  gs1: ")
                                                   + object.value(QLatin1String("gs1")).toString()));
    }

    // Only the tool's own lines on stderr, whatever the libraries underneath print (libpng writes
    // straight to the descriptor), unless --verbose lets them through.
    void scan_quietUnlessVerbose_data()
    {
        QTest::addColumn<bool>("verbose");
        QTest::newRow("quiet") << false;
        QTest::newRow("verbose") << true;
    }

    void scan_quietUnlessVerbose()
    {
        QFETCH(bool, verbose);
        const QString good = m_dir.filePath(QStringLiteral("quiet.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("-o"), good, QStringLiteral("quiet")})
                    .exitCode
                == 0);
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString cut = m_dir.filePath(QStringLiteral("cut.png"));
        QFile out(cut);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().left(300));
        out.close();
        QStringList arguments{QStringLiteral("scan")};
        if (verbose)
            arguments << QStringLiteral("--verbose");
        const Run run = runTool(arguments + QStringList{cut, good}, AllLogging);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.contains(QLatin1String("  text: quiet\n")));
        QCOMPARE(run.err.contains(QLatin1String("libpng")), verbose);
        if (!verbose) {
            QCOMPARE(run.err, QStringLiteral("linvar: cannot read '%1': Unable to read image data\n").arg(cut));
        }
    }

    // What is written to the descriptor while stderr is held: only the tool's own lines come
    // out, whole, long ones included, whatever came before them.
    void quietStderr_keepsOwnLinesOnly_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray longLine = "linvar: " + QByteArray(9000, 'x') + '\n';
        QTest::newRow("library lines")
            << QByteArray("libpng error: Read Error\nFailed to connect\n") << QByteArray();
        QTest::newRow("own line after library lines")
            << QByteArray("0:00:00.1 gst warning\nlinvar: cannot play 'a.avi'\n")
            << QByteArray("linvar: cannot play 'a.avi'\n");
        QTest::newRow("long own line, then a library line") << longLine + "linvar-like noise\n" << longLine;
        QTest::newRow("long library line holding the prefix") << QByteArray(5000, 'y')
                + "linvar: inside\nlinvar: own\n" << QByteArray("linvar: own\n");
        QTest::newRow("own line without an end") << QByteArray("noise\nlinvar: last") << QByteArray("linvar: last");
    }

    void quietStderr_keepsOwnLinesOnly()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        // The test's own stderr goes to a file meanwhile, to see what comes out.
        QTemporaryFile shown;
        QVERIFY(shown.open());
        fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        QVERIFY(dup2(shown.handle(), STDERR_FILENO) >= 0);
        {
            const QuietStderr quiet;
            QCOMPARE(write(STDERR_FILENO, written.constData(), size_t(written.size())), ssize_t(written.size()));
        }
        dup2(saved, STDERR_FILENO);
        close(saved);
        QFile file(shown.fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
    }

    // A grey image within the pixel budget reads, however much Qt 6 would allow by itself
    // (128 MB at four bytes a pixel is 33554432 pixels).
    void scan_largeGreyImage()
    {
        const QString symbolFile = m_dir.filePath(QStringLiteral("large-symbol.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--scale"), QStringLiteral("8"), QStringLiteral("-o"), symbolFile,
                         QStringLiteral("large")})
                    .exitCode
                == 0);
        QImage large(6000, 6000, QImage::Format_Grayscale8);
        large.fill(255);
        QPainter(&large).drawImage(QPoint(2900, 2900), QImage(symbolFile));
        const QString file = m_dir.filePath(QStringLiteral("large.png"));
        QVERIFY(large.save(file, "PNG", 0));
        const Run run = runTool({QStringLiteral("scan"), QStringLiteral("--formats"), QStringLiteral("qr"), file});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QLatin1String("  text: large\n")));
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

    // The help and the error for an unknown name list every layout the scanner reads.
    void scan_pixelFormatNamesListed()
    {
        const QString help = runTool({QStringLiteral("scan"), QStringLiteral("--help")}).out.simplified();
        const Run unknown = runTool({QStringLiteral("scan"), QStringLiteral("--pixel-format"),
                                     QStringLiteral("P9"), QStringLiteral("x.png")});
        QCOMPARE(unknown.exitCode, 2);
        for (const QString &name : Linvar::VideoFrames::pixelFormatNames()) {
            const QRegularExpression word(QStringLiteral("[ :]%1[,;\\n ]").arg(name));
            QVERIFY2(word.match(help).hasMatch(), qPrintable(name));
            QVERIFY2(unknown.err.contains(QStringLiteral(" ") + name + QLatin1Char(','))
                         || unknown.err.endsWith(QStringLiteral(" ") + name + QLatin1Char('\n'))
                         || unknown.err.contains(QStringLiteral(" ") + name + QLatin1Char('\n')),
                     qPrintable(name));
        }
    }

    // Images are refused by the size their header claims, before anything is decoded.
    void scan_refusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("header of 23171x23171") << QStringList{} << "huge.png"
                                               << "is 23171x23171 pixels, more than 67108864";
        QTest::newRow("header of 3 * 10^9 pixels") << QStringList{} << "wide.png"
                                                   << "is 1000000x3000 pixels";
        QTest::newRow("raised limit, still short")
            << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("536870911")} << "huge.png"
            << "more than 536870911";
        QTest::newRow("lowered limit")
            << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("100")} << "small.png"
            << "is 60x60 pixels, more than 100";
        QTest::newRow("limit of 0") << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("0")} << "small.png"
                                    << "--max-pixels takes a whole number";
        QTest::newRow("limit beyond a frame")
            << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("536870912")} << "small.png"
            << "--max-pixels takes a whole number";
        QTest::newRow("not an image") << QStringList{} << "text.png"
                                      << "cannot read";
        QTest::newRow("no such file") << QStringList{} << "missing.png"
                                      << "cannot read";
        QTest::newRow("directory") << QStringList{} << "folder.png"
                                   << "is a directory, not an image";
        QTest::newRow("pixel format no version has")
            << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("NV13")} << "small.png"
            << "unknown pixel format 'NV13'; known: ";
        QTest::newRow("max results 0")
            << QStringList{QStringLiteral("--max-results"), QStringLiteral("0")} << "small.png"
            << "--max-results takes a whole number from 1 to 255";
        QTest::newRow("max results 256")
            << QStringList{QStringLiteral("--max-results"), QStringLiteral("256")} << "small.png"
            << "--max-results takes a whole number from 1 to 255";
    }

    // --max-pixels N reads an image of exactly N pixels and refuses one more.
    void scan_maxPixels_isTheLargestImageRead()
    {
        const QString symbol = m_dir.filePath(QStringLiteral("budget.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--scale"), QStringLiteral("3"), QStringLiteral("-o"), symbol,
                         QStringLiteral("budget")})
                    .exitCode
                == 0);
        const QSize size = QImage(symbol).size();
        const qint64 pixels = qint64(size.width()) * size.height();
        const Run read =
            runTool({QStringLiteral("scan"), QStringLiteral("--max-pixels"), QString::number(pixels), symbol});
        QVERIFY2(read.exitCode == 0, qPrintable(read.err));
        QVERIFY2(read.out.contains(QLatin1String("  text: budget\n")), qPrintable(read.out));
        const Run refused =
            runTool({QStringLiteral("scan"), QStringLiteral("--max-pixels"), QString::number(pixels - 1), symbol});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(
                     QStringLiteral("is %1x%2 pixels, more than %3").arg(size.width()).arg(size.height()).arg(pixels - 1)),
                 qPrintable(refused.err));
        QCOMPARE(refused.out, QString());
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
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.png")));

        const Run run = runTool(QStringList{QStringLiteral("scan")} + options + QStringList{m_dir.filePath(file)});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.err.startsWith(QLatin1String("linvar: ")));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QCOMPARE(run.out, QString());
    }

    void encode_writesByExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<QString>("format");
        QTest::newRow("PNG") << "out.png" << QByteArray("\x89PNG") << "png";
        QTest::newRow("PNG, upper case") << "OUT.PNG" << QByteArray("\x89PNG") << "png";
        QTest::newRow("JPEG") << "out.jpg" << QByteArray("\xff\xd8\xff") << "jpg";
        QTest::newRow("SVG") << "out.svg" << QByteArray("<?xml") << "svg";
        QTest::newRow("PDF") << "out.pdf" << QByteArray("%PDF-") << "pdf";
    }

    void encode_writesByExtension()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, magic);
        QFETCH(QString, format);
        for (const QString &type : {QStringLiteral("qr"), QStringLiteral("code128")}) {
            const QString path = m_dir.filePath(file);
            const Run run =
                runTool({QStringLiteral("encode"), QStringLiteral("--type"), type, QStringLiteral("--scale"),
                         QStringLiteral("4"), QStringLiteral("-o"), path, QStringLiteral("Linvar 42")});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            const QByteArray bytes = readFile(path);
            QVERIFY(bytes.startsWith(magic));
            const QImage image = pixelsOf(bytes, format, m_dir.path());
            if (format == QLatin1String("pdf") && image.isNull())
                QSKIP("pdftoppm (poppler-utils) is not installed");
            const TestSupport::Decoded decoded = TestSupport::decode(image);
            QVERIFY2(decoded.valid, qPrintable(decoded.error));
            QCOMPARE(decoded.text, QStringLiteral("Linvar 42"));
        }
    }

    // An output the tool cannot write is refused before anything is written.
    void encode_refusesOutputItCannotWrite_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("GIF") << "out.gif" << QStringList() << "unknown file type";
        QTest::newRow("no extension") << "out" << QStringList() << "unknown file type";
        QTest::newRow("unknown --format")
            << "out.png" << QStringList{QStringLiteral("--format"), QStringLiteral("tiff")}
            << "unknown format 'tiff'; known: png, jpg, svg, pdf";
        QTest::newRow("batch with content")
            << "out.png" << QStringList{QStringLiteral("--batch"), QStringLiteral("-"), QStringLiteral("A")}
            << "either --batch LIST or one CONTENT";
    }

    void encode_refusesOutputItCannotWrite()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        const QTemporaryDir dir;
        const QString path = dir.filePath(file);
        QStringList arguments{QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                              QStringLiteral("-o"), path};
        arguments += options;
        if (!options.contains(QStringLiteral("--batch")))
            arguments << QStringLiteral("A");
        const Run run = runTool(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY(!QFile::exists(path));
    }

    // -o - writes the file to stdout and nothing else; - as content reads stdin.
    void encode_standardStreams_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("format");
        QTest::newRow("PNG to stdout") << QStringList() << "to stdout" << QByteArray() << "png";
        QTest::newRow("SVG to stdout") << QStringList{QStringLiteral("--format"), QStringLiteral("svg")}
                                       << "as SVG" << QByteArray() << "svg";
        QTest::newRow("content from stdin") << QStringList() << "-" << QByteArray("from stdin\n") << "png";
        QTest::newRow("hex from stdin") << QStringList{QStringLiteral("--bytes")} << "-"
                                        << QByteArray("66 72 6f 6d 20 68 65 78\r\n") << "png";
    }

    void encode_standardStreams()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, content);
        QFETCH(QByteArray, input);
        QFETCH(QString, format);
        const Run run = runTool(QStringList{QStringLiteral("encode"), QStringLiteral("--type"),
                                            QStringLiteral("aztec"), QStringLiteral("-o"), QStringLiteral("-")}
                                    + options + QStringList{content},
                                {}, input);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());
        const TestSupport::Decoded decoded = TestSupport::decode(pixelsOf(run.outBytes, format, m_dir.path()));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        const QString expected = content == QLatin1String("-")
            ? (options.contains(QStringLiteral("--bytes")) ? QStringLiteral("from hex") : QStringLiteral("from stdin"))
            : content;
        QCOMPARE(decoded.text, expected);
    }

    void batch_numbersFiles_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("placeholder") << "label-%03d.png"
                                     << QStringList{QStringLiteral("label-001.png"), QStringLiteral("label-002.png"),
                                                    QStringLiteral("label-003.png")};
        QTest::newRow("plain %d") << "n%d.svg"
                                  << QStringList{QStringLiteral("n1.svg"), QStringLiteral("n2.svg"),
                                                 QStringLiteral("n3.svg")};
        QTest::newRow("before the extension")
            << "out.png"
            << QStringList{QStringLiteral("out-0001.png"), QStringLiteral("out-0002.png"),
                           QStringLiteral("out-0003.png")};
    }

    // One file a non-empty line, numbered from 1, read from a file or from stdin.
    void batch_numbersFiles()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, names);
        const QByteArray list("FIRST\r\n\nSECOND\nTHIRD-3\n");
        const QStringList contents{QStringLiteral("FIRST"), QStringLiteral("SECOND"), QStringLiteral("THIRD-3")};
        QFile listFile(m_dir.filePath(QStringLiteral("list.txt")));
        QVERIFY(listFile.open(QIODevice::WriteOnly) && listFile.write(list) == list.size());
        listFile.close();
        for (const QString &source : {listFile.fileName(), QStringLiteral("-")}) {
            QTemporaryDir out;
            const Run run =
                runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("code39"),
                         QStringLiteral("--batch"), source, QStringLiteral("-o"), out.filePath(pattern)},
                        {}, source == QLatin1String("-") ? list : QByteArray());
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            QCOMPARE(QDir(out.path()).entryList(QDir::Files), names);
            for (int i = 0; i < names.size(); ++i) {
                const QString format = QFileInfo(names.at(i)).suffix();
                const TestSupport::Decoded decoded =
                    TestSupport::decode(pixelsOf(readFile(out.filePath(names.at(i))), format, m_dir.path()));
                QVERIFY2(decoded.valid, qPrintable(decoded.error));
                QCOMPARE(decoded.text, contents.at(i));
            }
        }
    }

    // A refused line is named on stderr by its line in the list, empty lines counted, and makes
    // the exit code 2; the others are written, numbered as contents.
    void batch_refusedLine_leavesNoFile()
    {
        QTemporaryDir out;
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("ean13"),
                                 QStringLiteral("--batch"), QStringLiteral("-"), QStringLiteral("-o"),
                                 out.filePath(QStringLiteral("e.png"))},
                                {}, QByteArray("400638133393\n\nnot digits\n590123412345\n"));
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(run.err.startsWith(QLatin1String("linvar: line 3: cannot encode this content as ean13")),
                 qPrintable(run.err));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("e-0001.png"), QStringLiteral("e-0003.png")}));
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

    // --text puts the text under the bars; the symbol still reads.
    void encode_text()
    {
        const QString plainFile = m_dir.filePath(QStringLiteral("plain.png"));
        const QString textFile = m_dir.filePath(QStringLiteral("text.png"));
        for (const QString &file : {plainFile, textFile}) {
            QStringList arguments{QStringLiteral("encode"),
                                  QStringLiteral("--type"),
                                  QStringLiteral("code128"),
                                  QStringLiteral("--size"),
                                  QStringLiteral("400x80"),
                                  QStringLiteral("-o"),
                                  file,
                                  QStringLiteral("Text 128")};
            if (file == textFile)
                arguments << QStringLiteral("--text");
            const Run run = runTool(arguments);
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        }
        const QImage plain(plainFile);
        const QImage text(textFile);
        QCOMPARE(text.size(), plain.size());
        QCOMPARE(text.copy(0, 0, text.width(), 40), plain.copy(0, 0, plain.width(), 40));
        QVERIFY(text.copy(0, 70, text.width(), 10) != plain.copy(0, 70, plain.width(), 10));
        const TestSupport::Decoded decoded = TestSupport::decode(text);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("Text 128"));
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

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestLinvarTool)
#include "tst_linvartool.moc"
