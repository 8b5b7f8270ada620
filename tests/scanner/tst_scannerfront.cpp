// SPDX-License-Identifier: BSD-3-Clause
// What both scanner fronts share through their private part: several results, reader options,
// the scan rate and the hold time. Built against either Qt version.
#include "scanresult_p.h"
#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QSignalSpy>
#include <QTest>

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(Linvar::ScanOptions)

using namespace Linvar;

class TestScannerFront : public QObject
{
    Q_OBJECT

private slots:
    void results_areTheFramesResults();
    void option_reachesTheNextAcceptedFrame_data();
    void option_reachesTheNextAcceptedFrame();
    void scanOptions_stillImageReachesTheFrame();
    void options_changedWhileAnotherThreadOffersFrames();
    void maximumScanRate_dropsFramesTooSoon_data();
    void maximumScanRate_dropsFramesTooSoon();
    void holdTime_keepsTheResultThroughEmptyFrames_data();
    void holdTime_keepsTheResultThroughEmptyFrames();
};

namespace {

std::atomic<qint64> fakeNow{0};
qint64 fakeClock()
{
    return fakeNow.load();
}

// A blank frame in plain memory: what it shows does not matter to these tests.
QVideoFrame blankFrame()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QVideoFrame frame(QVideoFrameFormat(QSize(32, 32), QVideoFrameFormat::Format_XRGB8888));
    if (frame.map(QVideoFrame::WriteOnly)) {
        memset(frame.bits(0), 0xff, size_t(frame.mappedBytes(0)));
        frame.unmap();
    }
    return frame;
#else
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    return QVideoFrame(image);
#endif
}

ScanResult symbol(const QString &text, const QRect &rect = QRect(10, 10, 40, 40))
{
    return ScanResultPrivate::create(text, rect, Format::QRCode);
}

} // namespace

void TestScannerFront::results_areTheFramesResults()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QSignalSpy resultsChanged(&scanner, &VideoScanner::resultsChanged);
    const ScanResult a = symbol(QStringLiteral("A")), b = symbol(QStringLiteral("B"), QRect(60, 10, 40, 40));

    d->setResults({a, b});
    d->setResult(&scanner, a);
    QCOMPARE(scanner.results(), (QList<ScanResult>{a, b}));
    QVERIFY(scanner.result() == a);
    QCOMPARE(resultsChanged.count(), 1);

    d->setResults({a, b});
    d->setResult(&scanner, a);
    QCOMPARE(resultsChanged.count(), 1);

    // A result applied without its list stands alone; an empty one empties the list.
    d->setResult(&scanner, b);
    QCOMPARE(scanner.results(), QList<ScanResult>{b});
    d->setResults({});
    d->setResult(&scanner, ScanResult());
    QVERIFY(scanner.results().isEmpty());
    QCOMPARE(resultsChanged.count(), 3);
}

void TestScannerFront::option_reachesTheNextAcceptedFrame_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<ScanOptions>("expected");
    const auto with = [](auto edit) {
        ScanOptions options;
        edit(options);
        return options;
    };
    QTest::newRow("maximumResults") << QByteArray("maximumResults") << QVariant(4)
                                    << with([](ScanOptions &o) { o.maxSymbols = 4; });
    QTest::newRow("maximumResults above 255")
        << QByteArray("maximumResults") << QVariant(1000) << with([](ScanOptions &o) { o.maxSymbols = 255; });
    QTest::newRow("tryHarder") << QByteArray("tryHarder") << QVariant(false)
                               << with([](ScanOptions &o) { o.tryHarder = false; });
    QTest::newRow("tryRotate") << QByteArray("tryRotate") << QVariant(false)
                               << with([](ScanOptions &o) { o.tryRotate = false; });
    QTest::newRow("tryDownscale") << QByteArray("tryDownscale") << QVariant(false)
                                  << with([](ScanOptions &o) { o.tryDownscale = false; });
    QTest::newRow("tryInvert") << QByteArray("tryInvert") << QVariant(false)
                               << with([](ScanOptions &o) { o.tryInvert = false; });
    QTest::newRow("tryMirror") << QByteArray("tryMirror") << QVariant(false)
                               << with([](ScanOptions &o) { o.tryMirror = false; });
    QTest::newRow("code39FullAscii") << QByteArray("code39FullAscii") << QVariant(true)
                                     << with([](ScanOptions &o) { o.code39FullAscii = true; });
    QTest::newRow("regionOfInterest")
        << QByteArray("regionOfInterest") << QVariant(QRectF(0.25, 0.25, 0.5, 0.5))
        << with([](ScanOptions &o) { o.regionOfInterest = QRectF(0.25, 0.25, 0.5, 0.5); });
    QTest::newRow("binarizer") << QByteArray("binarizer") << QVariant(int(ScanOptions::Binarizer::FixedThreshold))
                               << with([](ScanOptions &o) {
                                      o.binarizer = ScanOptions::Binarizer::FixedThreshold;
                                  });
}

