// SPDX-License-Identifier: BSD-3-Clause
// The scanner front under either Qt version: its meta-object, results and signals, frames taken
// one at a time, formats, destruction and threads. What differs is how a frame reaches it (the
// Qt 5 filter's runnable, or a Qt 6 video sink) and which frames there are, in Feed and
// qrFrame below, and the Qt 6 sink's own members at the end.
#include "scanresult_p.h"
#include "videoscanner.h"
#include "videoscanner_p.h"

#include "framebuilder.h"
#include "symbols.h"

#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#if QT_VERSION_MAJOR >= 6
#include <QVideoSink>
#else
#include <QVideoSurfaceFormat>
#endif

#include <atomic>
#include <memory>
#include <tuple>
#include <utility>

using namespace Linvar;

class TestVideoScanner : public QObject
{
    Q_OBJECT

private slots:
    void metaObject_listsSignalsAndProperties();
    void construction_startsNamedThread();
    void setFormats_signalsOnlyChanges();
    void setResult_signals_data();
    void setResult_signals();
    void frames_areScannedWithTheirTime();
    void frames_droppedWhileOneIsInFlight();
    void invalidFrames_areIgnored();
    void formats_applyFromTheNextFrame();
    void results_holdEverySymbolOfTheFrame_data();
    void results_holdEverySymbolOfTheFrame();
    void destruction_withFrameInFlight_isSafe();
    void deletionFromOwnSignal_isSafe_data();
    void deletionFromOwnSignal_isSafe();
    void framesOfferedAtOnce_onlyOneAccepted();
    void manyFramesFromAnotherThread_areScannedOneAtATime();
#if QT_VERSION_MAJOR >= 6
    void setVideoSink_disconnectsTheOldSink();
    void destroyedSink_isForgotten();
#else
    void run_passesFramesOnUnchanged();
    void destruction_waitsForRunningScan();
#endif

public slots:
    void deleteScanner();

private:
    QPointer<VideoScanner> m_toDelete;
};

namespace {

// How a frame reaches the scanner, from any thread: as the Qt 5 video output runs its filters,
// or as a Qt 6 video sink hands on its frames.
class Feed
{
public:
    explicit Feed(VideoScanner &scanner)
        : m_scanner(scanner)
#if QT_VERSION_MAJOR < 6
        , m_runnable(scanner.createFilterRunnable())
#endif
    {
#if QT_VERSION_MAJOR >= 6
        scanner.setVideoSink(&m_sink);
#endif
    }

    // Offers frame and returns at once.
    void offer(const QVideoFrame &frame)
    {
#if QT_VERSION_MAJOR >= 6
        m_sink.setVideoFrame(frame);
#else
        QVideoFrame input(frame);
        m_runnable->run(&input, QVideoSurfaceFormat(frame.size(), frame.pixelFormat()), {});
#endif
    }

    // Offers frame and waits until its result is applied; the scanner's result then.
    ScanResult scan(const QVideoFrame &frame)
    {
#if QT_VERSION_MAJOR >= 6
        return FrameBuilder6::scanFrame(m_scanner, m_sink, frame);
#else
        return Symbols::scanFrame(m_scanner, frame);
#endif
    }

private:
    VideoScanner &m_scanner;
#if QT_VERSION_MAJOR >= 6
    QVideoSink m_sink;
#else
    const std::unique_ptr<QVideoFilterRunnable> m_runnable;
#endif
};

#if QT_VERSION_MAJOR >= 6
using PixelFormat = QVideoFrameFormat::PixelFormat;
constexpr PixelFormat RgbFormat = QVideoFrameFormat::Format_XRGB8888;
constexpr PixelFormat PlanarFormat = QVideoFrameFormat::Format_YUV420P;

QVideoFrame frameOf(const QImage &image, PixelFormat format)
{
    return FrameBuilder6::makeFrame(image, format);
}
#else
using PixelFormat = QVideoFrame::PixelFormat;
constexpr PixelFormat RgbFormat = QVideoFrame::Format_RGB32;
constexpr PixelFormat PlanarFormat = QVideoFrame::Format_YUV420P;

QVideoFrame frameOf(const QImage &image, PixelFormat format, const FrameBuilder::Options &options = {},
                    FrameBuilder::MemoryVideoBuffer **buffer = nullptr)
{
    return FrameBuilder::makeFrame(image, format, options, buffer);
}
#endif

QImage qrScene(const QString &text)
{
    const QImage symbol = Symbols::qrCode(text.toUtf8(), 3);
    return FrameBuilder::placed(symbol, symbol.size() + QSize(30, 30), QPoint(15, 15));
}

QVideoFrame qrFrame(const QString &text, PixelFormat format = RgbFormat)
{
    return frameOf(qrScene(text), format);
}

} // namespace

