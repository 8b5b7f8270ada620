// SPDX-License-Identifier: BSD-3-Clause
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// linvar scan --video on clips made from linvar encode output with GStreamer's own tools.
namespace {

constexpr int FramesPerSecond = 10;
const QSize FrameSize(320, 240);

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &arguments, const QStringList &environment = {})
{
    QProcess process;
    process.setEnvironment(QProcess::systemEnvironment() + environment);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

Run runTool(const QStringList &arguments, const QStringList &environment = {})
{
    return run(QStringLiteral(LINVAR_TOOL), arguments, environment);
}

struct Line {
    double seconds;
    QString result;
};

// A symbol of its own for each segment of a clip: the type linvar encode takes, the format name
// linvar scan prints, the content, and pixels a module, so that it fits into a frame.
struct Segment {
    const char *type;
    const char *format;
    const char *content;
    int scale;
};

// Eight segments, four formats, no two neighbours alike: each new content is one line.
const Segment Segments[] = {
    {"qr", "QRCode", "ONE", 3},     {"datamatrix", "DataMatrix", "TWO", 3},
    {"aztec", "Aztec", "THREE", 3}, {"code128", "Code128", "FOUR", 2},
    {"qr", "QRCode", "FIVE", 3},    {"datamatrix", "DataMatrix", "SIX", 3},
    {"aztec", "Aztec", "SEVEN", 3}, {"code128", "Code128", "EIGHT", 2},
};
// Each segment is shown for two frames only, a fifth of a second: a scanner that skips a frame
// while it is busy finds that symbol late or not at all.
constexpr int FramesPerSegment = 2;

// "1.300 s: QRCode text: FIRST" lines of the tool's output.
QList<Line> parseLines(const QString &out)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+\\.\\d{3}) s: (.*)$"));
    QList<Line> lines;
    for (const QString &text : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = pattern.match(text);
        if (match.hasMatch())
            lines.append({match.captured(1).toDouble(), match.captured(2)});
        else
            lines.append({-1, text});
    }
    return lines;
}

} // namespace

class tst_VideoScan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void scan_printsEachNewResultWithItsFrameTime_data();
    void scan_printsEachNewResultWithItsFrameTime();
    void scan_findsEverySegmentAtItsFrame_data();
    void scan_findsEverySegmentAtItsFrame();
    void scan_withOtherFormats_findsNothing();
    void scan_ofClipWithoutSymbol_exitsOne_data();
    void scan_ofClipWithoutSymbol_exitsOne();
    void scan_refusals_data();
    void scan_refusals();

private:
    // Writes a clip of FramesPerSecond frames a second: framesPerSegment frames (one second by
    // default) per entry of segments, each showing the PNG at that path centred on white, or
    // only white for an empty path.
    bool writeClip(const QString &fileName, const QStringList &segments, int framesPerSegment = FramesPerSecond);

    QTemporaryDir m_dir;
    QString m_clip;
    QString m_blankClip;
    QString m_segmentClip; // one segment of FramesPerSegment frames per entry of Segments
};

