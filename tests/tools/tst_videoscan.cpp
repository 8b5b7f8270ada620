// SPDX-License-Identifier: BSD-3-Clause
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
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
    void scan_withOtherFormats_findsNothing();
    void scan_ofClipWithoutSymbol_exitsOne_data();
    void scan_ofClipWithoutSymbol_exitsOne();
    void scan_refusals_data();
    void scan_refusals();

private:
    // Writes a clip of FramesPerSecond frames a second: one second per entry of segments, each
    // showing the PNG at that path centred on white, or only white for an empty path.
    bool writeClip(const QString &fileName, const QStringList &segments);

    QTemporaryDir m_dir;
    QString m_clip;
    QString m_blankClip;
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
}

bool tst_VideoScan::writeClip(const QString &fileName, const QStringList &segments)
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
        for (int k = 0; k < FramesPerSecond; ++k) {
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

    QTest::newRow("missing file") << QStringList{QStringLiteral("--video"), QStringLiteral("missing.avi")}
                                  << QStringLiteral("cannot play 'missing.avi'");
    QTest::newRow("not a video") << QStringList{QStringLiteral("--video"), QStringLiteral("notes.txt")}
                                 << QStringLiteral("cannot play 'notes.txt'");
    QTest::newRow("video and images")
        << QStringList{QStringLiteral("--video"), QStringLiteral("clip.avi"), QStringLiteral("FIRST.png")}
        << QStringLiteral("scan takes either --video FILE or IMAGE files");
}

void tst_VideoScan::scan_refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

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
    // The player's backend may warn first; the tool's own line says why it gave up.
    QVERIFY2(err.contains(QStringLiteral("linvar: ") + message), qPrintable(err));
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(tst_VideoScan)

#include "tst_videoscan.moc"