void TestVideoScanner::metaObject_listsSignalsAndProperties()
{
    const QMetaObject &meta = VideoScanner::staticMetaObject;
    QCOMPARE(meta.className(), "Linvar::VideoScanner");
#if QT_VERSION_MAJOR >= 6
    QCOMPARE(meta.superClass(), &QObject::staticMetaObject);
#else
    QCOMPARE(meta.superClass(), &QAbstractVideoFilter::staticMetaObject);
#endif
    QCOMPARE(meta.enumeratorCount() - meta.enumeratorOffset(), 0);

    const QList<QPair<QByteArray, QByteArray>> signalList = {
        {"resultChanged(Linvar::ScanResult)", "scanResult"},
        {"resultContentChanged(Linvar::ScanResult)", "scanResult"},
        {"formatsChanged()", QByteArray()},
        {"videoSinkChanged()", QByteArray()},
        // Additions come after the specified members, so the indexes above stay.
        {"frameScanned(Linvar::ScanResult)", "scanResult"},
        {"resultsChanged()", QByteArray()},
        {"maximumResultsChanged()", QByteArray()},
        {"tryHarderChanged()", QByteArray()},
        {"tryRotateChanged()", QByteArray()},
        {"tryDownscaleChanged()", QByteArray()},
        {"tryInvertChanged()", QByteArray()},
        {"tryMirrorChanged()", QByteArray()},
        {"code39FullAsciiChanged()", QByteArray()},
        {"regionOfInterestChanged()", QByteArray()},
        {"binarizerChanged()", QByteArray()},
        {"maximumScanRateChanged()", QByteArray()},
        {"holdTimeChanged()", QByteArray()},
        {"textModeChanged()", QByteArray()},
        {"characterSetChanged()", QByteArray()},
    };
    QCOMPARE(meta.methodCount() - meta.methodOffset(), signalList.size());
    for (int i = 0; i < signalList.size(); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(method.methodType(), QMetaMethod::Signal);
        QCOMPARE(method.methodSignature(), signalList[i].first);
        QCOMPARE(method.parameterNames().value(0), signalList[i].second);
    }

    QList<std::tuple<const char *, const char *, bool, const char *>> properties = {
        {"result", "Linvar::ScanResult", false, "resultChanged"},
#if QT_VERSION_MAJOR >= 6
        // Qt 6 names a flags type by its template, whatever the typedef in the declaration.
        {"formats", "QFlags<Linvar::Format::BarcodeFormat>", true, "formatsChanged"},
        {"videoSink", "QVideoSink*", true, "videoSinkChanged"},
#else
        {"formats", "Linvar::Format::BarcodeFormats", true, "formatsChanged"},
#endif
        {"results", "QList<Linvar::ScanResult>", false, "resultsChanged"},
        {"maximumResults", "int", true, "maximumResultsChanged"},
        {"tryHarder", "bool", true, "tryHarderChanged"},
        {"tryRotate", "bool", true, "tryRotateChanged"},
        {"tryDownscale", "bool", true, "tryDownscaleChanged"},
        {"tryInvert", "bool", true, "tryInvertChanged"},
        {"tryMirror", "bool", true, "tryMirrorChanged"},
        {"code39FullAscii", "bool", true, "code39FullAsciiChanged"},
        {"regionOfInterest", "QRectF", true, "regionOfInterestChanged"},
        {"binarizer", "int", true, "binarizerChanged"},
        {"maximumScanRate", "double", true, "maximumScanRateChanged"},
        {"holdTime", "int", true, "holdTimeChanged"},
        {"textMode", "int", true, "textModeChanged"},
        {"characterSet", "QString", true, "characterSetChanged"},
    };
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), properties.size());
    for (int i = 0; i < properties.size(); ++i) {
        const QMetaProperty property = meta.property(meta.propertyOffset() + i);
        QCOMPARE(property.name(), std::get<0>(properties[i]));
        QCOMPARE(property.typeName(), std::get<1>(properties[i]));
        QCOMPARE(property.isWritable(), std::get<2>(properties[i]));
        QCOMPARE(property.notifySignal().name(), QByteArray(std::get<3>(properties[i])));
        QVERIFY(!property.isConstant());
    }
    QVERIFY(meta.property(meta.propertyOffset() + 1).isFlagType());
}