void tst_VideoScan::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *content : {"FIRST", "SECOND"}) {
        const Run encoded =
            runTool({QStringLiteral("encode"), QStringLiteral("--type"), QStringLiteral("qr"),
                     QStringLiteral("--scale"), QStringLiteral("4"), QStringLiteral("-o"),
                     m_dir.filePath(QLatin1String(content) + QLatin1String(".png")), QLatin1String(content)});
        QVERIFY2(encoded.exitCode == 0, qPrintable(encoded.err));
    }
    m_clip = m_dir.filePath(QStringLiteral("clip.avi"));
    QVERIFY(writeClip(m_clip,
                      {QString(), m_dir.filePath(QStringLiteral("FIRST.png")),
                       m_dir.filePath(QStringLiteral("SECOND.png"))}));
    m_blankClip = m_dir.filePath(QStringLiteral("blank.avi"));
    QVERIFY(writeClip(m_blankClip, {QString()}));

    QStringList symbols;
    for (const Segment &segment : Segments) {
        const QString symbol = m_dir.filePath(QLatin1String(segment.content) + QLatin1String(".png"));
        const Run encoded =
            runTool({QStringLiteral("encode"), QStringLiteral("--type"), QLatin1String(segment.type),
                     QStringLiteral("--scale"), QString::number(segment.scale), QStringLiteral("-o"), symbol,
                     QLatin1String(segment.content)});
        QVERIFY2(encoded.exitCode == 0, qPrintable(encoded.err));
        symbols << symbol;
    }
    m_segmentClip = m_dir.filePath(QStringLiteral("segments.avi"));
    QVERIFY(writeClip(m_segmentClip, symbols, FramesPerSegment));

    // Files that hold no video a decoder can give: sound alone, and the clip with its codec's
    // four-character code changed to one no decoder knows.
    const Run sound =
        run(QStringLiteral(GST_LAUNCH),
            {QStringLiteral("-q"), QStringLiteral("audiotestsrc"), QStringLiteral("num-buffers=10"),
             QStringLiteral("!"), QStringLiteral("wavenc"), QStringLiteral("!"), QStringLiteral("filesink"),
             QStringLiteral("location=") + m_dir.filePath(QStringLiteral("sound.wav"))});
    QVERIFY2(sound.exitCode == 0, qPrintable(sound.err));
    QFile clip(m_clip);
    QVERIFY(clip.open(QIODevice::ReadOnly));
    QByteArray unknownCodec = clip.readAll();
    QVERIFY(unknownCodec.contains("MJPG"));
    unknownCodec.replace("MJPG", "QZQZ");
    QFile unknown(m_dir.filePath(QStringLiteral("unknowncodec.avi")));
    QVERIFY(unknown.open(QIODevice::WriteOnly));
    QCOMPARE(unknown.write(unknownCodec), qint64(unknownCodec.size()));
}

bool tst_VideoScan::writeClip(const QString &fileName, const QStringList &segments, int framesPerSegment)
{
    const QString framePattern = m_dir.filePath(QStringLiteral("frame%04d.png"));
    int index = 0;
    for (const QString &symbolFile : segments) {
        QImage frame(FrameSize, QImage::Format_RGB32);
        frame.fill(Qt::white);
        if (!symbolFile.isEmpty()) {
            const QImage symbol(symbolFile);
            if (symbol.isNull())
                return false;
            QPainter(&frame).drawImage((frame.width() - symbol.width()) / 2,
                                       (frame.height() - symbol.height()) / 2, symbol);
        }
        for (int k = 0; k < framesPerSegment; ++k) {
            if (!frame.save(QString::asprintf(qPrintable(framePattern), index++)))
                return false;
        }
    }
    // Motion JPEG in AVI: plain GStreamer base and good plugins write and play it.
    const QString pipeline =
        QStringLiteral(
            "multifilesrc location=%1 index=0 caps=image/png,framerate=%2/1 ! pngdec ! videoconvert "
            "! jpegenc quality=95 ! avimux ! filesink location=%3")
            .arg(framePattern)
            .arg(FramesPerSecond)
            .arg(fileName);
    const Run written =
        run(QStringLiteral(GST_LAUNCH), QStringList{QStringLiteral("-q")} + pipeline.split(QLatin1Char(' ')));
    for (int k = 0; k < index; ++k)
        QFile::remove(QString::asprintf(qPrintable(framePattern), k));
    if (written.exitCode != 0)
        qWarning("gst-launch-1.0 failed: %s", qPrintable(written.err));
    return written.exitCode == 0 && QFile::exists(fileName);
}

void tst_VideoScan::scan_printsEachNewResultWithItsFrameTime_data()
{
    QTest::addColumn<bool>("realtime");
    QTest::newRow("as fast as it plays") << false;
    QTest::newRow("realtime") << true;
}

