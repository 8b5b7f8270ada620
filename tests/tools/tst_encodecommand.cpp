// SPDX-License-Identifier: BSD-3-Clause
// linvar encode: contents, options, refusals, output files and batches.
#include "decoder.h"
#include "encodecommand.h"
#include "outputfile.h"
#include "tooltest.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace ToolTest;

namespace {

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
    // The null image is the refusal itself. The error string is set only for a non-empty reason,
    // so that the other case leaves the generator without one and encodeRefusal() has nothing to
    // add.
    QImage paintImage(const QSizeF &) override
    {
        if (!m_reason.isEmpty())
            setErrorString(m_reason);
        return QImage();
    }

private:
    const QString m_reason;
};

} // namespace

// Most tests run the tool as a process and judge it by exit code, the two output streams and the
// files left behind; encodeRefusal() and OutputFile::write() are also called directly. A function
// with a _data() partner runs once for each row of that table. Written symbols are decoded again
// or compared with the generator's own image, so a success message alone proves nothing. Tests
// that list a directory make their own, because m_dir collects files from many tests.
class TestEncodeCommand : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row, and a failure here skips
    // that one. So no test goes on to build paths on a temporary directory that could not be made.
    void init() { QVERIFY(m_dir.isValid()); }

    void encode_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QSize>("size");

        // A Code 39 character takes 12 modules and a gap of one, so each adds 13 to the 45 modules
        // that start, stop and quiet zones need. "CODE39" gives 45 + 78 = 123 modules, or 246
        // pixels at the default 2 pixels a module.
        QTest::newRow("text, preferred size")
            << QStringList{} << "CODE39" << QByteArray("CODE39") << QSize(2 * (45 + 13 * 6), 50);
        // The hex digits may be grouped with spaces: 48 49 2d 31 are the bytes of "HI-1", four
        // characters and so 45 + 52 = 97 modules.
        QTest::newRow("bytes as hex") << QStringList{QStringLiteral("--bytes")} << "48 49 2d 31"
                                      << QByteArray("HI-1") << QSize(2 * (45 + 13 * 4), 50);
        // Two characters make 45 + 26 = 71 modules, 213 pixels at scale 3. The height stays at 50,
        // so the scale acts on a linear symbol's width alone.
        QTest::newRow("scale") << QStringList{QStringLiteral("--scale"), QStringLiteral("3")} << "AB"
                               << QByteArray("AB") << QSize(3 * 71, 50);
        // A module gets a whole number of pixels: 300 / 71 leaves room for 4, and 4 * 71 = 284 is
        // the width of the file rather than the 300 asked for. The height has no such step and is
        // taken as given.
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
        // The options stand between the fixed arguments and the content, which comes last, so a
        // row can add any option without repeating the rest of the command line.
        const Run run = runTool(QStringList{QStringLiteral("encode"), QStringLiteral("--type"),
                                            QStringLiteral("code39"), QStringLiteral("-o"), file}
                                + options + QStringList{content});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QLatin1String("true minimum size: ")));
        QVERIFY(run.out.contains(QLatin1String("preferred size: ")));
        const QImage image(file);
        QCOMPARE(image.size(), size);
        // The picture is read back from the file and decoded, which ties the result to the pixels
        // on disk. For the colour row it also shows that the two colours keep enough contrast for
        // the reader.
        const TestSupport::Decoded decoded = TestSupport::decode(image);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.bytes, expected);
    }

    // Every refusal is one line on stderr, exit code 2, and no file.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");

        // refusals() replaces this word by a path in m_dir when the row runs. The replacement
        // works on parts of strings too, so no other argument of a row may contain FILE in
        // capitals.
        const QString file = QStringLiteral("FILE");
        auto encode = [&](QStringList extra) {
            return QStringList{QStringLiteral("encode"), QStringLiteral("-o"), file} + extra;
        };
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
        // G is no hexadecimal digit; the next row has valid digits but three of them, which leaves
        // the second byte half written. Both end in the same message.
        QTest::newRow("bad hex") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                            QStringLiteral("--bytes"), QStringLiteral("4G")})
                                 << "hexadecimal";
        QTest::newRow("odd hex") << encode({QStringLiteral("--type"), QStringLiteral("code39"),
                                            QStringLiteral("--bytes"), QStringLiteral("414")})
                                 << "hexadecimal";
        // One character needs 45 + 13 = 58 modules, so a width of 57 is one pixel short even at
        // one pixel a module. The height of 20 is enough, which leaves the width as the cause.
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
        // A colour written with # needs a digit count that splits evenly over its channels, and
        // five digits do not. The message must also name the option, since --fg and --bg take the
        // same kind of value.
        QTest::newRow("bad background")
            << encode({QStringLiteral("--type"), QStringLiteral("qr"), QStringLiteral("--bg"),
                       QStringLiteral("#12345"), QStringLiteral("A")})
            << "bad colour '#12345' for --bg";
        // The quoted type holds a real line break, and the expected text has a backslash and an n
        // in its place. Printed raw it would break the rule of one line a refusal that refusals()
        // checks.
        QTest::newRow("line break in type")
            << encode({QStringLiteral("--type"), QStringLiteral("qr\ncode"), QStringLiteral("A")})
            << "unknown type 'qr\\ncode'";
        // An empty argument is passed here, unlike in the "no content" row, where the argument is
        // missing altogether. The two must be told apart, hence the different messages.
        QTest::newRow("empty content")
            << encode({QStringLiteral("--type"), QStringLiteral("qr"), QString()}) << "CONTENT is empty";
        // White space between hex digits is allowed, so this argument is well formed but yields no
        // byte. It needs a message of its own, since neither a bad digit nor an odd count is to
        // blame.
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
        // "A" fits the smallest QR Code, 21 modules and a quiet zone of 4 on each side, so the
        // image would be 29 * 1000 = 29000 pixels wide and high. The content is fine; the size
        // alone must cause the refusal.
        QTest::newRow("image too large")
            << encode({QStringLiteral("--type"), QStringLiteral("qr"), QStringLiteral("--scale"),
                       QStringLiteral("1000"), QStringLiteral("A")})
            << "gives an image too large to make";
        // The content 1234 can be encoded in each symbology these rows name, so a refusal points
        // to the option and not to the characters. In the --gs1 row for code128 it also serves as
        // content without an application identifier.
        const auto withOption = [&](const char *type, QStringList option) {
            return encode(QStringList{QStringLiteral("--type"), QLatin1String(type)} + option
                          + QStringList{QStringLiteral("1234")});
        };
        QTest::newRow("ecc for code39") << withOption("code39", {QStringLiteral("--ecc"), QStringLiteral("H")})
                                        << "--ecc does not apply to code39";
        QTest::newRow("bad qr ecc") << withOption("qr", {QStringLiteral("--ecc"), QStringLiteral("X")})
                                    << "bad value 'X' for --ecc, expected L, M, Q or H";
        // Level 9 is the first value past the end of the range, as are version 41 and 33 layers
        // below; such rows would catch a limit that is off by one.
        QTest::newRow("pdf417 ecc 9") << withOption("pdf417", {QStringLiteral("--ecc"), QStringLiteral("9")})
                                      << "bad value '9' for --ecc, expected 0 to 8";
        QTest::newRow("aztec ecc 95")
            << withOption("aztec", {QStringLiteral("--ecc"), QStringLiteral("95")}) << "expected 5 to 90";
        // The value starts with a dash, so the row also shows that -1 is taken as the value of
        // --quiet-zone and reported with its range, not mistaken for another option.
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
        // The option itself is valid for code128, so the refusal comes from the generator, and the
        // tool's line must carry the generator's reason after the colon.
        QTest::newRow("gs1 without AI")
            << withOption("code128", {QStringLiteral("--gs1")})
            << "cannot encode this content as code128: GS1 content is written as (AI)value";
        QTest::newRow("gs1 for code39")
            << withOption("code39", {QStringLiteral("--gs1")}) << "This symbology has no GS1 mode.";
        // A QR Code at level H holds at most 3057 digits, while level Q still takes 3993. So 3100
        // digits are refused because of the chosen level, and the message has to name it.
        QTest::newRow("too long at H")
            << encode({QStringLiteral("--type"), QStringLiteral("qr"), QStringLiteral("--ecc"),
                       QStringLiteral("H"), QString(3100, QLatin1Char('7'))})
            << "does not fit in a QR Code symbol at level H";
        // The first of the seven digits is the number system, here 2, which UPC-E does not have.
        // The length is right, so just that digit can be the reason.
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
        // The lower-case h checks that the level is taken in either case. Seven characters still
        // fit version 1 at level H, so the image is 21 + 2 * 4 = 29 modules wide.
        QTest::newRow("qr ecc H") << args("qr", {QStringLiteral("--ecc"), QStringLiteral("h")}, "OPTIONS")
                                  << QSize(29, 29) << QByteArray("OPTIONS") << "H";
        // Version 7 has 17 + 4 * 7 = 45 modules a side, and 45 + 8 = 53 with the quiet zone. No
        // --ecc is given, so the Q read back is the level the tool uses by default.
        QTest::newRow("qr min version 7")
            << args("qr", {QStringLiteral("--min-version"), QStringLiteral("7")}, "OPTIONS") << QSize(53, 53)
            << QByteArray("OPTIONS") << "Q";
        // The same version 1 symbol with one module of quiet zone on each side: 21 + 2 = 23.
        // Compared with the 29 of the first row, it shows the option replaces the usual margin and
        // does not add to it.
        QTest::newRow("qr quiet zone 1")
            << args("qr", {QStringLiteral("--quiet-zone"), QStringLiteral("1")}, "OPTIONS") << QSize(23, 23)
            << QByteArray("OPTIONS") << "Q";
        // PDF417 level 5 has 2^(5 + 1) = 64 error-correction code words, and 64 / 70 is 91
        // percent, the form in which the reader reports it. The empty QSize skips the size check
        // in encode_symbolOptions().
        QTest::newRow("pdf417 ecc 5") << args("pdf417", {QStringLiteral("--ecc"), QStringLiteral("5")}, "OPTIONS")
                                      << QSize() << QByteArray("OPTIONS") << "91%"; // 64 of 70 code words
        // A compact Aztec symbol has 11 modules in the middle and grows by 4 with each layer: 11 +
        // 3 * 4 = 23. There is no quiet zone in the count, and the empty last column means that no
        // level is compared.
        QTest::newRow("aztec layers 3")
            << args("aztec", {QStringLiteral("--layers"), QStringLiteral("3")}, "OPTIONS") << QSize(23, 23)
            << QByteArray("OPTIONS") << QString();
        // The size comes from the error correction here: so large a share of check words pushes
        // this short text up to three layers, the same 23 modules the row above asks for directly.
        QTest::newRow("aztec ecc 90") << args("aztec", {QStringLiteral("--ecc"), QStringLiteral("90")}, "OPTIONS")
                                      << QSize(23, 23) << QByteArray("OPTIONS") << QString();
        // Letters and digits in turn: the greedy encoding latches twice a pair, the optimal one
        // takes them as one binary run (41 × 41 against 37 × 37).
        const QByteArray alternating = QByteArray("a1").repeated(40);
        // Five layers of a full-range Aztec symbol measure 37 modules and six measure 41, so the
        // optimal encoding saves a whole layer. The size is what proves the mode was used, as both
        // symbols decode to the same text.
        QTest::newRow("aztec optimal")
            << args("aztec", {QStringLiteral("--aztec-mode"), QStringLiteral("optimal")}, alternating.constData())
            << QSize(37, 37) << alternating << QString();
        QTest::newRow("aztec greedy")
            << args("aztec", {QStringLiteral("--aztec-mode"), QStringLiteral("greedy")}, alternating.constData())
            << QSize(41, 41) << alternating << QString();
        // The rectangle has 32 columns and 8 rows, and two modules of quiet zone on each side add
        // 4 to both. Width and height differ, so a swapped pair would show.
        QTest::newRow("datamatrix rectangular")
            << args("datamatrix", {QStringLiteral("--shape"), QStringLiteral("rectangular")}, "OPTIONS")
            << QSize(32 + 4, 8 + 4) << QByteArray("OPTIONS") << QString();
        // Data Matrix packs two digits into a code word, so 96 digits take 48. The 16 x 48
        // rectangle holds 49, while the smallest square that fits is 32 x 32, which covers more
        // area; auto must therefore pick the rectangle.
        const QByteArray digits(96, '7');
        QTest::newRow("datamatrix auto, rectangle smaller")
            << args("datamatrix", {QStringLiteral("--shape"), QStringLiteral("auto")}, digits.constData())
            << QSize(48 + 4, 16 + 4) << digits << QString();
        // The brackets are notation and are not encoded. Identifier 01 has a fixed length, so no
        // separator stands before the 10 that follows. The identifier ]C1 is how a reader reports
        // Code 128 with FNC1 in first place.
        QTest::newRow("code128 gs1") << args("code128", {QStringLiteral("--gs1")}, "(01)09501101530003(10)A1")
                                     << QSize()
                                     << QByteArray("0109501101530003"
                                                   "10A1")
                                     << "]C1";
        // As for Code 128 above, the content looks like plain digits once decoded, and just the
        // identifier ]d2 tells a GS1 Data Matrix from an ordinary one.
        QTest::newRow("datamatrix gs1") << args("datamatrix", {QStringLiteral("--gs1")}, "(01)09501101530003")
                                        << QSize() << QByteArray("0109501101530003") << "]d2";
        // Start, A, B and the check character take 11 modules each and the stop character 13; with
        // a quiet zone of 4 on both sides the width is 4 + 44 + 13 + 4 = 65. The bar height
        // becomes the second number of the true minimum size.
        QTest::newRow("code128 bar height") << args("code128",
                                                    {QStringLiteral("--bar-height"), QStringLiteral("30"),
                                                     QStringLiteral("--quiet-zone"), QStringLiteral("4")},
                                                    "AB")
                                            << QSize(4 + 11 * 4 + 13 + 4, 30) << QByteArray("AB") << QString();
        // Seven digits go in and eight come back, the last being the check digit the generator
        // adds: the weighted sum of 9638507 is 86, and 4 more make 90. The bars take 67 modules,
        // with 7 of quiet zone on either side.
        QTest::newRow("ean8") << args("ean8", {}, "9638507") << QSize(7 + 67 + 7, 1) << QByteArray("96385074")
                              << QString();
        QTest::newRow("upca") << args("upca", {}, "03600029145") << QSize(9 + 95 + 9, 1)
                              << QByteArray("036000291452") << QString();
        // UPC-E has different quiet zones on its two sides, 9 modules and 7, around 51 modules of
        // bars. The check digit 4 is that of the full number which the short form stands for,
        // 04210000526.
        QTest::newRow("upce") << args("upce", {}, "0425261") << QSize(9 + 51 + 7, 1) << QByteArray("04252614")
                              << QString();
        QTest::newRow("itf") << args("itf", {}, "12345678") << QSize() << QByteArray("12345678") << QString();
        // Codabar's start and stop letters are part of the content given, and they are expected
        // back from the reader as well.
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
        // This first run is for measuring: at one pixel a module the image width equals the number
        // of modules, so it can be compared with the table directly.
        Run run = runTool(common + QStringList{QStringLiteral("--scale"), QStringLiteral("1")} + arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // A default QSize is (-1, -1) and so not valid, which is how a row says that its size is
        // not compared.
        if (size.isValid()) {
            // Linear symbols are at least 50 pixels high in the file; the cache height shows in
            // the true minimum size.
            const QImage image(file);
            QCOMPARE(image.width(), size.width());
            QVERIFY2(run.out.contains(QStringLiteral("true minimum size: %1x%2").arg(size.width()).arg(size.height())),
                     qPrintable(run.out));
        }
        // The second run writes the same file again with larger modules, which gives the decoder
        // more pixels to work with than the measuring run.
        run = runTool(common + QStringList{QStringLiteral("--scale"), QStringLiteral("4")} + arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const TestSupport::Decoded decoded = TestSupport::decode(QImage(file));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.bytes, content);
        // The last column serves two purposes: a value starting with ] is compared with the
        // symbology identifier, other text with the error-correction level. An empty value skips
        // both.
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
        // QFETCH made a local copy of the row's list, so the path can be put into it in place. The
        // same file name serves all rows, which works because none of them may leave a file.
        arguments.replaceInStrings(QStringLiteral("FILE"), file);
        // Debug output of the library is switched on for this run, so the checks on stderr below
        // also fail if a library message gets through beside the tool's line.
        const Run run = runTool(arguments, AllLogging);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.err.startsWith(QLatin1String("linvar: ")));
        // Counting line ends catches a second message as well as a quoted argument that was
        // printed with its line break unescaped.
        QVERIFY2(run.err.count(QLatin1Char('\n')) == 1, qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        // The file is looked for even though the run failed, since an exit code of 2 does not tell
        // whether something had been written before the error came up.
        QVERIFY(!QFile::exists(file));
    }

    void refusal_givesGeneratorReason_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("content");

        QTest::newRow("letters as EAN-13") << "ean13" << int(Linvar::TypeEan13) << "ABCDEFGHIJKL";
        // An Aztec symbol holds about three thousand letters at most and a QR Code 2953 bytes, so
        // 5000 and 8000 characters are too many whatever version or level is chosen.
        QTest::newRow("too long for Aztec") << "aztec" << int(Linvar::TypeAztec) << QString(5000, QLatin1Char('A'));
        QTest::newRow("too long for QR Code") << "qr" << int(Linvar::TypeQRCode) << QString(8000, QLatin1Char('x'));
    }

    // The line is the tool's, with the generator's own reason, and nothing else reaches stderr.
    void refusal_givesGeneratorReason()
    {
        QFETCH(QString, typeName);
        QFETCH(int, type);
        QFETCH(QString, content);

        // The same content goes to a generator in the test's own process. Its refusal yields the
        // expected line, so the test follows the generator's wording and does not repeat it.
        const std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
        barcode->setData(content);
        // This is a precondition of the test: were the content accepted here, the comparison below
        // would be about a refusal that did not happen.
        QVERIFY(barcode->trueMinimumSize().isEmpty());

        const QString file = m_dir.filePath(QStringLiteral("refused.png"));
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), typeName,
                                 QStringLiteral("-o"), file, content},
                                AllLogging);
        QCOMPARE(run.exitCode, 2);
        // The whole of stderr is compared and not just searched, so an extra message, a missing
        // line end or a different reason makes the test fail.
        QCOMPARE(run.err, QStringLiteral("linvar: %1\n").arg(encodeRefusal(*barcode, typeName)));
        QVERIFY(!QFile::exists(file));
    }

    void encodeRefusal_addsReason_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");

        // The two rows differ in whether a colon and a reason follow: without a reason the
        // sentence must end after the type name, with no dangling colon.
        QTest::newRow("with a reason") << "data too large for this symbol"
                                       << "cannot encode this content as qr: data too large for this symbol";
        QTest::newRow("without one") << QString() << "cannot encode this content as qr";
    }

    void encodeRefusal_addsReason()
    {
        QFETCH(QString, reason);
        QFETCH(QString, message);

        RefusingBarcode barcode(reason);
        // The generator refuses whatever it is given, so the text does not matter, but it has to
        // be set before the refusal and its reason can be read.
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
        // The run succeeds with all debug categories enabled, so the empty stderr checked below
        // means the messages are held back and not merely switched off.
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), typeName,
                                 QStringLiteral("-o"), file, content},
                                AllLogging);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        QVERIFY(QFile::exists(file));
    }

    void unwritableFile()
    {
        // Two directory levels of the path do not exist. The tool is expected to report that and
        // not to create them.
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
        // In the rows with an existing file or link, the old content is no image, so decoding
        // succeeds only if the new file has really taken its place.
        QTest::newRow("existing file") << "file" << true << "";
        QTest::newRow("link to a file") << "link" << true << "";
        // The link exists but its target does not. Writing has to create the target and keep the
        // link, as a shell redirection would.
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
        // Each row gets a directory of its own, so that the listings at the end show just what
        // this setup and this run have put there.
        const QTemporaryDir dir;
        // The path is not const because two rows move it into a subdirectory: one that does not
        // exist and one that may not be written to.
        QString path = dir.filePath(QStringLiteral("out.png"));
        const QString target = dir.filePath(QStringLiteral("target.png"));
        const QByteArray old("old content");
        const auto writeOld = [&](const QString &name) {
            QFile file(name);
            return file.open(QIODevice::WriteOnly) && file.write(old) == old.size();
        };
        // File permissions do not hold back root, so for that user the write would succeed and the
        // rows that expect a refusal could not pass.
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
            // Read and execute rights let the directory be entered and listed, but without the
            // write right no file can be made in it, neither the output nor a temporary one.
            QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner));
        }
        // The right to write is taken away after the old content is in place; the other way round,
        // writeOld() itself would fail.
        if (setup == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));

        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                                 QStringLiteral("-o"), path, QStringLiteral("paths")});
        // The listing covers the directory the output was meant for, which for two rows is not dir
        // itself. QDir::Hidden includes names starting with a dot, so a temporary file of that
        // kind is found too. A missing directory gives an empty list.
        const QStringList left = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        // The right to write is given back before the first check, because a failing check returns
        // from the function at once and QTemporaryDir could then not clean up the locked
        // directory.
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
            // The refused file must also keep its bytes: a write that truncated it first and then
            // failed would leave the name in the listing but not the content.
            if (setup == QLatin1String("read-only"))
                QCOMPARE(readFile(path), old);
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const bool linked = setup == QLatin1String("link") || setup == QLatin1String("dangling");
        // A link has to be a link still and point to the same target. Replacing it by a regular
        // file would give a readable symbol at the path, which the decoding below could not tell
        // apart.
        QCOMPARE(QFileInfo(path).isSymLink(), linked);
        if (linked)
            QCOMPARE(QFileInfo(path).symLinkTarget(), QFileInfo(target).absoluteFilePath());
        // For a link the bytes are read from the target's own path, so the symbol must have
        // arrived there and not just be visible through the link.
        const TestSupport::Decoded decoded =
            TestSupport::decode(QImage::fromData(readFile(linked ? target : path)));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("paths"));
        // One entry is expected, the output, or two when a link and its target are there.
        // QDir::System adds entries such as dangling links, which a plain file listing would leave
        // out.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), linked ? 2 : 1);
    }

    // A replaced file keeps its permissions, a link's target too; a new file gets what the umask
    // leaves of rw-rw-rw-, as the shell's "> PATH" gives it. Nothing else is left beside it.
    void outputFile_permissions_data()
    {
        QTest::addColumn<QString>("setup"); // what stands at PATH before the write
        QTest::addColumn<int>("mode");      // the existing file's; 0 for none
        QTest::addColumn<int>("mask");      // the umask of the write
        QTest::addColumn<int>("expected");
        // A new file starts from 0666 and loses the bits of the mask: 0666 without 022 is 0644,
        // without 077 it is 0600, and with a mask of 0 it stays 0666.
        QTest::newRow("new, umask 022") << "nothing" << 0 << 022 << 0644;
        QTest::newRow("new, umask 077") << "nothing" << 0 << 077 << 0600;
        QTest::newRow("new, umask 0") << "nothing" << 0 << 0 << 0666;
        QTest::newRow("existing rw-r-----") << "file" << 0640 << 022 << 0640;
        // The mask 077 would strip the rights of group and others from a new file. That the result
        // is still 0755 shows that an existing file's mode is carried over and not worked out
        // anew.
        QTest::newRow("existing rwxr-xr-x") << "file" << 0755 << 077 << 0755;
        QTest::newRow("link to rw-------") << "link" << 0600 << 022 << 0600;
    }

    void outputFile_permissions()
    {
        QFETCH(QString, setup);
        QFETCH(int, mode);
        QFETCH(int, mask);
        QFETCH(int, expected);
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.png"));
        // target is the regular file whose mode is set and checked. Without a link it is the path
        // itself, so the steps below need no second branch.
        const QString target = setup == QLatin1String("link") ? dir.filePath(QStringLiteral("target.png")) : path;
        if (setup != QLatin1String("nothing")) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old content") == 11);
            old.close();
            // chmod() sets the mode exactly, while the mode of a file just created depends on the
            // umask the test was started with.
            QVERIFY(::chmod(QFile::encodeName(target).constData(), mode_t(mode)) == 0);
        }
        if (setup == QLatin1String("link"))
            QVERIFY(QFile::link(target, path));
        const QByteArray bytes("new content, longer than the old");
        // The umask belongs to the whole process, which is why the write is called directly here
        // and not through the tool. The old mask is put back right after the call, before a
        // failing check could return and leave the changed one to later tests.
        const mode_t previous = ::umask(mode_t(mask));
        const QString error = OutputFile::write(path, bytes);
        ::umask(previous);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(readFile(path), bytes);
        QCOMPARE(QFileInfo(path).isSymLink(), setup == QLatin1String("link"));
        struct stat status;
        QVERIFY(::stat(QFile::encodeName(target).constData(), &status) == 0);
        // The mask 07777 keeps the permission bits along with set-user-ID, set-group-ID and
        // sticky, and drops the file type that st_mode also carries.
        QCOMPARE(int(status.st_mode & 07777), expected);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(),
                 setup == QLatin1String("link") ? 2 : 1);
    }

    // A named pipe stays a pipe, and its reader gets the whole file.
    void encode_outputPaths_fifo()
    {
        const QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        // The reader is a process of its own: were the pipe replaced, it would wait forever.
        QProcess reader;
        // Opening a pipe for writing waits until some process opens it for reading, so the reader
        // is started first. Otherwise the tool would sit in its open call until runTool() gives
        // up.
        reader.start(QStringLiteral("cat"), {fifo});
        QVERIFY(reader.waitForStarted());
        // The name "pipe" has no extension to tell the file type from, hence the explicit
        // --format.
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("aztec"),
                                 QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("-o"),
                                 fifo, QStringLiteral("through a pipe")});
        // If the reader has not seen the end of its input within ten seconds it is stopped, so a
        // failure shows in the checks below and the test does not hang.
        if (!reader.waitForFinished(10000))
            reader.kill();
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QLatin1String("wrote")));
        const QByteArray bytes = reader.readAllStandardOutput();
        struct stat status;
        // lstat() reports on the entry itself and does not follow links, so a symbolic link put in
        // the pipe's place would be noticed as well.
        QVERIFY(::lstat(QFile::encodeName(fifo).constData(), &status) == 0);
        QVERIFY(S_ISFIFO(status.st_mode));
        const TestSupport::Decoded decoded = TestSupport::decode(QImage::fromData(bytes));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("through a pipe"));
        // The pipe must be the one entry left. QDir::System is needed for it to be listed, since a
        // pipe is not a regular file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{QStringLiteral("pipe")});
    }

    // A device node of the test's own (a null device, as root only) is written, not replaced.
    void encode_outputPaths_deviceNode()
    {
        const QTemporaryDir dir;
        const QString node = dir.filePath(QStringLiteral("null"));
        // Major 1, minor 3 is the null device on Linux. Making a node takes rights an ordinary
        // user lacks, so a failure here skips the test and does not count against the tool.
        if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                                 QStringLiteral("--format"), QStringLiteral("svg"), QStringLiteral("-o"),
                                 node, QStringLiteral("into a device")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        struct stat status;
        QVERIFY(::lstat(QFile::encodeName(node).constData(), &status) == 0);
        QVERIFY(S_ISCHR(status.st_mode));
        // The device numbers are compared too, as another character device in the node's place
        // would satisfy the type check alone. What was written cannot be read back from a null
        // device, so the node's state is all there is to examine.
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
        // The raw bytes are used and not run.out, which has been converted from the local encoding
        // and would no longer hold the PNG intact.
        const TestSupport::Decoded decoded = TestSupport::decode(QImage::fromData(run.outBytes));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("to stdout"));
    }

    // A file that cannot be made (PNG holds no row of more than a million pixels) is an error.
    void encode_failedImageWrite_isAnError()
    {
        const QString file = m_dir.filePath(QStringLiteral("wide.png"));
        // Each A takes 11 modules, and start, check, stop and the quiet zones add 11 + 11 + 13 +
        // 20 = 55. At scale 2 the width is 2 * (660000 + 55) = 1320110 pixels, past the limit of a
        // million.
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"),
                                 QStringLiteral("code128"), QStringLiteral("--scale"), QStringLiteral("2"),
                                 QStringLiteral("-o"), file, QString(60000, QLatin1Char('A'))});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(QLatin1String("linvar: cannot make a PNG of 1320110x50 pixels")),
                 qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        // The word "wrote" is the tool's report of success, so it must not appear when the file
        // could not be made, even though other lines may already have been printed.
        QVERIFY(!run.out.contains(QLatin1String("wrote")));
        QVERIFY(!QFile::exists(file));
    }

    // Sizes of a million pixels and more print as whole numbers.
    void encode_printsSizesAsIntegers()
    {
        // 50000 characters give 2 * (550000 + 55) = 1100110 pixels. SVG is chosen because it has
        // no pixel rows, so the size that is too wide for a PNG can still be written and printed.
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("code128"),
                                 QStringLiteral("--format"), QStringLiteral("svg"), QStringLiteral("-o"),
                                 m_dir.filePath(QStringLiteral("long.svg")), QString(50000, QLatin1Char('A'))});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QLatin1String("preferred size: 1100110x50\n")), qPrintable(run.out));
        // Formatted with six significant digits, the width would come out in exponent form, as
        // 1.10011e+06; the search for "e+" covers the other size lines as well.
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
        // The length is given because the literal would otherwise end at the NUL, and the test
        // would pass with just "AB" as its content.
        const QByteArray input("AB\0CD", 5);
        const QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("nul.png"));
        // A line end is added to the input in both forms. It closes the line and is not part of
        // the content, so the expected image is made without it.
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
        // Here too the size is passed along, so that the string keeps the NUL and the two
        // characters after it.
        barcode->setData(QString::fromLatin1(input.constData(), input.size()));
        const QImage expected = barcode->toImage(barcode->preferredSize(1.0)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!expected.isNull());
        // With %d the files of a batch are numbered from 1, so the one line of this batch ends up
        // in nul-1.png.
        const QImage image(batch ? dir.filePath(QStringLiteral("nul-1.png")) : file);
        // Both images are brought to one pixel format first, since a file read back need not have
        // the format the generator painted in, and a difference there says nothing about the bars.
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), expected);
    }

    // Text that is not UTF-8 is refused where the bad byte is, never mended.
    void encode_refusesInvalidUtf8_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        // Bytes are counted from 1: c, a and f are the first three, and 0xe9 is the fourth. In
        // UTF-8 it opens a sequence of three bytes, which the space after it cannot continue.
        QTest::newRow("stdin") << "stdin"
                               << "byte 4 (0xe9)";
        QTest::newRow("batch") << "batch"
                               << "line 2, file 2 (";
        QTest::newRow("argument") << "argument"
                                  << "byte 4 (0xe9)";
    }

    void encode_refusesInvalidUtf8()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        // The spaces have a use beyond separating words: a hex escape runs on as long as hex
        // digits follow, so "\xfe" directly before "end" would swallow the e.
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
            // The shell receives the tool's path as $0 and the output file as $1. printf turns the
            // octal escapes 351, 377 and 376 into the bytes 0xe9, 0xff and 0xfe, the same text as
            // in bad. exec replaces the shell by the tool, so the exit code is the tool's own.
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
        // This repeats the byte position for the batch row, whose message column holds the line
        // and file. The check after it wants --bytes named, the option for content that is not
        // text.
        QVERIFY2(run.err.contains(QLatin1String("byte 4 (0xe9)")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("--bytes")), qPrintable(run.err));
        // U+FFFD is what a lenient conversion puts in place of bad bytes. Finding it would mean
        // that the text had been converted with losses before it was quoted.
        QVERIFY2(!run.err.contains(QChar(0xfffd)), qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY(!QFile::exists(file));
        // The good line before the bad one still gives its file, so a batch goes on working line
        // by line. The bad line leaves nothing under its number.
        if (source == QLatin1String("batch"))
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("b-1.png")});
    }

    // Names and content quoted in the tool's lines cannot reach the terminal as control codes.
    void encode_escapesQuotedNames()
    {
        const QTemporaryDir dir;
        // The name holds an escape sequence that clears a terminal, a bell, and U+202E, which
        // reverses the direction of the text after it. All three are legal in a file name on Unix.
        const QString hostile = QStringLiteral("out\x1b[2J\x07\u202e.png");
        // The name is used twice, since it is quoted in two places: the missing directory brings
        // it into an error on stderr, and the run after it into the report on stdout.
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
            // Besides the raw characters being absent, the escaped form must be there: two hex
            // digits after \x for the control codes, and braces around the longer code of U+202E.
            // The harmless [2J stays as it is.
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
        // The plain ARGB form keeps the colour of a transparent pixel. In a premultiplied format
        // the colour is scaled by an alpha of 0, and white could not be told from black.
        const QImage image = QImage(file).convertToFormat(QImage::Format_ARGB32);
        // The corner lies in the quiet zone and so shows the background. Qt's own colour named
        // "transparent" is black with alpha 0, which is why white has to be checked for.
        QCOMPARE(image.pixel(0, 0), qRgba(255, 255, 255, 0));
        // The tool's own scan command reads the file, so the test covers the way from one command
        // to the other, not just the pixel value.
        const Run scan = runTool({QStringLiteral("scan"), file});
        QVERIFY2(scan.exitCode == 0, qPrintable(scan.out + scan.err));
        QVERIFY2(scan.out.contains(QLatin1String("text: clear")), qPrintable(scan.out));
    }

    // Two opaque colours go into a PNG of one bit a pixel with exactly those two in its palette;
    // a translucent colour keeps 8-bit RGBA. Either way the pixels are the generator's own.
    void encode_pngColourType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("fg");
        QTest::addColumn<QString>("bg");
        QTest::addColumn<int>("colourType"); // PNG's: 3 palette, 6 RGBA
        QTest::addColumn<int>("bitDepth");
        QTest::addColumn<int>("quietZone"); // -1: the symbology's own
        QTest::addColumn<bool>("text");
        // 116 and 220 pixels wide: rows that end inside a byte.
        QTest::newRow("qr, black on white") << int(Linvar::TypeQRCode) << "black"
                                            << "white" << 3 << 1 << -1 << false;
        QTest::newRow("code128, navy on yellow") << int(Linvar::TypeCode128) << "navy"
                                                 << "yellow" << 3 << 1 << -1 << false;
        QTest::newRow("white on black") << int(Linvar::TypeDataMatrix) << "white"
                                        << "black" << 3 << 1 << -1 << false;
        // Dark modules at every edge: the first and last bit of each row count.
        QTest::newRow("no quiet zone") << int(Linvar::TypeDataMatrix) << "black"
                                       << "white" << 3 << 1 << 0 << false;
        // Anti-aliased text brings shades of grey: the colour type is the one the pixels need
        // (colourType and bitDepth are for two colours).
        QTest::newRow("text") << int(Linvar::TypeCode128) << "black"
                              << "white" << 3 << 1 << -1 << true;
        QTest::newRow("translucent background") << int(Linvar::TypeCode128) << "black"
                                                << "#80ffff00" << 6 << 8 << -1 << false;
        QTest::newRow("transparent background, qr") << int(Linvar::TypeQRCode) << "black"
                                                    << "#00ffffff" << 6 << 8 << -1 << false;
        // A dark corner module is the first colour met, the translucent background the second.
        QTest::newRow("translucent background met second") << int(Linvar::TypeDataMatrix) << "black"
                                                           << "#80ffff00" << 6 << 8 << 0 << false;
    }

    void encode_pngColourType()
    {
        QFETCH(int, type);
        QFETCH(QString, fg);
        QFETCH(QString, bg);
        QFETCH(int, colourType);
        QFETCH(int, bitDepth);
        QFETCH(int, quietZone);
        QFETCH(bool, text);
        const std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
        QVERIFY(barcode);
        // This generator gets the settings that the tool is given as options further down.
        // Anything set on one side alone would make the images differ for a reason that has
        // nothing to do with the file format.
        barcode->setForegroundColor(QColor(fg));
        barcode->setBackgroundColor(QColor(bg));
        barcode->setData(QStringLiteral("TWO COLOURS"));
        QStringList options;
        // With -1 neither the generator nor the tool is told about a quiet zone, and both use the
        // symbology's own. A plain 0 could not mean that, as it is a value under test.
        if (quietZone >= 0) {
            barcode->setQuietZone(quietZone);
            options << QStringLiteral("--quiet-zone") << QString::number(quietZone);
        }
        if (text) {
            barcode->setShowText(true);
            options << QStringLiteral("--text");
        }
        const QImage expected = barcode->toImage(barcode->preferredSize(1.0));
        QVERIFY(!expected.isNull());
        // The distinct colours are counted in the expected image, so the choice between palette
        // and RGBA follows from the pixels themselves and not from which options were used.
        QSet<QRgb> shades;
        const QImage expectedArgb = expected.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < expectedArgb.height(); ++y) {
            for (int x = 0; x < expectedArgb.width(); ++x)
                shades.insert(expectedArgb.pixel(x, y));
        }
        // More than two colours do not fit one bit a pixel. The values fetched from the table are
        // local copies, so they can be changed here for the rest of this row.
        if (shades.size() > 2) {
            colourType = 6;
            bitDepth = 8;
        }

        const QString file = m_dir.filePath(QStringLiteral("colours.png"));
        const QString typeName = type == Linvar::TypeQRCode ? QStringLiteral("qr")
            : type == Linvar::TypeCode128                   ? QStringLiteral("code128")
                                                            : QStringLiteral("datamatrix");
        const Run run = runTool(QStringList{QStringLiteral("encode"), QStringLiteral("--type"), typeName,
                                            QStringLiteral("--fg"), fg, QStringLiteral("--bg"), bg,
                                            QStringLiteral("-o"), file, QStringLiteral("TWO COLOURS")}
                                + options);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QByteArray png = readFile(file);
        // The signature, then IHDR: length, type, width, height, bit depth, colour type.
        QVERIFY(png.size() > 33);
        // The signature takes 8 bytes and the chunk length 4, so the type stands at 12. Width and
        // height fill bytes 16 to 23, which puts the bit depth at 24 and the colour type at 25.
        QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
        QCOMPARE(int(quint8(png.at(24))), bitDepth);
        QCOMPARE(int(quint8(png.at(25))), colourType);
        const QImage written(file);
        QCOMPARE(written.size(), expected.size());
        if (colourType == 3) {
            // PLTE holds three bytes a colour: the two, in either order, and no other.
            const int plte = png.indexOf("PLTE");
            QVERIFY(plte >= 4);
            // The four bytes before a chunk's type are its length, in big-endian order. Two
            // colours of three bytes make 6; a palette filled up with unused entries would be
            // longer.
            QCOMPARE(qFromBigEndian<quint32>(png.constData() + plte - 4), 6u);
            QSet<QRgb> palette;
            for (int i = 0; i < 2; ++i) {
                // The data starts after the four letters of the type. The bytes go through quint8
                // because char may be signed, and a value such as 0xff would otherwise turn
                // negative.
                const char *rgb = png.constData() + plte + 4 + 3 * i;
                palette.insert(qRgb(quint8(rgb[0]), quint8(rgb[1]), quint8(rgb[2])));
            }
            // Comparing sets leaves the order of the two entries open, since which colour gets
            // index 0 does not change the picture.
            QCOMPARE(palette, (QSet<QRgb>{QColor(fg).rgb(), QColor(bg).rgb()}));
            // A tRNS chunk gives palette entries an alpha value. Both colours are opaque in the
            // rows that come here, so there must be none.
            QVERIFY(png.indexOf("tRNS") < 0);
        }
        // In premultiplied form pixels with an alpha of 0 are equal whatever colour they carry, so
        // the comparison looks at what can be seen.
        QCOMPARE(written.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void encode_writesByExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<QString>("format");
        QTest::newRow("PNG") << "out.png" << QByteArray("\x89PNG") << "png";
        // The type is taken from the extension whatever its case. The magic bytes are checked as
        // well, because a reader that goes by content would accept a PNG under another name.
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
        // A matrix and a linear symbol are both written, as the two kinds differ in shape and size
        // rules. The second run uses the same path and so has to replace the first file.
        for (const QString &type : {QStringLiteral("qr"), QStringLiteral("code128")}) {
            const QString path = m_dir.filePath(file);
            const Run run =
                runTool({QStringLiteral("encode"), QStringLiteral("--type"), type, QStringLiteral("--scale"),
                         QStringLiteral("4"), QStringLiteral("-o"), path, QStringLiteral("Linvar 42")});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            const QByteArray bytes = readFile(path);
            QVERIFY(bytes.startsWith(magic));
            const QImage image = pixelsOf(bytes, format, m_dir.path());
            // A null image is put down to the missing program for PDF alone. For the other formats
            // it goes on to the decoder and fails there.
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
        // The row brings its own content as the last option, next to --batch. The other rows get
        // theirs in the test function, which leaves it out when it sees --batch.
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
        // The path is the one named with -o, so this also shows that the file was not opened
        // before the arguments had been judged.
        QVERIFY(!QFile::exists(path));
    }

    // -o - writes the file to stdout and nothing else; - as content reads stdin.
    void encode_standardStreams_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("format");
        // Standard output has no extension to go by. Without --format the tool is expected to
        // write a PNG, and the SVG row shows how to ask for something else.
        QTest::newRow("PNG to stdout") << QStringList() << "to stdout" << QByteArray() << "png";
        QTest::newRow("SVG to stdout") << QStringList{QStringLiteral("--format"), QStringLiteral("svg")}
                                       << "as SVG" << QByteArray() << "svg";
        QTest::newRow("content from stdin") << QStringList() << "-" << QByteArray("from stdin\n") << "png";
        // The bytes spell "from hex". The line ends in CR and LF, which have to be passed over
        // like the spaces between the digits.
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
        // The file takes up stdout, so the lines on sizes must not go there, and this check makes
        // sure that they are not moved to stderr either.
        QCOMPARE(run.err, QString());
        const TestSupport::Decoded decoded = TestSupport::decode(pixelsOf(run.outBytes, format, m_dir.path()));
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        // For the rows that read stdin the content is just a dash, so the expected text is chosen
        // by whether the input was given as hex. The other rows expect their own argument back.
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
        // A name without a placeholder gets a dash and a four-digit number before its extension,
        // so the files of a batch do not overwrite one another and keep their type.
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
        // The list mixes line ends and has an empty line in it. SECOND stands on the third line
        // but becomes file 2, as numbers go by contents, and the CR after FIRST must not end up in
        // the symbol.
        const QByteArray list("FIRST\r\n\nSECOND\nTHIRD-3\n");
        const QStringList contents{QStringLiteral("FIRST"), QStringLiteral("SECOND"), QStringLiteral("THIRD-3")};
        QFile listFile(m_dir.filePath(QStringLiteral("list.txt")));
        QVERIFY(listFile.open(QIODevice::WriteOnly) && listFile.write(list) == list.size());
        listFile.close();
        // The same list is read once from a file and once from stdin. In the first case stdin is
        // left empty, so the contents can have come from the file alone.
        for (const QString &source : {listFile.fileName(), QStringLiteral("-")}) {
            // Each source writes to a new directory; in a shared one the files of the first run
            // would hide that the second had written nothing.
            QTemporaryDir out;
            const Run run =
                runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("code39"),
                         QStringLiteral("--batch"), source, QStringLiteral("-o"), out.filePath(pattern)},
                        {}, source == QLatin1String("-") ? list : QByteArray());
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            // QDir sorts entries by name unless told otherwise, which is the order of the numbers
            // here, so whole lists can be compared. An extra file fails the check as much as a
            // missing one.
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

    // A refused line is named on stderr by its line in the list, empty lines counted, and by the
    // number and name of the file it would have given, and makes the exit code 2; the others are
    // written, numbered as contents.
    void batch_refusedLine_leavesNoFile()
    {
        QTemporaryDir out;
        const Run run = runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("ean13"),
                                 QStringLiteral("--batch"), QStringLiteral("-"), QStringLiteral("-o"),
                                 out.filePath(QStringLiteral("e.png"))},
                                {}, QByteArray("400638133393\n\nnot digits\n590123412345\n"));
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        // The beginning of the line is compared, up to the type name, since the generator's own
        // reason may follow it.
        QVERIFY2(run.err.startsWith(
                     QStringLiteral("linvar: line 3, file 2 (%1): cannot encode this content as ean13")
                         .arg(out.filePath(QStringLiteral("e-0002.png")))),
                 qPrintable(run.err));
        // The number of the refused line is left free and not handed to the next one, so a file's
        // number still tells which content of the list it holds.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("e-0001.png"), QStringLiteral("e-0003.png")}));
    }

    // --text puts the text under the bars; the symbol still reads.
    void encode_text()
    {
        const QString plainFile = m_dir.filePath(QStringLiteral("plain.png"));
        const QString textFile = m_dir.filePath(QStringLiteral("text.png"));
        // Both files get the same fixed size, as rows of the two images can be compared only if
        // the modules are equally wide and start at the same column.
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
        // The plain symbol is written with one bit a pixel, the text's anti-aliasing in colour.
        const QImage plain = QImage(plainFile).convertToFormat(QImage::Format_ARGB32);
        const QImage text = QImage(textFile).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(text.size(), plain.size());
        // The upper 40 of the 80 rows must be the same bars in both images: the text may shorten
        // the bars from below but not shift or narrow them.
        QCOMPARE(text.copy(0, 0, text.width(), 40), plain.copy(0, 0, plain.width(), 40));
        // The text stands at the bottom, so the last ten rows must differ from the plain symbol's.
        // Without this check an ignored --text would pass unnoticed.
        QVERIFY(text.copy(0, 70, text.width(), 10) != plain.copy(0, 70, plain.width(), 10));
        const TestSupport::Decoded decoded = TestSupport::decode(text);
        QVERIFY2(decoded.valid, qPrintable(decoded.error));
        QCOMPARE(decoded.text, QStringLiteral("Text 128"));
    }

private:
    // The directory lives as long as the test object and is removed together with its files
    // afterwards. Tests that share it use different file names or expect to overwrite their own.
    QTemporaryDir m_dir;
};

// A GUI application: the generator draws text in the test too.
QTEST_MAIN(TestEncodeCommand)
#include "tst_encodecommand.moc"