void TestVideoScanner::construction_startsNamedThread()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QCOMPARE(d->m_thread.objectName(), QStringLiteral("Linvar Barcode Scanner Worker"));
    QVERIFY(d->m_thread.isRunning());
    QCOMPARE(d->m_worker.thread(), &d->m_thread);
    QVERIFY(!scanner.result().hasContent());
    QCOMPARE(scanner.formats(), Format::BarcodeFormats());
#if QT_VERSION_MAJOR >= 6
    QCOMPARE(scanner.videoSink(), nullptr);
#endif
}

void TestVideoScanner::setFormats_signalsOnlyChanges()
{
    VideoScanner scanner;
    QSignalSpy spy(&scanner, &VideoScanner::formatsChanged);
    scanner.setFormats(Format::NoFormat);
    QCOMPARE(spy.count(), 0);
    scanner.setFormats(Format::QRCode | Format::EAN13);
    QCOMPARE(spy.count(), 1);
    scanner.setFormats(Format::QRCode | Format::EAN13);
    QCOMPARE(spy.count(), 1);
    QVERIFY(scanner.setProperty("formats", QVariant::fromValue(Format::BarcodeFormats(Format::Aztec))));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(scanner.property("formats").value<Format::BarcodeFormats>(), Format::BarcodeFormats(Format::Aztec));
}

void TestVideoScanner::setResult_signals_data()
{
    QTest::addColumn<QList<ScanResult>>("results");
    // Per result: "c" for resultChanged, "C" for resultContentChanged, in the order emitted.
    QTest::addColumn<QStringList>("expected");
    const QRect r1(10, 10, 50, 50);
    const QRect r2(12, 11, 50, 50);
    const ScanResult empty;
    const ScanResult a1 = ScanResultPrivate::create(QStringLiteral("A"), r1, Format::QRCode);
    const ScanResult a2 = ScanResultPrivate::create(QStringLiteral("A"), r2, Format::QRCode);
    const ScanResult a1Aztec = ScanResultPrivate::create(QStringLiteral("A"), r1, Format::Aztec);
    const ScanResult b1 = ScanResultPrivate::create(QStringLiteral("B"), r1, Format::QRCode);

    QTest::newRow("empty, A, A moved, empty, A")
        << QList<ScanResult>{empty, a1, a2, empty, a1} << QStringList{"", "cC", "c", "cC", "cC"};
    QTest::newRow("only the format differs") << QList<ScanResult>{a1, a1Aztec} << QStringList{"cC", "c"};
    QTest::newRow("same result again and again") << QList<ScanResult>{a1, a1, a1} << QStringList{"cC", "", ""};
    QTest::newRow("nothing found, repeatedly") << QList<ScanResult>{empty, empty} << QStringList{"", ""};
    QTest::newRow("new content") << QList<ScanResult>{a1, b1, a1} << QStringList{"cC", "cC", "cC"};
}

void TestVideoScanner::setResult_signals()
{
    QFETCH(QList<ScanResult>, results);
    QFETCH(QStringList, expected);
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QString emitted;
    QList<ScanResult> arguments;
    connect(&scanner, &VideoScanner::resultChanged, this, [&](const ScanResult &result) {
        emitted += QLatin1Char('c');
        arguments << result;
    });
    connect(&scanner, &VideoScanner::resultContentChanged, this, [&](const ScanResult &result) {
        emitted += QLatin1Char('C');
        arguments << result;
    });
    for (int i = 0; i < results.size(); ++i) {
        emitted.clear();
        arguments.clear();
        d->m_frameInFlight = true;
        d->setResult(&scanner, results[i]);
        QVERIFY(!d->m_frameInFlight);
        QCOMPARE(emitted, expected[i]);
        for (const ScanResult &argument : std::as_const(arguments))
            QVERIFY(argument == results[i]);
        QVERIFY(scanner.result() == results[i] || expected[i].isEmpty());
    }
}