// Each content is printed once, when it first shows, with the time of a frame inside the
// second that shows it, at either pace; --realtime keeps the clip's.
void tst_VideoScan::scan_printsEachNewResultWithItsFrameTime()
{
    QFETCH(bool, realtime);
    QStringList arguments{QStringLiteral("scan"), QStringLiteral("--video"), m_clip};
    if (realtime)
        arguments << QStringLiteral("--realtime");
    QElapsedTimer timer;
    timer.start();
    const Run scanned = runTool(arguments);
    QVERIFY2(scanned.exitCode == 0, qPrintable(scanned.out + scanned.err));
    // Not a speed check: played at its own pace, a clip of three seconds cannot end sooner.
    if (realtime)
        QVERIFY2(timer.elapsed() >= 2500, qPrintable(QString::number(timer.elapsed())));

    QList<Line> found;
    for (const Line &line : parseLines(scanned.out)) {
        QVERIFY2(line.seconds >= 0, qPrintable(QStringLiteral("unexpected line: ") + line.result));
        if (line.result != QLatin1String("no barcode"))
            found.append(line);
    }
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(0).result, QStringLiteral("QRCode text: FIRST"));
    QVERIFY2(found.at(0).seconds >= 1.0 && found.at(0).seconds < 2.0, qPrintable(scanned.out));
    QCOMPARE(found.at(1).result, QStringLiteral("QRCode text: SECOND"));
    QVERIFY2(found.at(1).seconds >= 2.0 && found.at(1).seconds < 3.0, qPrintable(scanned.out));
}

void tst_VideoScan::scan_findsEverySegmentAtItsFrame_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("text") << false;
    QTest::newRow("json") << true;
}

// Decoded without a player's clock, every frame is scanned: each segment's symbol is printed
// once, in order, with the time of the segment's first frame (each symbol is clean enough to
// stand on a single read).
void tst_VideoScan::scan_findsEverySegmentAtItsFrame()
{
#ifndef LINVAR_TOOL_DECODES_VIDEO
    QSKIP("the tool plays clips through Qt Multimedia, which skips frames while the scanner is busy");
#endif
    QFETCH(bool, json);
    QStringList arguments{QStringLiteral("scan")};
    if (json)
        arguments << QStringLiteral("--json");
    arguments << QStringLiteral("--video") << m_segmentClip;
    const Run scanned = runTool(arguments);
    QVERIFY2(scanned.exitCode == 0, qPrintable(scanned.out + scanned.err));
    QCOMPARE(scanned.err, QString());

    QList<Line> found;
    for (const QString &text : scanned.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!json) {
            found << parseLines(text);
            continue;
        }
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(text.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(text));
        QVERIFY2(object.value(QStringLiteral("time")).isDouble(), qPrintable(text));
        found.append({object.value(QStringLiteral("time")).toDouble(),
                      QStringLiteral("%1 text: %2")
                          .arg(object.value(QStringLiteral("format")).toString(),
                               object.value(QStringLiteral("text")).toString())});
    }
    const int count = int(sizeof Segments / sizeof *Segments);
    QVERIFY2(found.size() == count, qPrintable(scanned.out));
    constexpr double frame = 1.0 / FramesPerSecond;
    for (int k = 0; k < count; ++k) {
        QCOMPARE(found.at(k).result,
                 QStringLiteral("%1 text: %2")
                     .arg(QLatin1String(Segments[k].format), QLatin1String(Segments[k].content)));
        // Nearer to the first frame than to the second: found there, with that frame's time.
        const double start = k * FramesPerSegment * frame;
        QVERIFY2(qAbs(found.at(k).seconds - start) < frame / 2,
                 qPrintable(QStringLiteral("%1 at %2 s, its segment starts at %3 s")
                                .arg(found.at(k).result)
                                .arg(found.at(k).seconds)
                                .arg(start)));
    }
}

void tst_VideoScan::scan_withOtherFormats_findsNothing()
{
    const Run scanned = runTool({QStringLiteral("scan"), QStringLiteral("--formats"),
                                 QStringLiteral("EAN13,Aztec"), QStringLiteral("--video"), m_clip});
    QCOMPARE(scanned.exitCode, 1);
    QCOMPARE(scanned.out, QString());
}

void tst_VideoScan::scan_ofClipWithoutSymbol_exitsOne_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::newRow("plain") << QStringList{};
    // Whatever the libraries are asked to tell, only the tool's own lines reach stderr.
    QTest::newRow("every library message on")
        << QStringList{QStringLiteral("QT_LOGGING_RULES=*.debug=true"), QStringLiteral("GST_DEBUG=4")};
}

