// SPDX-License-Identifier: BSD-3-Clause
// linvar scan: what it prints, every symbol, pixel formats, content, a quiet stderr, refusals.
#include "quietstderr.h"
#include "tooltest.h"
#include "videoframes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <unistd.h>

using namespace ToolTest;

// Runs the linvar tool as a user would: most tests make a symbol with encode, read it back with
// scan and compare the exit code, stdout and stderr with what the row expects. A function ending
// in _data fills a table, and the test of the same name runs once for each row, fetching columns
// by name. Exit code 0 stands for every file read, 1 for an image that held nothing, 2 for a
// refused option or a file that could not be taken. The files lie in one temporary directory that
// lasts for the whole run, so each test writes its own before using them. One test leaves the tool
// out and works on QuietStderr inside this process.
class TestScanCommand : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and each data row. A failure here skips the row, so no
    // test goes on to write into a directory that was never created.
    void init() { QVERIFY(m_dir.isValid()); }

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
        // Printed raw, the second half of this name would begin a line of its own with "linvar: ",
        // the prefix of the tool's own messages.
        QTest::newRow("newline in the file name")
            << "FILE"
            << "two\nlinvar: forged.png"
            << QStringList{"two\\nlinvar: forged.png", "  format: QRCode", "  text: FILE"};
        // ESC [2J clears a terminal's screen. Only the ESC byte needs replacing: with \x1b spelled
        // out, the rest of the sequence is harmless text and stays readable.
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
        // The encoder gets the same awkward file name, so the row also needs encode to accept such
        // a path and write to it unchanged.
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--scale"), QStringLiteral("3"), QStringLiteral("-o"), file, content})
                    .exitCode
                == 0);
        const Run run = runTool({QStringLiteral("scan"), file});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The output ends with a newline, so the split leaves an empty last element; taking it off
        // proves that the last line was ended. The five left are file, format, text, rectangle and
        // corners, and a line break that slipped through unescaped would raise that number.
        QStringList lines = run.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), 5);
        // The rows hold the bare file name because the directory is only known at run time. The
        // tool prints the path as it was given, with the escaping applied to the name.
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
        // These four bytes are no text: the result must carry them under "bytes" as 000a1bff,
        // without the spaces used on the command line, and have no "text" field.
        const QString bytes = m_dir.filePath(QStringLiteral("bytes.png"));
        QVERIFY(runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                         QStringLiteral("--bytes"), QStringLiteral("-o"), bytes, QStringLiteral("00 0a 1b ff")})
                    .exitCode
                == 0);
        // An image without a symbol must still get its own line, and it alone is what turns the
        // exit code to 1 while the other three files read.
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

        // The order of the arguments fixes the indices used below: 0 is the text symbol, 1 the
        // bytes, 2 the blank image and 3 the wide symbol.
        const Run run = runTool({QStringLiteral("scan"), QStringLiteral("--json"), symbol, bytes, blank, wide});
        QCOMPARE(run.exitCode, 1); // the blank image holds nothing
        QStringList lines = run.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), 4);
        // The content went in with these characters, so their absence from stdout together with
        // the equal text after parsing shows that they were written as JSON escapes and not
        // dropped. The hex value in the message names the one that got through, since printing it
        // raw would show nothing.
        for (const QChar hidden : {QChar(0x2028), QChar(0x2029), QChar(0x85), QChar(0x202e), QChar(0x7f)})
            QVERIFY2(!run.out.contains(hidden), qPrintable(QString::number(hidden.unicode(), 16)));
        QJsonObject objects[4];
        // Each line is parsed by itself. An object spread over two lines, or two objects on one
        // line, would give a parse error here.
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
            // A missing field becomes -1 and not 0, because 0 is a coordinate a real rectangle
            // could have.
            const QJsonObject rect = object.value(QLatin1String("rect")).toObject();
            return QRect(rect.value(QLatin1String("x")).toInt(-1), rect.value(QLatin1String("y")).toInt(-1),
                         rect.value(QLatin1String("width")).toInt(-1),
                         rect.value(QLatin1String("height")).toInt(-1));
        };
        // Four modules of three pixels put the symbol at 12,12 and take 12 pixels off each side,
        // 24 off the width and 24 off the height.
        const QSize qrSize = QImage(symbol).size();
        QCOMPARE(rectOf(objects[0]), QRect(QPoint(12, 12), qrSize - QSize(24, 24)));
        const QSize wideSize = QImage(wide).size();
        // The check on the wide symbol means something only if its sides differ clearly; were it
        // nearly square, width and height could be swapped without notice.
        QVERIFY(wideSize.width() > 2 * wideSize.height());
        QCOMPARE(objects[3].value(QLatin1String("text")).toString(), QStringLiteral("JSON rect"));
        // Two modules of four pixels make a margin of 8 on each side, so 16 come off both width
        // and height.
        QCOMPARE(rectOf(objects[3]), QRect(QPoint(8, 8), wideSize - QSize(16, 16)));
        QCOMPARE(objects[1].value(QLatin1String("bytes")).toString(), QStringLiteral("000a1bff"));
        QVERIFY(!objects[1].contains(QLatin1String("text")));
        // The default of true makes a missing "found" fail; with a default of false the check
        // would pass on an object that lacks the field.
        QCOMPARE(objects[2].value(QLatin1String("found")).toBool(true), false);
    }

    // Frames of the other pixel formats and bottom-to-top rows find the symbol where it is shown.
    void scan_pixelFormatsAndFlippedRows_data()
    {
        QTest::addColumn<QStringList>("options");
        // False for layouts in which no readable picture can be made here. Such a row still checks
        // that the name is recognised and that no text is reported.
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
        // The names come from the scanner's own list, so a layout added there gets a row without a
        // change here. The lower case spelling shows that the option ignores case, while the
        // lookup in unread needs the name as listed.
        for (const QString &name : Linvar::VideoFrames::pixelFormatNames()) {
            QTest::addRow("%s, flipped", qPrintable(name))
                << QStringList{QStringLiteral("--pixel-format"), name.toLower(), QStringLiteral("--flipped")}
                << !unread.contains(name);
        }
        // The other version's names for the same bytes.
#if QT_VERSION_MAJOR >= 6
        QTest::newRow("RGB32 of Qt 5")
            << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("RGB32")} << true;
        // Lower case again, so that the names borrowed from the other Qt version are also matched
        // without regard to case.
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
        // The options go between the command and the file, so one list serves rows with no option,
        // a bare flag, or an option with its value.
        const Run run = runTool(QStringList{QStringLiteral("scan")} + options + QStringList{symbol});
        QFETCH(bool, reads);
        // Two outcomes are allowed: exit code 1, where a frame was made but nothing was found in
        // it, or an error saying that the tool cannot make such a frame. A layout that starts to
        // read ends up here as a failure, which is the sign to take it out of unread.
        if (!reads) {
            // Named, and a frame of it made or refused by name; nothing read.
            QVERIFY2(run.exitCode == 1 || run.err.contains(QLatin1String("cannot make a ")), qPrintable(run.err));
            QVERIFY(!run.out.contains(QLatin1String("text: formats")));
            return;
        }
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The image is square and has the margin on both sides. A symbol of 21 modules gives (21 +
        // 8) * 3 = 87 pixels of width and a side of 87 - 24 = 63.
        const int side = QImage(symbol).width() - 2 * 4 * 3; // four modules of quiet zone
        // Text and rectangle are matched as one string, so the rectangle has to follow the text
        // directly and be in pixels of the image as shown, whichever layout the frame had. Both %1
        // take the same number.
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
        // Combines the inverted colours with frames whose rows run bottom to top, so that neither
        // handling switches the other off.
        QTest::newRow("inverted, flipped rows") << QStringList{"i"} << QStringList{QStringLiteral("--flipped")};
        // All five images go through one run of the tool. Going from one kind to another and back
        // shows a setting that sticks from the previous image, which rows with a single image
        // cannot.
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
            // The conversion comes first because invertPixels works on the stored values: on an
            // image with a colour table it would change the indices and not the colours. With
            // RGB32 black and white really change places, the quiet zone included.
            QImage image = QImage(plain).convertToFormat(QImage::Format_RGB32);
            if (images[i].contains(QLatin1Char('i')))
                image.invertPixels();
            // Flips left and right only. Flipping both ways would be a half turn, which leaves an
            // ordinary symbol and not one seen from behind.
            if (images[i].contains(QLatin1Char('m')))
                image = image.mirrored(true, false);
            // The index in the name keeps the images of a row apart; they are all written before
            // the one scan that reads them.
            files << m_dir.filePath(QStringLiteral("turned%1.png").arg(i));
            QVERIFY(image.save(files.last()));
        }
        const Run run = runTool(QStringList{QStringLiteral("scan")} + options + files);
        // Exit code 0 needs every image read, and the count below then ties each of them to the
        // right text.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QCOMPARE(run.out.count(QStringLiteral("  text: turned\n")), images.size());
    }

    // A sheet of four symbols: every one is reported, each with its corners, up to --max-results.
    void scan_everySymbol_data()
    {
        QTest::addColumn<QStringList>("options");
        // An empty list means that any of the four will do: with a limit, which symbols are found
        // first is up to the reader, and the number to expect is taken from the option.
        QTest::addColumn<QStringList>("expected"); // the texts found, in any order
        const QStringList all{"sheet qr", "sheet dm", "SHEET128", "4006381333931"};
        QTest::newRow("all by default") << QStringList{} << all;
        // The same sheet taken through a video frame, so that reporting several symbols does not
        // depend on the path still images take.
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
        // Two matrix and two linear symbols with four different texts, so that each result can be
        // traced to one symbol and a repeated one is noticed.
        const QList<QStringList> symbols{{"qr", "sheet qr"},
                                         {"datamatrix", "sheet dm"},
                                         {"code128", "SHEET128"},
                                         {"ean13", "4006381333931"}};
        QImage sheet(1300, 600, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        // Lays the symbols out two by two: i % 2 picks the column and i / 2 the row. The last one,
        // i = 3, lands at 40 + 640 = 680 across and 40 + 300 = 340 down.
        for (int i = 0; i < symbols.size(); ++i) {
            const QString file = m_dir.filePath(QStringLiteral("part%1.png").arg(i));
            const Run made = runTool({QStringLiteral("encode"), QStringLiteral("--type"), symbols[i][0],
                                      QStringLiteral("--scale"), QStringLiteral("4"), QStringLiteral("-o"),
                                      file, symbols[i][1]});
            QVERIFY2(made.exitCode == 0, qPrintable(made.err));
            painter.drawImage(QPoint(40 + (i % 2) * 640, 40 + (i / 2) * 300), QImage(file));
        }
        // Finishes the drawing before the sheet is saved; the painter itself lives until the test
        // returns and would otherwise still be active on the image.
        painter.end();
        const QString file = m_dir.filePath(QStringLiteral("sheet.png"));
        QVERIFY(sheet.save(file));

        // Rows with a limit keep its value as their last option: "--max-results", "2" gives a
        // count of 2. Other rows expect as many results as they list texts.
        const int count = expected.isEmpty() ? options.last().toInt() : int(expected.size());
        const Run text = runTool(QStringList{QStringLiteral("scan")} + options + QStringList{file});
        QVERIFY2(text.exitCode == 0, qPrintable(text.err));
        // The newline in front ties the label to the start of a line, so the same words inside a
        // decoded text would not be counted.
        QCOMPARE(text.out.count(QLatin1String("\n  format: ")), count);
        QCOMPARE(text.out.count(QLatin1String("\n  corners: ")), count);

        const Run json =
            runTool(QStringList{QStringLiteral("scan"), QStringLiteral("--json")} + options + QStringList{file});
        QCOMPARE(json.exitCode, 0);
        // One file gives one line, however many symbols it holds; they all go into the "results"
        // array of that object.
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
                // QRect counts pixels: x 12 with width 63 covers 12 to 74, so a corner given as
                // the outer edge, 75, lies one pixel outside. Growing the box by one on each side
                // allows for that, and little more.
                QVERIFY2(box.adjusted(-1, -1, 1, 1).contains(point), qPrintable(found.last()));
            }
        }
        // The set drops repeats, so an equal size shows that no symbol was reported twice in place
        // of another.
        QCOMPARE(QSet<QString>(found.cbegin(), found.cend()).size(), count);
        const QStringList all{"sheet qr", "sheet dm", "SHEET128", "4006381333931"};
        // Completes the check: together with the count and the lack of repeats, finding only
        // expected texts means that all of them were found. With a limit, any text on the sheet is
        // accepted.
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
        // The header claims 23171 * 23171 = 536895241 pixels, far above the default limit of
        // 67108864, while the file itself stays small.
        huge.write(pngClaiming(23171, 23171));
        huge.close();
        // Only the path is made, never the file, so that opening it fails.
        const QString missing = m_dir.filePath(QStringLiteral("status-missing.png"));

        // The good file comes again after the two failures: its second line shows that an error
        // neither stops the run nor leaks into what follows.
        const QStringList files{read, notRead, missing, oversized, read};
        const Run run = runTool(QStringList{QStringLiteral("scan"), QStringLiteral("--json")} + files);
        // One run has files that would give 0, 1 and 2 on their own; the highest wins, whatever
        // comes last.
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
        // Only the missing and the oversized file are reported on stderr. The blank one was
        // scanned and is no error, so it leaves no message.
        QCOMPARE(run.err.count(QLatin1String("linvar: ")), 2);
    }

    // Content as the symbol holds it: Codabar's start and stop on request, GS1 with its
    // identifier and readable form.
    void scan_content_data()
    {
        QTest::addColumn<QStringList>("encode");
        QTest::addColumn<QStringList>("options");
        // Pieces that the plain output must contain. A piece with \n in it also fixes which lines
        // follow each other.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("jsonText");
        // A and B are the start and stop characters. They are part of the encoded content but are
        // left out of the text unless asked for.
        QTest::newRow("Codabar without start and stop")
            << QStringList{"--type", "codabar", "A40156B"} << QStringList{} << QStringList{"  text: 40156"}
            << "40156";
        QTest::newRow("Codabar with start and stop")
            << QStringList{"--type", "codabar", "C40156D"} << QStringList{"--codabar-start-stop"}
            << QStringList{"  text: C40156D"} << "C40156D";
        // The text is the element string without brackets: 01 with its 14 digits, then 10 with AB.
        // The brackets appear only in the readable form on the gs1 line.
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
        // The null string stands for a missing "text" field: reading an absent value from the JSON
        // object gives the same empty result.
        QTest::newRow("NUL is bytes") << QStringList{"--type", "qr", "--bytes", "61 00 62"} << QStringList{}
                                      << QStringList{"  bytes: 61 00 62\n"} << QString();
        // The content looks like GS1 data but was encoded without --gs1. The rectangle line
        // directly after the text shows that no identifier or gs1 line was put between them.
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
        // The expectation follows from how the symbol was made, so every row also checks that GS1
        // output appears for GS1 symbols and for no others.
        const bool gs1 = encode.contains(QStringLiteral("--gs1"));
        QCOMPARE(text.out.contains(QLatin1String("  gs1: ")), gs1);
        const Run json =
            runTool(QStringList{QStringLiteral("scan"), QStringLiteral("--json")} + options + QStringList{file});
        const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(object.value(QLatin1String("text")).toString(), jsonText);
        QCOMPARE(object.contains(QLatin1String("gs1")), gs1);
        // Holds the JSON value to the readable form the row expects in the plain output, so both
        // outputs are checked against one string.
        if (gs1)
            QVERIFY(lines.join(QString()).contains(QStringLiteral("  gs1: ")
                                                   + object.value(QLatin1String("gs1")).toString()));
    }

    // --text-mode renders whatever was read as text, and --character-set decides how bytes that
    // name no character set are taken; a mode the tool does not know is refused.
    void scan_textModeAndCharacterSet_data()
    {
        QTest::addColumn<QStringList>("encode");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("jsonText");
        // The letters A and B around the byte 1d, the group separator, which the modes below show
        // in different ways.
        const QStringList separated{"--type", "qr", "--bytes", "41 1d 42"};
        // The expected text is written as two literals because \x takes every hex digit that
        // follows: joined up, \x1dB would be read as one larger number.
        QTest::newRow("plain") << separated << QStringList{"--text-mode", "plain"} << 0
                               << "A\x1d"
                                  "B";
        QTest::newRow("escaped") << separated << QStringList{"--text-mode", "escaped"} << 0 << "A<GS>B";
        QTest::newRow("hex, any case") << separated << QStringList{"--text-mode", "HEX"} << 0 << "41 1D 42";
        QTest::newRow("bytes, hex") << QStringList{"--type", "qr", "--bytes", "01 02 ff"}
                                    << QStringList{"--text-mode", "hex"} << 0 << "01 02 FF";
        const QStringList gs1{"--type", "datamatrix", "--gs1", "(17)260101(10)X1"};
        QTest::newRow("GS1, plain") << gs1 << QStringList{} << 0 << "1726010110X1";
        QTest::newRow("GS1, hri") << gs1 << QStringList{"--text-mode", "hri"} << 0 << "(17)260101(10)X1";
        // The identifier's modifier under the ECI protocol is the engine's: only what follows is compared.
        QTest::newRow("GS1, eci") << gs1 << QStringList{"--text-mode", "eci"} << 0 << "\\0000261726010110X1";
        // "テスト" in Shift_JIS; in ISO 8859-1 the same bytes hold control characters.
        const QStringList shiftJis{"--type", "qr", "--bytes", "83 65 83 58 83 67"};
        // Each pair of bytes is one character: 83 65, 83 58 and 83 67 give the three katakana.
        // Taken as ISO 8859-1, the 83 bytes are control characters, which is why the next row
        // expects bytes.
        QTest::newRow("Shift_JIS bytes as Shift_JIS") << shiftJis << QStringList{"--character-set", "Shift_JIS"}
                                                      << 0 << QString::fromUtf8("\u30c6\u30b9\u30c8");
        // Named otherwise than the reader would guess, the bytes are no text.
        QTest::newRow("Shift_JIS bytes as ISO 8859-1")
            << shiftJis << QStringList{"--character-set", "ISO-8859-1"} << 0 << QString();
        QTest::newRow("Latin-1 bytes as ISO 8859-1")
            << QStringList{"--type", "qr", "--bytes", "63 61 66 e9"}
            << QStringList{"--character-set", "ISO-8859-1"} << 0 << QString::fromUtf8("caf\u00e9");
        // The exit code is 2 and jsonText plays no part, as the test returns before it looks at
        // the object.
        QTest::newRow("unknown mode") << separated << QStringList{"--text-mode", "base64"} << 2 << QString();
        // Here the path of the image is what directly follows --text-mode on the command line.
        QTest::newRow("mode missing") << separated << QStringList{"--text-mode"} << 2 << QString();
    }

    void scan_textModeAndCharacterSet()
    {
        QFETCH(QStringList, encode);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, jsonText);
        const QString file = m_dir.filePath(QStringLiteral("textmode.png"));
        const Run made = runTool(QStringList{QStringLiteral("encode"), QStringLiteral("--scale"),
                                             QStringLiteral("3"), QStringLiteral("-o"), file}
                                 + encode);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        const Run json =
            runTool(QStringList{QStringLiteral("scan"), QStringLiteral("--json")} + options + QStringList{file});
        QCOMPARE(json.exitCode, exitCode);
        if (exitCode != 0) {
            QVERIFY2(json.err.startsWith(QLatin1String("linvar: ")), qPrintable(json.err));
            // Two options mean that a mode was given but is not known, and then the message must
            // list the known ones. The row without a mode has a single option and is held only to
            // the prefix.
            if (options.size() == 2)
                QVERIFY2(json.err.contains(QLatin1String("plain, eci, hri, escaped, hex")), qPrintable(json.err));
            return;
        }
        const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
        const QString text = object.value(QLatin1String("text")).toString();
        // Null, not merely empty, marks a row that must yield bytes instead of text. The eci rows
        // compare start and end only: after the identifier comes \000026, the designator for
        // UTF-8, and then the content 1726010110X1.
        if (jsonText.isNull())
            QVERIFY2(!object.contains(QLatin1String("text")) && object.contains(QLatin1String("bytes")),
                     qPrintable(json.out));
        else if (options.contains(QStringLiteral("eci")))
            QVERIFY2(text.startsWith(QLatin1String("]d")) && text.endsWith(jsonText), qPrintable(text));
        else
            QCOMPARE(text, jsonText);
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
        // A whole image is scanned after the damaged one, to show that the tool's real output
        // still arrives in both modes.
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
        // The header whole, the image data cut short.
        const QByteArray png = in.readAll();
        // Keeps everything up to the chunk name IDAT and 16 bytes beyond it. The size can still be
        // read from the header, so the failure comes while the pixels are decoded, which is when
        // libpng writes its complaint.
        out.write(png.left(png.indexOf("IDAT") + 20));
        // Closing writes out the buffered bytes; the tool is another process and would otherwise
        // find the file short or empty.
        out.close();
        QStringList arguments{QStringLiteral("scan")};
        if (verbose)
            arguments << QStringLiteral("--verbose");
        const Run run = runTool(arguments + QStringList{cut, good}, AllLogging);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.contains(QLatin1String("  text: quiet\n")));
        // One check serves both rows: the library's line has to be there with --verbose, which
        // proves that the quiet row had something to hold back.
        QCOMPARE(run.err.contains(QLatin1String("libpng")), verbose);
        if (!verbose) {
            // Compares the whole of stderr, so anything else the libraries print in the quiet run
            // fails as well.
            QCOMPARE(run.err, QStringLiteral("linvar: cannot read '%1': Unable to read image data\n").arg(cut));
        }
    }

    // What is written to the descriptor while stderr is held: only the tool's own lines come
    // out, whole, long ones included, whatever came before them.
    void quietStderr_keepsOwnLinesOnly_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expected");
        // With its prefix and newline the line is 9009 bytes long; it has to come out complete and
        // in one piece.
        const QByteArray longLine = "linvar: " + QByteArray(9000, 'x') + '\n';
        QTest::newRow("library lines")
            << QByteArray("libpng error: Read Error\nFailed to connect\n") << QByteArray();
        QTest::newRow("own line after library lines")
            << QByteArray("0:00:00.1 gst warning\nlinvar: cannot play 'a.avi'\n")
            << QByteArray("linvar: cannot play 'a.avi'\n");
        // "linvar-like" begins as the prefix does but has no colon and space after the name, so it
        // counts as a library line.
        QTest::newRow("long own line, then a library line") << longLine + "linvar-like noise\n" << longLine;
        // The prefix counts only at the start of a line. After 5000 other bytes it is still the
        // middle of one, so that line goes as a whole and only the next is kept.
        QTest::newRow("long library line holding the prefix") << QByteArray(5000, 'y')
                + "linvar: inside\nlinvar: own\n" << QByteArray("linvar: own\n");
        // Text still waiting for its newline when the hold ends must not be lost, and no newline
        // is added to it.
        QTest::newRow("own line without an end") << QByteArray("noise\nlinvar: last") << QByteArray("linvar: last");
    }

    void quietStderr_keepsOwnLinesOnly()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        // The test's own stderr goes to a file meanwhile, to see what comes out.
        QTemporaryFile shown;
        QVERIFY(shown.open());
        // Empties the C library's buffer first, so that earlier messages go to the real stderr and
        // do not turn up in the file.
        fflush(stderr);
        // Keeps a second descriptor for the real stderr, as dup2 closes the one it replaces and
        // there would be no way back.
        const int saved = dup(STDERR_FILENO);
        QVERIFY(dup2(shown.handle(), STDERR_FILENO) >= 0);
        {
            // The inner block ends the hold while descriptor 2 still leads to the file. Putting
            // the real stderr back first would undo the two redirections in the wrong order. The
            // write goes straight to the descriptor, as the libraries do it, past any stream
            // buffer.
            const QuietStderr quiet;
            QCOMPARE(write(STDERR_FILENO, written.constData(), size_t(written.size())), ssize_t(written.size()));
        }
        dup2(saved, STDERR_FILENO);
        close(saved);
        // A second file object opened by name starts reading at the beginning, whatever position
        // the writing left behind.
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
        // 6000 * 6000 is 36000000 pixels: above the 33554432 named above and below the tool's
        // default limit of 67108864, so only a limit left in Qt would refuse it.
        QImage large(6000, 6000, QImage::Format_Grayscale8);
        large.fill(255);
        // The painter is a temporary and ends with this statement, so the image is finished before
        // it is saved.
        QPainter(&large).drawImage(QPoint(2900, 2900), QImage(symbolFile));
        const QString file = m_dir.filePath(QStringLiteral("large.png"));
        // For PNG, quality 0 asks Qt for the smallest file, which suits an image that is almost
        // all white.
        QVERIFY(large.save(file, "PNG", 0));
        const Run run = runTool({QStringLiteral("scan"), QStringLiteral("--formats"), QStringLiteral("qr"), file});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QLatin1String("  text: large\n")));
    }

    // The help and the error for an unknown name list every layout the scanner reads.
    void scan_pixelFormatNamesListed()
    {
        // Joins the wrapped lines of the help with single spaces, so a name is found no matter
        // where a line was broken.
        const QString help = runTool({QStringLiteral("scan"), QStringLiteral("--help")}).out.simplified();
        // No image called x.png is made, as the complaint about the format name has to come
        // without one.
        const Run unknown = runTool({QStringLiteral("scan"), QStringLiteral("--pixel-format"),
                                     QStringLiteral("P9"), QStringLiteral("x.png")});
        QCOMPARE(unknown.exitCode, 2);
        for (const QString &name : Linvar::VideoFrames::pixelFormatNames()) {
            // The characters around the name make it match as a whole word: RGB32 must be listed
            // itself and is not satisfied by ARGB32 or by a longer name that starts the same way.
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
        // 3000000000 does not fit a signed 32-bit number: it would wrap to -1294967296, which is
        // below any limit. The row needs the product to be formed in 64 bits.
        QTest::newRow("header of 3 * 10^9 pixels") << QStringList{} << "wide.png"
                                                   << "is 1000000x3000 pixels";
        // 536870911 is the highest limit accepted, and the claimed 536895241 pixels are only 24330
        // above it, so the comparison has to be exact at that size too.
        QTest::newRow("raised limit, still short")
            << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("536870911")} << "huge.png"
            << "more than 536870911";
        // A perfectly good image of 3600 pixels, refused only because the option lowers the limit.
        QTest::newRow("lowered limit")
            << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("100")} << "small.png"
            << "is 60x60 pixels, more than 100";
        QTest::newRow("limit of 0") << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("0")} << "small.png"
                                    << "--max-pixels takes a whole number";
        // One more than the highest accepted value. At four bytes a pixel it comes to 2147483648
        // bytes, just past what a signed 32-bit number holds.
        QTest::newRow("limit beyond a frame")
            << QStringList{QStringLiteral("--max-pixels"), QStringLiteral("536870912")} << "small.png"
            << "--max-pixels takes a whole number";
        QTest::newRow("not an image") << QStringList{} << "text.png"
                                      << "cannot read";
        QTest::newRow("no such file") << QStringList{} << "missing.png"
                                      << "cannot read";
        // The name ends like an image file, so the tool has to look at what the path leads to and
        // not at its ending.
        QTest::newRow("directory") << QStringList{} << "folder.png"
                                   << "is a directory, not an image";
        QTest::newRow("pixel format no version has")
            << QStringList{QStringLiteral("--pixel-format"), QStringLiteral("NV13")} << "small.png"
            << "unknown pixel format 'NV13'; known: ";
        // This row and the next try the first value outside the range at either end, 0 and 256.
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
        // Widened before the multiplication, so the product is formed in 64 bits.
        const qint64 pixels = qint64(size.width()) * size.height();
        const Run read =
            runTool({QStringLiteral("scan"), QStringLiteral("--max-pixels"), QString::number(pixels), symbol});
        QVERIFY2(read.exitCode == 0, qPrintable(read.err));
        QVERIFY2(read.out.contains(QLatin1String("  text: budget\n")), qPrintable(read.out));
        // The same file with the limit one lower: together with the read above this fixes the
        // limit as inclusive, since only the number has changed.
        const Run refused =
            runTool({QStringLiteral("scan"), QStringLiteral("--max-pixels"), QString::number(pixels - 1), symbol});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(
                     QStringLiteral("is %1x%2 pixels, more than %3").arg(size.width()).arg(size.height()).arg(pixels - 1)),
                 qPrintable(refused.err));
        // A refused file leaves nothing on stdout, not even its name.
        QCOMPARE(refused.out, QString());
    }

    void scan_refusals()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(QString, message);
        // Returns false when the file cannot be opened or takes fewer bytes than given, so a bad
        // fixture fails where it is made. The file closes as the lambda returns, before the tool
        // looks at it.
        const auto write = [this](const QString &name, const QByteArray &bytes) {
            QFile out(m_dir.filePath(name));
            return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
        };
        // Every row makes the whole set of files and then scans just one of them; missing.png is
        // left out on purpose.
        QVERIFY(write(QStringLiteral("huge.png"), pngClaiming(23171, 23171)));
        QVERIFY(write(QStringLiteral("wide.png"), pngClaiming(1000000, 3000)));
        QVERIFY(write(QStringLiteral("text.png"), "not a picture"));
        QImage small(60, 60, QImage::Format_RGB32);
        small.fill(Qt::white);
        QVERIFY(small.save(m_dir.filePath(QStringLiteral("small.png"))));
        // The directory is still there from the row before. mkpath counts an existing directory as
        // success, whereas mkdir would fail from the second row on.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.png")));

        const Run run = runTool(QStringList{QStringLiteral("scan")} + options + QStringList{m_dir.filePath(file)});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // The message must come from the tool itself and fill exactly one line, so no usage text
        // or library output may be added to it.
        QVERIFY(run.err.startsWith(QLatin1String("linvar: ")));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QCOMPARE(run.out, QString());
    }

private:
    // Removed with everything in it when the test object is destroyed. Names are reused between
    // tests: plain.png and wide.png each have two writers with different contents, so a test must
    // not rely on a file another one left.
    QTemporaryDir m_dir;
};

// Starts a QCoreApplication only, so the test needs no display; loading, saving and painting on a
// QImage work without one. The moc file is included below because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestScanCommand)
#include "tst_scancommand.moc"