// Through the front as an application feeds it: the result is announced once, the same frame
// again changes nothing yet is answered, and each answer says which frame it was.
void TestVideoScanner::frames_areScannedWithTheirTime()
{
    VideoScanner scanner;
    Feed feed(scanner);
    QSignalSpy changed(&scanner, &VideoScanner::resultChanged);
    QSignalSpy contentChanged(&scanner, &VideoScanner::resultContentChanged);
    QSignalSpy scanned(&scanner, &VideoScanner::frameScanned);
    QVideoFrame frame = qrFrame(QStringLiteral("through the front"), PlanarFormat);
    frame.setStartTime(1500000);
    const ScanResult result = feed.scan(frame);
    QCOMPARE(result.text(), QStringLiteral("through the front"));
    QCOMPARE(result.format(), Format::QRCode);
    QCOMPARE(result.frameTime(), qint64(1500000));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(contentChanged.count(), 1);
    QVERIFY(contentChanged.at(0).at(0).value<ScanResult>() == result);
    QVERIFY(!scanner.isScanning());

    // A later frame of the same symbol: no change, an answer with its own time.
    QVideoFrame later = qrFrame(QStringLiteral("through the front"), PlanarFormat);
    later.setStartTime(1540000);
    feed.scan(later);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(scanned.count(), 2);
    QCOMPARE(scanned.at(1).at(0).value<ScanResult>().frameTime(), qint64(1540000));
    // The result kept is the one announced, with the time it was first seen.
    QCOMPARE(scanner.result().frameTime(), qint64(1500000));
}

void TestVideoScanner::frames_droppedWhileOneIsInFlight()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    Feed feed(scanner);
    QObject context;
    int workerResults = 0;
    connect(
        &d->m_worker, &VideoScannerWorker::result, &context, [&] { ++workerResults; }, Qt::QueuedConnection);

    feed.offer(qrFrame(QStringLiteral("first")));
    QVERIFY(d->m_frameInFlight);
    // Nothing can clear the flag before this thread returns to its event loop.
    const QVideoFrame second = qrFrame(QStringLiteral("second"));
    for (int i = 0; i < 10; ++i)
        feed.offer(second);

    QTRY_VERIFY_WITH_TIMEOUT(!d->m_frameInFlight, 30000);
    QCOMPARE(scanner.result().text(), QStringLiteral("first"));
    QTRY_COMPARE_WITH_TIMEOUT(workerResults, 1, 30000);

    // A new frame (a Qt 6 sink passes on only frames that differ from its current one).
    QCOMPARE(feed.scan(qrFrame(QStringLiteral("second"))).text(), QStringLiteral("second"));
    QTRY_COMPARE_WITH_TIMEOUT(workerResults, 2, 30000);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(workerResults, 2);
}

void TestVideoScanner::invalidFrames_areIgnored()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    Feed feed(scanner);
    // A Qt 6 sink sends one invalid frame when its stream ends.
    feed.offer(QVideoFrame());
    QVERIFY(!d->m_frameInFlight);
    QCOMPARE(feed.scan(qrFrame(QStringLiteral("after invalid"))).text(), QStringLiteral("after invalid"));
}

void TestVideoScanner::formats_applyFromTheNextFrame()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    Feed feed(scanner);
    feed.offer(qrFrame(QStringLiteral("formats")));
    // The frame in flight keeps the set it was accepted with.
    scanner.setFormats(Format::EAN13);
    QTRY_VERIFY_WITH_TIMEOUT(!d->m_frameInFlight, 30000);
    QCOMPARE(scanner.result().text(), QStringLiteral("formats"));
    QVERIFY(!feed.scan(qrFrame(QStringLiteral("formats"))).hasContent());
    scanner.setFormats(Format::QRCode);
    QCOMPARE(feed.scan(qrFrame(QStringLiteral("formats"))).text(), QStringLiteral("formats"));
}

void TestVideoScanner::results_holdEverySymbolOfTheFrame_data()
{
    QTest::addColumn<int>("maximumResults");
    QTest::addColumn<int>("expectedCount");
    QTest::newRow("default: one") << 1 << 1;
    QTest::newRow("three of three") << 3 << 3;
    QTest::newRow("up to eight") << 8 << 3;
}

