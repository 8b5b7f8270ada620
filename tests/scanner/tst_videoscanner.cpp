// SPDX-License-Identifier: BSD-3-Clause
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
#include <QVideoSurfaceFormat>

#include <atomic>
#include <memory>
#include <tuple>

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
    void run_dropsFramesWhileOneIsInFlight();
    void run_ignoresInvalidFrames();
    void run_appliesFormatsFromTheNextFrame();
    void results_holdEverySymbolOfTheFrame_data();
    void results_holdEverySymbolOfTheFrame();
    void destruction_waitsForRunningScan();
    void deletionFromOwnSignal_isSafe_data();
    void deletionFromOwnSignal_isSafe();
    void framesOfferedAtOnce_onlyOneAccepted();
    void manyFramesFromAnotherThread_areScannedOneAtATime();

public slots:
    void deleteScanner();

private:
    QPointer<VideoScanner> m_toDelete;
};

namespace {

QVideoSurfaceFormat surfaceOf(const QVideoFrame &frame)
{
    return QVideoSurfaceFormat(frame.size(), frame.pixelFormat());
}

QVideoFrame qrFrame(const QByteArray &text, QVideoFrame::PixelFormat format = QVideoFrame::Format_RGB32,
                    const FrameBuilder::Options &options = {}, FrameBuilder::MemoryVideoBuffer **buffer = nullptr)
{
    const QImage symbol = Symbols::qrCode(text, 3);
    return FrameBuilder::makeFrame(FrameBuilder::placed(symbol, symbol.size() + QSize(30, 30), QPoint(15, 15)),
                                   format, options, buffer);
}

} // namespace

void TestVideoScanner::metaObject_listsSignalsAndProperties()
{
    const QMetaObject &meta = VideoScanner::staticMetaObject;
    QCOMPARE(meta.className(), "Linvar::VideoScanner");
    QCOMPARE(meta.superClass(), &QAbstractVideoFilter::staticMetaObject);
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
    };
    QCOMPARE(meta.methodCount() - meta.methodOffset(), signalList.size());
    for (int i = 0; i < signalList.size(); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(method.methodType(), QMetaMethod::Signal);
        QCOMPARE(method.methodSignature(), signalList[i].first);
        QCOMPARE(method.parameterNames().value(0), signalList[i].second);
    }

    const QList<std::tuple<const char *, const char *, bool, const char *>> additions = {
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
    };
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 2 + additions.size());
    for (int i = 0; i < additions.size(); ++i) {
        const QMetaProperty property = meta.property(meta.propertyOffset() + 2 + i);
        QCOMPARE(property.name(), std::get<0>(additions[i]));
        QCOMPARE(property.typeName(), std::get<1>(additions[i]));
        QCOMPARE(property.isWritable(), std::get<2>(additions[i]));
        QCOMPARE(property.notifySignal().name(), QByteArray(std::get<3>(additions[i])));
    }
    const QMetaProperty result = meta.property(meta.propertyOffset());
    QCOMPARE(result.name(), "result");
    QCOMPARE(result.typeName(), "Linvar::ScanResult");
    QVERIFY(!result.isWritable());
    QCOMPARE(result.notifySignal().name(), QByteArray("resultChanged"));
    const QMetaProperty formats = meta.property(meta.propertyOffset() + 1);
    QCOMPARE(formats.name(), "formats");
    QCOMPARE(formats.typeName(), "Linvar::Format::BarcodeFormats");
    QVERIFY(formats.isWritable());
    QVERIFY(formats.isFlagType());
    QCOMPARE(formats.notifySignal().name(), QByteArray("formatsChanged"));
    QVERIFY(!result.isConstant() && !formats.isConstant());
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
        for (const ScanResult &argument : qAsConst(arguments))
            QVERIFY(argument == results[i]);
        QVERIFY(scanner.result() == results[i] || expected[i].isEmpty());
    }
}

void TestVideoScanner::run_dropsFramesWhileOneIsInFlight()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QObject context;
    int workerResults = 0;
    connect(
        &d->m_worker, &VideoScannerWorker::result, &context, [&] { ++workerResults; }, Qt::QueuedConnection);
    const std::unique_ptr<QVideoFilterRunnable> runnable(scanner.createFilterRunnable());

    QVideoFrame first = qrFrame("first");
    QVideoFrame second = qrFrame("second");
    QCOMPARE(runnable->run(&first, surfaceOf(first), {}), first);
    QVERIFY(d->m_frameInFlight);
    // Nothing can clear the flag before this thread returns to its event loop.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(runnable->run(&second, surfaceOf(second), {}), second);

    QTRY_VERIFY_WITH_TIMEOUT(!d->m_frameInFlight, 30000);
    QCOMPARE(scanner.result().text(), QStringLiteral("first"));
    QTRY_COMPARE_WITH_TIMEOUT(workerResults, 1, 30000);

    QCOMPARE(Symbols::scanFrame(scanner, second).text(), QStringLiteral("second"));
    QTRY_COMPARE_WITH_TIMEOUT(workerResults, 2, 30000);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(workerResults, 2);
}

