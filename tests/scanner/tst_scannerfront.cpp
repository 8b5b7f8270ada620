// SPDX-License-Identifier: BSD-3-Clause
// What both scanner fronts share through their private part: several results, reader options,
// the scan rate, the hold time, the frame time and the thread rule. Built against either Qt
// version.
#include "framebuilder.h"
#include "scanresult_p.h"
#include "symbols.h"
#include "videoscanner.h"
#include "videoscanner_p.h"

#include <QSignalSpy>
#include <QTest>

#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(Linvar::ScanOptions)

using namespace Linvar;

class TestScannerFront : public QObject
{
    Q_OBJECT

private slots:
    void results_areTheFramesResults();
    void results_carryTheirFramesTime_data();
    void results_carryTheirFramesTime();
    void setter_clampsOrRefuses_data();
    void setter_clampsOrRefuses();
    void setters_fromAnotherThreadAreRefused();
    void retiredOptions_freedWithoutAFrame();
    void retiredOptions_boundedWhileFramesFlow();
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

// A pipeline thread, started, that offers blank frames to the scanner until stop is set.
std::unique_ptr<QThread> feedBlankFrames(VideoScannerPrivate *d, const std::atomic<bool> &stop)
{
    std::unique_ptr<QThread> pipeline(QThread::create([d, &stop] {
        const QVideoFrame frame = blankFrame();
        while (!stop.load()) {
            d->newFrame(frame, false);
            QThread::yieldCurrentThread();
        }
    }));
    pipeline->start();
    return pipeline;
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

    QSignalSpy resultChanged(&scanner, &VideoScanner::resultChanged);
    QSignalSpy scanned(&scanner, &VideoScanner::frameScanned);

    // The worker's answer: the first result, carrying the others and the frame's time.
    d->setResult(&scanner, ScanResultPrivate::answer({a, b}, 40000));
    QCOMPARE(scanner.results(), (QList<ScanResult>{a, b}));
    QVERIFY(scanner.result() == a);
    QCOMPARE(scanner.results().at(1).frameTime(), qint64(40000));
    QCOMPARE(resultsChanged.count(), 1);
    QCOMPARE(resultChanged.count(), 1);

    d->setResult(&scanner, ScanResultPrivate::answer({a, b}, 80000));
    QCOMPARE(resultsChanged.count(), 1);
    QCOMPARE(resultChanged.count(), 1);

    // The same first symbol without the other: the list changes, the result does not.
    d->setResult(&scanner, ScanResultPrivate::answer({a}, 120000));
    QCOMPARE(scanner.results(), QList<ScanResult>{a});
    QCOMPARE(resultsChanged.count(), 2);
    QCOMPARE(resultChanged.count(), 1);

    // A result applied alone stands alone.
    d->setResult(&scanner, b);
    QCOMPARE(scanner.results(), QList<ScanResult>{b});
    // A frame without symbols empties both, and its answer still says when the frame was.
    d->setResult(&scanner, ScanResultPrivate::answer({}, 160000));
    QVERIFY(scanner.results().isEmpty());
    QVERIFY(!scanner.result().hasContent());
    QCOMPARE(resultsChanged.count(), 4);
    QCOMPARE(scanned.count(), 5);
    QCOMPARE(scanned.last().at(0).value<ScanResult>().frameTime(), qint64(160000));
}

// Through the worker: each result of a frame carries the frame's start time, a frame without
// any symbol too, and a frame without a time gives -1.
void TestScannerFront::results_carryTheirFramesTime_data()
{
    QTest::addColumn<bool>("withSymbol");
    QTest::addColumn<qint64>("startTime");
    QTest::newRow("symbol at 2.5 s") << true << qint64(2500000);
    QTest::newRow("symbol at 0") << true << qint64(0);
    QTest::newRow("symbol, no time") << true << qint64(-1);
    QTest::newRow("blank at 1.25 s") << false << qint64(1250000);
    QTest::newRow("blank, no time") << false << qint64(-1);
}

void TestScannerFront::results_carryTheirFramesTime()
{
    QFETCH(bool, withSymbol);
    QFETCH(qint64, startTime);
    VideoScanner scanner;
    scanner.setMaximumResults(2);
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QVideoFrame frame = blankFrame();
    if (withSymbol) {
        // Two symbols side by side, so that every result of the frame is seen to carry it.
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(10, 10, Symbols::qrCode("left"));
        painter.drawImage(210, 10, Symbols::qrCode("right"));
        painter.end();
#if QT_VERSION_MAJOR >= 6
        frame = FrameBuilder6::makeFrame(image, QVideoFrameFormat::Format_XRGB8888);
#else
        frame = QVideoFrame(image);
#endif
    }
    frame.setStartTime(startTime);
    QSignalSpy scanned(&scanner, &VideoScanner::frameScanned);
    d->newFrame(frame, false);
    QVERIFY(scanned.wait(30000));
    const ScanResult answer = scanned.first().at(0).value<ScanResult>();
    QCOMPARE(answer.hasContent(), withSymbol);
    QCOMPARE(answer.frameTime(), startTime);
    QCOMPARE(scanner.results().size(), withSymbol ? 2 : 0);
    for (const ScanResult &result : scanner.results())
        QCOMPARE(result.frameTime(), startTime);
    // The time takes no part in equality: the same symbol a frame later is the same result.
    if (withSymbol)
        QVERIFY(ScanResultPrivate::withFrameTime(answer, startTime + 40000) == answer);
}

void TestScannerFront::setter_clampsOrRefuses_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("warns");
    const QRectF roi(0.25, 0.25, 0.5, 0.5);
    QTest::newRow("maximumResults 0 is 1")
        << QByteArray("maximumResults") << QVariant(4) << QVariant(0) << QVariant(1) << false;
    QTest::newRow("maximumResults -5 is 1")
        << QByteArray("maximumResults") << QVariant(4) << QVariant(-5) << QVariant(1) << false;
    QTest::newRow("maximumResults 255 stays")
        << QByteArray("maximumResults") << QVariant(4) << QVariant(255) << QVariant(255) << false;
    QTest::newRow("maximumResults 256 is 255")
        << QByteArray("maximumResults") << QVariant(4) << QVariant(256) << QVariant(255) << false;
    QTest::newRow("regionOfInterest NaN x") << QByteArray("regionOfInterest") << QVariant(roi)
                                            << QVariant(QRectF(qQNaN(), 0, 1, 1)) << QVariant(roi) << true;
    QTest::newRow("regionOfInterest NaN height") << QByteArray("regionOfInterest") << QVariant(roi)
                                                 << QVariant(QRectF(0, 0, 1, qQNaN())) << QVariant(roi) << true;
    QTest::newRow("regionOfInterest infinite width") << QByteArray("regionOfInterest") << QVariant(roi)
                                                     << QVariant(QRectF(0, 0, qInf(), 1)) << QVariant(roi) << true;
    QTest::newRow("regionOfInterest -infinite y") << QByteArray("regionOfInterest") << QVariant(roi)
                                                  << QVariant(QRectF(0, -qInf(), 1, 1)) << QVariant(roi) << true;
    QTest::newRow("regionOfInterest emptied") << QByteArray("regionOfInterest") << QVariant(roi)
                                              << QVariant(QRectF()) << QVariant(QRectF()) << false;
    QTest::newRow("maximumScanRate infinity is no limit")
        << QByteArray("maximumScanRate") << QVariant(5.0) << QVariant(qInf()) << QVariant(0.0) << false;
    QTest::newRow("maximumScanRate tiny stays")
        << QByteArray("maximumScanRate") << QVariant(5.0) << QVariant(1e-300) << QVariant(1e-300) << false;
}