void TestVideoScanner::results_holdEverySymbolOfTheFrame()
{
    QFETCH(int, maximumResults);
    QFETCH(int, expectedCount);
    const QStringList texts = {"left", "middle", "right"};
    QImage scene(3 * 120, 130, QImage::Format_RGB32);
    scene.fill(Qt::white);
    {
        QPainter painter(&scene);
        for (int i = 0; i < texts.size(); ++i)
            painter.drawImage(QPoint(15 + i * 120, 15), Symbols::qrCode(texts[i].toLatin1(), 3));
    }
    VideoScanner scanner;
    if (maximumResults != 1)
        scanner.setMaximumResults(maximumResults);
    QSignalSpy resultsChanged(&scanner, &VideoScanner::resultsChanged);
    Feed feed(scanner);
    const ScanResult result = feed.scan(frameOf(scene, RgbFormat));
    const QList<ScanResult> results = scanner.results();
    QCOMPARE(results.size(), expectedCount);
    QVERIFY(results.first() == result);
    QCOMPARE(resultsChanged.count(), 1);
    QStringList found;
    for (const ScanResult &each : results)
        found << each.text();
    for (const QString &text : std::as_const(found))
        QVERIFY2(texts.contains(text), qPrintable(text));
    found.removeDuplicates();
    QCOMPARE(found.size(), expectedCount);
}

void TestVideoScanner::destruction_withFrameInFlight_isSafe()
{
    auto *scanner = new VideoScanner;
    QSignalSpy changed(scanner, &VideoScanner::resultChanged);
    QSignalSpy contentChanged(scanner, &VideoScanner::resultContentChanged);
    auto feed = std::make_unique<Feed>(*scanner);
    feed->offer(qrFrame(QStringLiteral("never announced")));
    QVERIFY(VideoScannerPrivate::get(scanner)->m_frameInFlight);
    // The scan runs or is queued; either way the destructor waits for the thread.
    delete scanner;

#if QT_VERSION_MAJOR >= 6
    // The sink lives on and reaches no scanner any more.
    feed->offer(qrFrame(QStringLiteral("after")));
#else
    // A Qt 5 video output drops its runnables with the filter; they are not run again.
    feed.reset();
#endif
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(contentChanged.count(), 0);
}

// An application may drop the scanner once it has what it wanted, from the very slot that told
// it; nothing may touch the scanner after that (the address sanitizer build checks).
void TestVideoScanner::deletionFromOwnSignal_isSafe_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("resultChanged") << QByteArray(SIGNAL(resultChanged(Linvar::ScanResult))) << QStringList{"c"};
    QTest::newRow("resultContentChanged")
        << QByteArray(SIGNAL(resultContentChanged(Linvar::ScanResult))) << QStringList{"c", "C"};
    QTest::newRow("frameScanned") << QByteArray(SIGNAL(frameScanned(Linvar::ScanResult)))
                                  << QStringList{"c", "C", "f"};
}

void TestVideoScanner::deletionFromOwnSignal_isSafe()
{
    QFETCH(QByteArray, signal);
    QFETCH(QStringList, expected);
    QPointer<VideoScanner> scanner = new VideoScanner;
    QStringList emitted;
    connect(scanner, &VideoScanner::resultChanged, this, [&] { emitted << "c"; });
    connect(scanner, &VideoScanner::resultContentChanged, this, [&] { emitted << "C"; });
    connect(scanner, &VideoScanner::frameScanned, this, [&] { emitted << "f"; });
    // Connected last, so it runs after this signal's other slot.
    connect(scanner, signal.constData(), this, SLOT(deleteScanner()));
    m_toDelete = scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(scanner);
    d->m_frameInFlight = true;
    d->setResult(scanner, ScanResultPrivate::create(QStringLiteral("A"), QRect(1, 2, 3, 4), Format::QRCode));
    QVERIFY(scanner.isNull());
    QCOMPARE(emitted, expected);
}

void TestVideoScanner::deleteScanner()
{
    delete m_toDelete.data();
}