void tst_VideoScan::scan_ofClipWithoutSymbol_exitsOne()
{
    QFETCH(QStringList, environment);
    const Run scanned = runTool({QStringLiteral("scan"), QStringLiteral("--video"), m_blankClip}, environment);
    QCOMPARE(scanned.exitCode, 1);
    QCOMPARE(scanned.out, QString());
    QCOMPARE(scanned.err, QString());
    if (!environment.isEmpty()) {
        // --verbose lets them through.
        const Run verbose =
            runTool({QStringLiteral("scan"), QStringLiteral("--verbose"), QStringLiteral("--video"), m_blankClip},
                    environment);
        QCOMPARE(verbose.exitCode, 1);
        QVERIFY(!verbose.err.isEmpty());
    }
}

void tst_VideoScan::scan_refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // What the tool that decodes clips itself says after the message; GStreamer's own words
    // where it is GStreamer that gives up.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("decoderOnly"); // what a player may well play, or refuse in other ways

    QTest::newRow("missing file") << QStringList{QStringLiteral("--video"), QStringLiteral("missing.avi")}
                                  << QStringLiteral("cannot play 'missing.avi'")
                                  << QStringLiteral(": no such file") << false;
    QTest::newRow("missing file, realtime")
        << QStringList{QStringLiteral("--realtime"), QStringLiteral("--video"), QStringLiteral("missing.avi")}
        << QStringLiteral("cannot play 'missing.avi'") << QString() << false;
    QTest::newRow("not a video") << QStringList{QStringLiteral("--video"), QStringLiteral("notes.txt")}
                                 << QStringLiteral("cannot play 'notes.txt'") << QStringLiteral(": ") << false;
    QTest::newRow("directory") << QStringList{QStringLiteral("--video"), QStringLiteral(".")}
                               << QStringLiteral("cannot play '.'") << QStringLiteral(": it is a directory")
                               << true;
    QTest::newRow("no video stream") << QStringList{QStringLiteral("--video"), QStringLiteral("sound.wav")}
                                     << QStringLiteral("cannot play 'sound.wav'")
                                     << QStringLiteral(": it holds no video stream") << true;
    QTest::newRow("no decoder for the video")
        << QStringList{QStringLiteral("--video"), QStringLiteral("unknowncodec.avi")}
        << QStringLiteral("cannot play 'unknowncodec.avi'") << QStringLiteral(": GStreamer has no ") << true;
    QTest::newRow("video and images")
        << QStringList{QStringLiteral("--video"), QStringLiteral("clip.avi"), QStringLiteral("FIRST.png")}
        << QStringLiteral("scan takes either --video FILE or IMAGE files") << QString() << false;
}

void tst_VideoScan::scan_refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    QFETCH(bool, decoderOnly);
#ifdef LINVAR_TOOL_DECODES_VIDEO
    const bool decoder = !arguments.contains(QStringLiteral("--realtime"));
#else
    const bool decoder = false;
#endif
    if (decoderOnly && !decoder)
        QSKIP("a case of the tool that decodes clips itself");

    QFile notes(m_dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("This is not a video.\n");
    notes.close();

    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(LINVAR_TOOL), QStringList{QStringLiteral("scan")} + arguments);
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    if (!decoder || reason.isEmpty()) {
        // The player's backend may warn first; the tool's own line says why it gave up.
        QVERIFY2(err.contains(QStringLiteral("linvar: ") + message), qPrintable(err));
        return;
    }
    // One line, the tool's, and a reason in it.
    QVERIFY2(err.startsWith(QStringLiteral("linvar: ") + message + reason), qPrintable(err));
    QVERIFY2(err.count(QLatin1Char('\n')) == 1 && err.endsWith(QLatin1Char('\n')), qPrintable(err));
    // Never an empty reason.
    QVERIFY2(!err.trimmed().endsWith(QLatin1Char(':')), qPrintable(err));
}

QTEST_GUILESS_MAIN(tst_VideoScan)

#include "tst_videoscan.moc"