void TestScannerFront::setter_clampsOrRefuses()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, before);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QFETCH(bool, warns);
    VideoScanner scanner;
    QVERIFY(scanner.setProperty(property.constData(), before));
    QCOMPARE(scanner.property(property.constData()), before);
    const QMetaProperty meta =
        scanner.metaObject()->property(scanner.metaObject()->indexOfProperty(property.constData()));
    QSignalSpy changed(&scanner, meta.notifySignal());
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("setRegionOfInterest.*not finite")));
    QVERIFY(scanner.setProperty(property.constData(), value));
    QCOMPARE(scanner.property(property.constData()), expected);
    QCOMPARE(changed.count(), expected == before ? 0 : 1);
    // What the next frame carries is checked: a refused rectangle never reaches it.
    QVERIFY(VideoScannerPrivate::get(&scanner)->m_publishedOptions.load()->regionOfInterest
            == scanner.regionOfInterest());

    // The whole set at once keeps the finite region too.
    if (warns) {
        ScanOptions options = scanner.scanOptions();
        options.regionOfInterest = value.toRectF();
        options.tryInvert = false;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("setScanOptions.*not finite")));
        scanner.setScanOptions(options);
        QCOMPARE(scanner.regionOfInterest(), expected.toRectF());
        QVERIFY(!scanner.tryInvert());
    }
}