// Two pipelines may offer a frame at the same instant; only one may be accepted, since the
// scanner's copy buffer and its one answer per frame depend on it. The scanner's private part
// alone, with its worker on this thread, so that rounds are cheap: the requests are counted
// as they are emitted and their queued scans discarded.
void TestVideoScanner::framesOfferedAtOnce_onlyOneAccepted()
{
    VideoScannerPrivate d;
    std::atomic<int> accepted{0};
    connect(
        &d.m_worker, &VideoScannerWorker::scanFrameRequest, &d.m_worker, [&] { ++accepted; }, Qt::DirectConnection);
    const QVideoFrame frame = qrFrame(QStringLiteral("race"));
    constexpr int Rounds = 20000;
    std::atomic<int> round{0};
    std::atomic<int> offered{0};
    const auto pipeline = [&] {
        for (int r = 1; r <= Rounds; ++r) {
            // Spinning threads outnumber two cores: yielding lets the others run.
            while (round.load() != r)
                QThread::yieldCurrentThread();
            d.newFrame(frame, false);
            ++offered;
        }
    };
    std::unique_ptr<QThread> first(QThread::create(pipeline));
    std::unique_ptr<QThread> second(QThread::create(pipeline));
    first->start();
    second->start();
    int doubles = 0;
    for (int r = 1; r <= Rounds; ++r) {
        accepted = 0;
        d.m_frameInFlight = false;
        round = r;
        while (offered.load() != 2 * r)
            QThread::yieldCurrentThread();
        if (accepted.load() != 1)
            ++doubles;
        QCoreApplication::removePostedEvents(&d.m_worker);
    }
    QVERIFY(first->wait(30000));
    QVERIFY(second->wait(30000));
    QCOMPARE(doubles, 0);
}

// Meant for the thread sanitizer build as much as for itself: frames of several kinds arrive
// from a pipeline or render thread while results are applied and the formats change here. Every
// result must be one of the symbols shown.
void TestVideoScanner::manyFramesFromAnotherThread_areScannedOneAtATime()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
#if QT_VERSION_MAJOR >= 6
    const QStringList texts = {"planar", "packed", "rgb", "jpeg"};
    const QVector<QVideoFrame> frames = {
        qrFrame(texts[0], QVideoFrameFormat::Format_NV12),
        qrFrame(texts[1], QVideoFrameFormat::Format_UYVY),
        qrFrame(texts[2], QVideoFrameFormat::Format_BGRA8888),
        qrFrame(texts[3], QVideoFrameFormat::Format_Jpeg),
    };
#else
    // Mapped on the scanner thread, copied, converted, padded.
    const QStringList texts = {"plain", "copied", "converted", "padded"};
    FrameBuilder::Options openGl;
    openGl.handleType = QAbstractVideoBuffer::GLTextureHandle;
    openGl.rowPadding = 8;
    FrameBuilder::Options padded;
    padded.rowPadding = 6;
    const QVector<QVideoFrame> frames = {
        qrFrame(texts[0]),
        frameOf(qrScene(texts[1]), QVideoFrame::Format_NV12, openGl),
        frameOf(qrScene(texts[2]), QVideoFrame::Format_RGB565, openGl),
        frameOf(qrScene(texts[3]), QVideoFrame::Format_YUYV, padded),
    };
#endif

    std::atomic<int> applied{0};
    QStringList unexpected;
    QObject context;
    connect(
        &d->m_worker, &VideoScannerWorker::result, &context,
        [&](const ScanResult &result) {
            if (!texts.contains(result.text()))
                unexpected << (result.hasContent() ? result.text() : QStringLiteral("<nothing>"));
            ++applied;
            scanner.setFormats(applied % 2 ? Format::QRCode : Format::NoFormat);
        },
        Qt::QueuedConnection);

    std::atomic<int> sent{0};
    std::atomic<bool> done{false};
    Feed feed(scanner);
    std::unique_ptr<QThread> pipeline(QThread::create([&] {
        QElapsedTimer timer;
        timer.start();
        // A few thousand frames, and enough of them scanned to matter.
        while ((sent < 2000 || applied < 100) && timer.elapsed() < 240000) {
            feed.offer(frames[sent % frames.size()]);
            ++sent;
            QThread::yieldCurrentThread();
        }
        done = true;
    }));
    pipeline->start();
    QTRY_VERIFY_WITH_TIMEOUT(done, 300000);
    QVERIFY(pipeline->wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(!d->m_frameInFlight, 30000);

    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1String(", "))));
    QVERIFY(sent >= 2000);
    QVERIFY2(applied >= 100, qPrintable(QString::number(applied)));
    QVERIFY(texts.contains(scanner.result().text()));
}