void TestScannerFront::option_reachesTheNextAcceptedFrame()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QFETCH(ScanOptions, expected);
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QList<ScanOptions> carried;
    connect(
        &d->m_worker, &VideoScannerWorker::scanFrameRequest, this,
        [&](const VideoScannerFrame &frame) { carried << frame.options(); }, Qt::DirectConnection);
    const QMetaProperty meta =
        scanner.metaObject()->property(scanner.metaObject()->indexOfProperty(property.constData()));
    QVERIFY(meta.isValid());
    QSignalSpy changed(&scanner, meta.notifySignal());

    d->newFrame(blankFrame(), false);
    // The frame in flight keeps what it was accepted with.
    QVERIFY(scanner.setProperty(property.constData(), value));
    QVERIFY(scanner.setProperty(property.constData(), value));
    QCOMPARE(changed.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!d->isScanning(), 30000);
    d->newFrame(blankFrame(), false);
    QTRY_VERIFY_WITH_TIMEOUT(!d->isScanning(), 30000);

    QCOMPARE(carried.size(), 2);
    QVERIFY(carried[0] == ScanOptions());
    QVERIFY(carried[1] == expected);
    QVERIFY(scanner.scanOptions() == expected);
}

void TestScannerFront::scanOptions_stillImageReachesTheFrame()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QList<ScanOptions> carried;
    connect(
        &d->m_worker, &VideoScannerWorker::scanFrameRequest, this,
        [&](const VideoScannerFrame &frame) { carried << frame.options(); }, Qt::DirectConnection);
    QSignalSpy tryInvertChanged(&scanner, &VideoScanner::tryInvertChanged);
    QSignalSpy tryHarderChanged(&scanner, &VideoScanner::tryHarderChanged);
    ScanOptions options;
    options.stillImage = true;
    options.tryInvert = false;
    scanner.setScanOptions(options);
    QCOMPARE(tryInvertChanged.count(), 1);
    QCOMPARE(tryHarderChanged.count(), 0);
    QVERIFY(!scanner.tryInvert());
    d->newFrame(blankFrame(), false);
    QTRY_VERIFY_WITH_TIMEOUT(!d->isScanning(), 30000);
    QCOMPARE(carried.size(), 1);
    QVERIFY(carried[0] == options);
}

// For the thread sanitizer build as much as for itself: the options change here while a
// pipeline thread offers frames; each frame carries one whole set of them.
void TestScannerFront::options_changedWhileAnotherThreadOffersFrames()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    std::vector<ScanOptions> carried; // written on the pipeline thread only, read after it ends
    std::atomic<int> accepted{0};
    connect(
        &d->m_worker, &VideoScannerWorker::scanFrameRequest, this,
        [&](const VideoScannerFrame &frame) {
            carried.push_back(frame.options());
            ++accepted;
        },
        Qt::DirectConnection);
    ScanOptions a;
    ScanOptions b;
    b.tryInvert = false;
    b.regionOfInterest = QRectF(0.1, 0.2, 0.3, 0.4);
    b.maxSymbols = 7;
    std::atomic<bool> stop{false};
    const QVideoFrame frame = blankFrame();
    std::unique_ptr<QThread> pipeline(QThread::create([&] {
        while (!stop.load()) {
            d->newFrame(frame, false);
            QThread::yieldCurrentThread();
        }
    }));
    pipeline->start();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; (i < 400 || accepted.load() < 50) && !timer.hasExpired(30000); ++i) {
        scanner.setScanOptions(i % 2 ? a : b);
        QCoreApplication::processEvents();
    }
    stop = true;
    QVERIFY(pipeline->wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!d->isScanning(), 30000);
    QVERIFY(carried.size() >= 50);
    for (const ScanOptions &options : carried)
        QVERIFY(options == a || options == b);
}