// Setters are for the owner thread: from another, each warns and changes nothing, while a
// pipeline thread offers frames; nothing crashes (a double free did, once).
void TestScannerFront::setters_fromAnotherThreadAreRefused()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    std::atomic<bool> stop{false};
    const std::unique_ptr<QThread> pipeline = feedBlankFrames(d, stop);

    const ScanOptions before = scanner.scanOptions();
    const auto setters = std::vector<std::pair<const char *, std::function<void()>>>{
        {"setFormats", [&] { scanner.setFormats(Format::QRCode); }},
        {"setMaximumResults", [&] { scanner.setMaximumResults(9); }},
        {"setTryHarder", [&] { scanner.setTryHarder(false); }},
        {"setTryRotate", [&] { scanner.setTryRotate(false); }},
        {"setTryDownscale", [&] { scanner.setTryDownscale(false); }},
        {"setTryInvert", [&] { scanner.setTryInvert(false); }},
        {"setTryMirror", [&] { scanner.setTryMirror(false); }},
        {"setCode39FullAscii", [&] { scanner.setCode39FullAscii(true); }},
        {"setRegionOfInterest", [&] { scanner.setRegionOfInterest(QRectF(0.1, 0.1, 0.5, 0.5)); }},
        {"setBinarizer", [&] { scanner.setBinarizer(2); }},
        {"setScanOptions",
         [&] {
             ScanOptions options;
             options.maxSymbols = 3;
             scanner.setScanOptions(options);
         }},
        {"setMaximumScanRate", [&] { scanner.setMaximumScanRate(3); }},
        {"setHoldTime", [&] { scanner.setHoldTime(700); }},
        {"setTextMode", [&] { scanner.setTextMode(4); }},
        {"setCharacterSet", [&] { scanner.setCharacterSet(QStringLiteral("Shift_JIS")); }},
    };
    QStringList warnings;
    // The warnings come from the other threads; the handler collects them behind a lock.
    static QMutex mutex;
    static QStringList *collected = nullptr;
    collected = &warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg && text.startsWith(QLatin1String("VideoScanner::"))) {
                const QMutexLocker lock(&mutex);
                collected->append(text);
            }
        });
    // Two threads at once, each through every setter a few hundred times.
    std::vector<std::unique_ptr<QThread>> others;
    for (int t = 0; t < 2; ++t) {
        others.emplace_back(QThread::create([&] {
            for (int round = 0; round < 200; ++round) {
                for (const auto &setter : setters)
                    setter.second();
            }
        }));
        others.back()->start();
    }
    for (auto &other : others)
        QVERIFY(other->wait(30000));
    qInstallMessageHandler(previous);
    stop = true;
    QVERIFY(pipeline->wait(30000));

    QVERIFY(scanner.scanOptions() == before);
    QCOMPARE(scanner.formats(), Format::BarcodeFormats());
    QCOMPARE(scanner.maximumScanRate(), qreal(0));
    QCOMPARE(scanner.holdTime(), 0);
    QCOMPARE(warnings.size(), int(2 * 200 * setters.size()));
    for (const auto &setter : setters) {
        const QString name = QLatin1String(setter.first);
        QCOMPARE(warnings.filter(QStringLiteral("VideoScanner::%1:").arg(name)).size(), 2 * 200);
    }
    // The owner thread still sets them.
    scanner.setTryInvert(false);
    QVERIFY(!scanner.tryInvert());
    QTRY_VERIFY_WITH_TIMEOUT(!d->isScanning(), 30000);
}