#if QT_VERSION_MAJOR >= 6
void TestVideoScanner::setVideoSink_disconnectsTheOldSink()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QVideoSink oldSink;
    QVideoSink newSink;
    QSignalSpy sinkChanged(&scanner, &VideoScanner::videoSinkChanged);
    scanner.setVideoSink(&oldSink);
    scanner.setVideoSink(&oldSink);
    QCOMPARE(sinkChanged.count(), 1);
    QCOMPARE(scanner.property("videoSink").value<QVideoSink *>(), &oldSink);
    scanner.setVideoSink(&newSink);
    QCOMPARE(sinkChanged.count(), 2);
    QCOMPARE(scanner.videoSink(), &newSink);

    oldSink.setVideoFrame(qrFrame(QStringLiteral("old")));
    QVERIFY(!d->m_frameInFlight);
    QCOMPARE(FrameBuilder6::scanFrame(scanner, newSink, qrFrame(QStringLiteral("new"))).text(),
             QStringLiteral("new"));

    scanner.setVideoSink(nullptr);
    QCOMPARE(sinkChanged.count(), 3);
    newSink.setVideoFrame(qrFrame(QStringLiteral("none")));
    QVERIFY(!d->m_frameInFlight);
}

void TestVideoScanner::destroyedSink_isForgotten()
{
    VideoScanner scanner;
    auto sink = std::make_unique<QVideoSink>();
    scanner.setVideoSink(sink.get());
    QSignalSpy sinkChanged(&scanner, &VideoScanner::videoSinkChanged);
    sink.reset();
    QCOMPARE(sinkChanged.count(), 1);
    QCOMPARE(scanner.videoSink(), nullptr);

    QVideoSink another;
    scanner.setVideoSink(&another);
    QCOMPARE(FrameBuilder6::scanFrame(scanner, another, qrFrame(QStringLiteral("another"))).text(),
             QStringLiteral("another"));
}
#else
// The filter never alters the stream: what it is given it returns, an invalid frame too.
void TestVideoScanner::run_passesFramesOnUnchanged()
{
    VideoScanner scanner;
    const std::unique_ptr<QVideoFilterRunnable> runnable(scanner.createFilterRunnable());
    QVideoFrame frame = qrFrame(QStringLiteral("unchanged"));
    QCOMPARE(runnable->run(&frame, QVideoSurfaceFormat(frame.size(), frame.pixelFormat()), {}), frame);
    QVideoFrame busy = qrFrame(QStringLiteral("while busy"));
    QCOMPARE(runnable->run(&busy, QVideoSurfaceFormat(busy.size(), busy.pixelFormat()), {}), busy);
    QVideoFrame invalid;
    QVERIFY(!runnable->run(&invalid, QVideoSurfaceFormat(), {}).isValid());
    QTRY_VERIFY_WITH_TIMEOUT(!scanner.isScanning(), 30000);
}

void TestVideoScanner::destruction_waitsForRunningScan()
{
    auto *scanner = new VideoScanner;
    QSignalSpy changed(scanner, &VideoScanner::resultChanged);
    QSignalSpy contentChanged(scanner, &VideoScanner::resultContentChanged);
    FrameBuilder::MemoryVideoBuffer *buffer = nullptr;
    QVideoFrame frame = frameOf(qrScene(QStringLiteral("never announced")), QVideoFrame::Format_ARGB32, {}, &buffer);
    QSemaphore mapped;
    buffer->m_mapped = &mapped;

    const std::unique_ptr<QVideoFilterRunnable> runnable(scanner->createFilterRunnable());
    runnable->run(&frame, QVideoSurfaceFormat(frame.size(), frame.pixelFormat()), {});
    // The worker maps the frame as its scan begins; the result cannot be applied before this
    // thread spins its event loop.
    QVERIFY(mapped.tryAcquire(1, 30000));
    delete scanner;
    QCOMPARE(buffer->m_unmapCount.load(), 1);

    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(contentChanged.count(), 0);
}
#endif

QTEST_GUILESS_MAIN(TestVideoScanner)
#include "tst_videoscanner.moc"