// A stream at 30 frames per second, its result applied at once; the private part alone, its
// worker on this thread with the queued scans discarded, so that the count is exact.
void TestScannerFront::maximumScanRate_dropsFramesTooSoon_data()
{
    QTest::addColumn<qreal>("rate");
    QTest::addColumn<int>("expectedPerThreeSeconds");
    // 5 per second: every sixth frame, 200 ms after the last accepted one.
    QTest::newRow("5 per second") << qreal(5) << 15;
    QTest::newRow("7 per second") << qreal(7) << 18;
    QTest::newRow("no limit") << qreal(0) << 90;
    QTest::newRow("above the frame rate") << qreal(60) << 90;
    QTest::newRow("negative means no limit") << qreal(-3) << 90;
}

void TestScannerFront::maximumScanRate_dropsFramesTooSoon()
{
    QFETCH(qreal, rate);
    QFETCH(int, expectedPerThreeSeconds);
    VideoScannerPrivate d;
    d.m_clock = &fakeClock;
    d.setMaximumScanRate(rate);
    QList<qint64> acceptedAt;
    connect(
        &d.m_worker, &VideoScannerWorker::scanFrameRequest, &d.m_worker,
        [&] { acceptedAt << fakeNow.load(); }, Qt::DirectConnection);
    const QVideoFrame frame = blankFrame();
    const qint64 start = 1000000000;
    for (int i = 0; i < 90; ++i) {
        fakeNow = start + i * qint64(1000000000) / 30;
        d.newFrame(frame, false);
        d.m_frameInFlight = false;
        QCoreApplication::removePostedEvents(&d.m_worker);
    }
    QCOMPARE(acceptedAt.size(), expectedPerThreeSeconds);
    if (rate > 0) {
        for (int i = 1; i < acceptedAt.size(); ++i)
            QVERIFY(acceptedAt[i] - acceptedAt[i - 1] >= qint64(1e9 / rate));
    }
}

void TestScannerFront::holdTime_keepsTheResultThroughEmptyFrames_data()
{
    QTest::addColumn<int>("holdTime");
    // Per frame: its time in ms and the symbol it showed ("" for none).
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QStringList>("shown");
    // Per frame, the signals: "c" resultChanged, "C" resultContentChanged.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("finalText");

    QTest::newRow("symbol, blank, blank, symbol within the hold")
        << 500 << QList<int>{0, 100, 200, 300} << QStringList{"A", "", "", "A"}
        << QStringList{"cC", "", "", ""} << "A";
    QTest::newRow("blank beyond the hold") << 500 << QList<int>{0, 100, 600, 700} << QStringList{"A", "", "", "A"}
                                           << QStringList{"cC", "", "cC", "cC"} << "A";
    QTest::newRow("the hold counts from the last sighting")
        << 500 << QList<int>{0, 400, 800, 1000} << QStringList{"A", "A", "", ""}
        << QStringList{"cC", "", "", "cC"} << "";
    QTest::newRow("another symbol within the hold")
        << 500 << QList<int>{0, 100, 200} << QStringList{"A", "", "B"} << QStringList{"cC", "", "cC"} << "B";
    QTest::newRow("off") << 0 << QList<int>{0, 100, 200} << QStringList{"A", "", "A"}
                         << QStringList{"cC", "cC", "cC"} << "A";
    QTest::newRow("blank before any symbol")
        << 500 << QList<int>{0, 100} << QStringList{"", "A"} << QStringList{"", "cC"} << "A";
}

void TestScannerFront::holdTime_keepsTheResultThroughEmptyFrames()
{
    QFETCH(int, holdTime);
    QFETCH(QList<int>, times);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, expected);
    QFETCH(QString, finalText);
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    d->m_clock = &fakeClock;
    QSignalSpy holdChanged(&scanner, &VideoScanner::holdTimeChanged);
    scanner.setHoldTime(holdTime);
    QCOMPARE(holdChanged.count(), holdTime ? 1 : 0);
    QString emitted;
    connect(&scanner, &VideoScanner::resultChanged, this, [&] { emitted += QLatin1Char('c'); });
    connect(&scanner, &VideoScanner::resultContentChanged, this, [&] { emitted += QLatin1Char('C'); });
    QSignalSpy scanned(&scanner, &VideoScanner::frameScanned);
    for (int i = 0; i < times.size(); ++i) {
        emitted.clear();
        fakeNow = qint64(times[i]) * 1000000;
        d->setResult(&scanner, shown[i].isEmpty() ? ScanResult() : symbol(shown[i]));
        QCOMPARE(emitted, expected[i]);
    }
    // Every frame is still answered.
    QCOMPARE(scanned.count(), times.size());
    QCOMPARE(scanner.result().text(), finalText);
    QCOMPARE(scanner.results().isEmpty(), finalText.isEmpty());
}

QTEST_GUILESS_MAIN(TestScannerFront)
#include "tst_scannerfront.moc"