// No frame flows: each replaced copy of the options is freed at once, not kept for a frame.
void TestScannerFront::retiredOptions_freedWithoutAFrame()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    for (int i = 0; i < 100000; ++i) {
        scanner.setRegionOfInterest(QRectF(0, 0, 0.5 + (i % 2) * 0.25, 0.5));
        QCOMPARE(d->retiredOptions(), std::size_t(0));
    }
    QCOMPARE(scanner.regionOfInterest(), QRectF(0, 0, 0.75, 0.5));
    QCOMPARE(d->m_publishedOptions.load()->regionOfInterest, QRectF(0, 0, 0.75, 0.5));
}

// Frames offered all the while, and their results never applied on this thread (it is busy
// setting): the copies a pipeline thread might still be reading are the only ones kept.
void TestScannerFront::retiredOptions_boundedWhileFramesFlow()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    std::atomic<bool> stop{false};
    std::atomic<int> offered{0};
    const QVideoFrame frame = blankFrame();
    // The worker lets each frame go as soon as it has answered, as applying the result would:
    // frames keep being accepted, and each accepted one reads the options.
    connect(
        &d->m_worker, &VideoScannerWorker::result, &d->m_worker,
        [&] {
            ++offered;
            d->m_frameInFlight = false;
        },
        Qt::DirectConnection);
    std::unique_ptr<QThread> pipeline(QThread::create([&] {
        while (!stop.load())
            d->newFrame(frame, false);
    }));
    pipeline->start();
    std::size_t most = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; (i < 200000 || offered.load() < 1000) && !timer.hasExpired(20000); ++i) {
        scanner.setRegionOfInterest(QRectF(0, 0, 0.5 + (i % 2) * 0.25, 0.5));
        most = std::max(most, d->retiredOptions());
    }
    stop = true;
    QVERIFY(pipeline->wait(30000));
    QVERIFY2(offered.load() >= 1000, qPrintable(QString::number(offered.load())));
    // Only the copy the pipeline thread was reading is ever kept.
    QVERIFY2(most <= 1, qPrintable(QString::number(most)));
    QTRY_VERIFY_WITH_TIMEOUT(!d->isScanning(), 30000);
    scanner.setRegionOfInterest(QRectF());
    QCOMPARE(d->retiredOptions(), std::size_t(0));
    // The answers queued for this thread meanwhile are applied, as they would have been.
    QCoreApplication::sendPostedEvents(&scanner);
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
    QTest::newRow("textMode") << QByteArray("textMode") << QVariant(int(ScanOptions::TextMode::Escaped))
                              << with([](ScanOptions &o) { o.textMode = ScanOptions::TextMode::Escaped; });
    QTest::newRow("textMode, last") << QByteArray("textMode") << QVariant(int(ScanOptions::TextMode::Hex))
                                    << with([](ScanOptions &o) { o.textMode = ScanOptions::TextMode::Hex; });
    QTest::newRow("characterSet") << QByteArray("characterSet") << QVariant(QStringLiteral("ISO-8859-1"))
                                  << with([](ScanOptions &o) { o.characterSet = QStringLiteral("ISO-8859-1"); });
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
    const std::unique_ptr<QThread> pipeline = feedBlankFrames(d, stop);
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
    QTest::newRow("infinity means no limit") << qreal(qInf()) << 90;
    QTest::newRow("NaN means no limit") << qreal(qQNaN()) << 90;
    // 1e9 / 1e-300 is past every qint64: the longest interval, not an overflow into none.
    QTest::newRow("tiny rate: the first frame only") << qreal(1e-300) << 1;
    QTest::newRow("the smallest double") << qreal(4.9e-324) << 1;
    QTest::newRow("a rate of a frame a century") << qreal(1.0 / (100 * 365.25 * 86400)) << 1;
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
    if (rate > 0 && std::isfinite(rate)) {
        for (int i = 1; i < acceptedAt.size(); ++i)
            QVERIFY(acceptedAt[i] - acceptedAt[i - 1] >= qint64(1e9 / rate));
    }
    // What the property reads back: the rate, or 0 for every way of saying no limit.
    QCOMPARE(d.maximumScanRate(), rate > 0 && std::isfinite(rate) ? rate : qreal(0));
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