void TestVideoScanner::run_ignoresInvalidFrames()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    const std::unique_ptr<QVideoFilterRunnable> runnable(scanner.createFilterRunnable());
    QVideoFrame invalid;
    QVERIFY(!runnable->run(&invalid, QVideoSurfaceFormat(), {}).isValid());
    QVERIFY(!d->m_frameInFlight);
    QCOMPARE(Symbols::scanFrame(scanner, qrFrame("after invalid")).text(), QStringLiteral("after invalid"));
}

void TestVideoScanner::run_appliesFormatsFromTheNextFrame()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    const std::unique_ptr<QVideoFilterRunnable> runnable(scanner.createFilterRunnable());
    QVideoFrame frame = qrFrame("formats");
    runnable->run(&frame, surfaceOf(frame), {});
    // The frame in flight keeps the set it was accepted with.
    scanner.setFormats(Format::EAN13);
    QTRY_VERIFY_WITH_TIMEOUT(!d->m_frameInFlight, 30000);
    QCOMPARE(scanner.result().text(), QStringLiteral("formats"));
    QVERIFY(!Symbols::scanFrame(scanner, frame).hasContent());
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
    const ScanResult result =
        Symbols::scanFrame(scanner, FrameBuilder::makeFrame(scene, QVideoFrame::Format_RGB32));
    const QList<ScanResult> results = scanner.results();
    QCOMPARE(results.size(), expectedCount);
    QVERIFY(results.first() == result);
    QCOMPARE(resultsChanged.count(), 1);
    QStringList found;
    for (const ScanResult &each : results)
        found << each.text();
    for (const QString &text : qAsConst(found))
        QVERIFY2(texts.contains(text), qPrintable(text));
    found.removeDuplicates();
    QCOMPARE(found.size(), expectedCount);
}

void TestVideoScanner::destruction_waitsForRunningScan()
{
    auto *scanner = new VideoScanner;
    QSignalSpy changed(scanner, &VideoScanner::resultChanged);
    QSignalSpy contentChanged(scanner, &VideoScanner::resultContentChanged);
    FrameBuilder::MemoryVideoBuffer *buffer = nullptr;
    QVideoFrame frame = qrFrame("never announced", QVideoFrame::Format_ARGB32, {}, &buffer);
    QSemaphore mapped;
    buffer->m_mapped = &mapped;

    const std::unique_ptr<QVideoFilterRunnable> runnable(scanner->createFilterRunnable());
    runnable->run(&frame, surfaceOf(frame), {});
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
    const QVideoFrame frame = qrFrame("race");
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

// Meant for the thread sanitizer build as much as for itself: frames of all three kinds
// (mapped on the scanner thread, copied, converted) arrive from a pipeline thread while results
// are applied and the formats change here. Every result must be one of the symbols shown.
void TestVideoScanner::manyFramesFromAnotherThread_areScannedOneAtATime()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    FrameBuilder::Options openGl;
    openGl.handleType = QAbstractVideoBuffer::GLTextureHandle;
    openGl.rowPadding = 8;
    const QVector<QVideoFrame> frames = {
        qrFrame("plain"),
        qrFrame("copied", QVideoFrame::Format_NV12, openGl),
        qrFrame("converted", QVideoFrame::Format_RGB565, openGl),
        qrFrame("padded", QVideoFrame::Format_YUYV,
                [] {
                    FrameBuilder::Options o;
                    o.rowPadding = 6;
                    return o;
                }()),
    };
    const QStringList texts = {"plain", "copied", "converted", "padded"};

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
    const std::unique_ptr<QVideoFilterRunnable> runnable(scanner.createFilterRunnable());
    std::unique_ptr<QThread> pipeline(QThread::create([&] {
        QElapsedTimer timer;
        timer.start();
        // A few thousand frames, and enough of them scanned to matter.
        while ((sent < 3000 || applied < 200) && timer.elapsed() < 240000) {
            QVideoFrame frame = frames[sent % frames.size()];
            runnable->run(&frame, surfaceOf(frame), {});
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
    QVERIFY(sent >= 3000);
    QVERIFY2(applied >= 200, qPrintable(QString::number(applied)));
    QVERIFY(texts.contains(scanner.result().text()));
}

QTEST_GUILESS_MAIN(TestVideoScanner)
#include "tst_videoscanner.moc"
