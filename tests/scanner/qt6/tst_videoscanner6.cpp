// SPDX-License-Identifier: BSD-3-Clause
#include "scanresult_p.h"
#include "videoscanner.h"
#include "videoscanner_p.h"

#include "framebuilder.h"

#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <QVideoSink>

#include <atomic>
#include <memory>

using namespace Linvar;

// Checks the scanner from its public interface down to its private state, on real frames and a
// real worker thread. A frame put into a sink is accepted or dropped on the calling thread by way
// of m_frameInFlight; the worker then answers, and setResult applies the answer once the scanner's
// thread runs its event loop. The tests lean on that split: the flag can be read directly after
// setVideoFrame, while results need a wait that spins the event loop. The class has no fields, so
// no test hands state to the next.
class TestVideoScanner6 : public QObject
{
    Q_OBJECT

private slots:
    void metaObject_listsSignalsAndProperties();
    void construction_startsNamedThread();
    void setFormats_signalsOnlyChanges();
    // Qt Test pairs the two by name: the _data function fills a table, and the test function then
    // runs once for each row.
    void setResult_signals_data();
    void setResult_signals();
    void sinkFrames_areScanned();
    void sinkFrames_droppedWhileOneIsInFlight();
    void invalidFrames_areIgnored();
    void formats_applyFromTheNextFrame();
    void setVideoSink_disconnectsTheOldSink();
    void destroyedSink_isForgotten();
    void destruction_withFrameInFlight_isSafe();
    void framesFromAnotherThread_areScannedOneAtATime();
};

namespace {

// Draws the symbol 10 pixels in from the top left of a 130 by 130 scene. Tests that repeat a text
// call this again rather than reuse the frame, because a sink does not pass on the frame it
// already holds.
QVideoFrame qrFrame(const QString &text, QVideoFrameFormat::PixelFormat format = QVideoFrameFormat::Format_YUV420P)
{
    return FrameBuilder6::makeFrame(FrameBuilder6::qrCodeScene(text, QSize(130, 130), QPoint(10, 10)), format);
}

} // namespace

void TestVideoScanner6::metaObject_listsSignalsAndProperties()
{
    const QMetaObject &meta = VideoScanner::staticMetaObject;
    QCOMPARE(meta.className(), "Linvar::VideoScanner");
    QCOMPARE(meta.superClass(), &QObject::staticMetaObject);
    // Counts in a meta-object include inherited entries; subtracting the offset leaves those the
    // class declares itself.
    QCOMPARE(meta.enumeratorCount() - meta.enumeratorOffset(), 0);

    // Pairs of normalized signature and first parameter name, in declaration order, since the loop
    // below compares by index. Moving a signal in the class therefore fails here as much as
    // renaming one.
    const QList<QPair<QByteArray, QByteArray>> signalList = {
        {"resultChanged(Linvar::ScanResult)", "scanResult"},
        {"resultContentChanged(Linvar::ScanResult)", "scanResult"},
        {"formatsChanged()", QByteArray()},
        {"videoSinkChanged()", QByteArray()},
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
    // Methods include slots and invokables as well as signals, so an equal count also shows that
    // the class declares none of those.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), signalList.size());
    for (int i = 0; i < signalList.size(); ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(method.methodType(), QMetaMethod::Signal);
        QCOMPARE(method.methodSignature(), signalList[i].first);
        // value(0) gives an empty array for a signal without parameters, which matches the
        // QByteArray() entries instead of reading past the end.
        QCOMPARE(method.parameterNames().value(0), signalList[i].second);
    }

    // Name, type name, whether it is writable, and notify signal. Order counts here too; only the
    // two results are read-only.
    const QList<std::tuple<const char *, const char *, bool, const char *>> properties = {
        {"result", "Linvar::ScanResult", false, "resultChanged"},
        // Qt 6 names a flags type by its template, whatever the typedef in the declaration.
        {"formats", "QFlags<Linvar::Format::BarcodeFormat>", true, "formatsChanged"},
        {"videoSink", "QVideoSink*", true, "videoSinkChanged"},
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
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), properties.size());
    for (int i = 0; i < properties.size(); ++i) {
        const QMetaProperty property = meta.property(meta.propertyOffset() + i);
        QCOMPARE(property.name(), std::get<0>(properties[i]));
        QCOMPARE(property.typeName(), std::get<1>(properties[i]));
        QCOMPARE(property.isWritable(), std::get<2>(properties[i]));
        QCOMPARE(property.notifySignal().name(), QByteArray(std::get<3>(properties[i])));
        QVERIFY(!property.isConstant());
    }
    // Offset 1 is "formats", the second entry above. The type name alone would not show that the
    // meta-object system treats it as a set of flags.
    QVERIFY(meta.property(meta.propertyOffset() + 1).isFlagType());
}

void TestVideoScanner6::construction_startsNamedThread()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QCOMPARE(d->m_thread.objectName(), QStringLiteral("Linvar Barcode Scanner Worker"));
    QVERIFY(d->m_thread.isRunning());
    // The worker has to live on the thread, not merely be owned next to it: queued calls run on
    // the thread of the object that receives them.
    QCOMPARE(d->m_worker.thread(), &d->m_thread);
    QVERIFY(!scanner.result().hasContent());
    QCOMPARE(scanner.formats(), Format::BarcodeFormats());
    QCOMPARE(scanner.videoSink(), nullptr);
}

void TestVideoScanner6::setFormats_signalsOnlyChanges()
{
    VideoScanner scanner;
    QSignalSpy spy(&scanner, &VideoScanner::formatsChanged);
    // NoFormat equals the set a new scanner starts with, so this is no change and must stay
    // silent.
    scanner.setFormats(Format::NoFormat);
    QCOMPARE(spy.count(), 0);
    scanner.setFormats(Format::QRCode | Format::EAN13);
    QCOMPARE(spy.count(), 1);
    scanner.setFormats(Format::QRCode | Format::EAN13);
    QCOMPARE(spy.count(), 1);
    // Goes through the meta-object rather than the setter; setProperty returns false if the value
    // does not convert to the property's type.
    QVERIFY(scanner.setProperty("formats", QVariant::fromValue(Format::BarcodeFormats(Format::Aztec))));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(scanner.property("formats").value<Format::BarcodeFormats>(), Format::BarcodeFormats(Format::Aztec));
}

void TestVideoScanner6::setResult_signals_data()
{
    QTest::addColumn<QList<ScanResult>>("results");
    // Per result: "c" for resultChanged, "C" for resultContentChanged, in the order emitted.
    QTest::addColumn<QStringList>("expected");
    // The same size, shifted by 2 pixels across and 1 down: a symbol that moved between two
    // frames, with its content unchanged.
    const QRect r1(10, 10, 50, 50);
    const QRect r2(12, 11, 50, 50);
    const ScanResult empty;
    const ScanResult a1 = ScanResultPrivate::create(QStringLiteral("A"), r1, Format::QRCode);
    const ScanResult a2 = ScanResultPrivate::create(QStringLiteral("A"), r2, Format::QRCode);
    const ScanResult a1Aztec = ScanResultPrivate::create(QStringLiteral("A"), r1, Format::Aztec);
    const ScanResult b1 = ScanResultPrivate::create(QStringLiteral("B"), r1, Format::QRCode);

    // A new scanner holds an empty result, so the first empty one emits nothing. The move changes
    // the result but not the content, hence "c" alone. After the empty result, A counts as new
    // content again, although it was the last symbol read.
    QTest::newRow("empty, A, A moved, empty, A")
        << QList<ScanResult>{empty, a1, a2, empty, a1} << QStringList{"", "cC", "c", "cC", "cC"};
    // The format belongs to the result but not to its content, so the second step gives only
    // resultChanged.
    QTest::newRow("only the format differs") << QList<ScanResult>{a1, a1Aztec} << QStringList{"cC", "c"};
    QTest::newRow("same result again and again") << QList<ScanResult>{a1, a1, a1} << QStringList{"cC", "", ""};
    QTest::newRow("nothing found, repeatedly") << QList<ScanResult>{empty, empty} << QStringList{"", ""};
    QTest::newRow("new content") << QList<ScanResult>{a1, b1, a1} << QStringList{"cC", "cC", "cC"};
}

void TestVideoScanner6::setResult_signals()
{
    QFETCH(QList<ScanResult>, results);
    QFETCH(QStringList, expected);
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QString emitted;
    QList<ScanResult> arguments;
    // Both handlers append to one string, which records the order across the two signals; two
    // separate spies would show only the counts. Scanner and test share a thread, so the handlers
    // have run by the time setResult returns.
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
        // No frame was sent, so the flag is raised by hand. setResult must lower it even for a
        // result that emits nothing, or every later frame would be dropped.
        d->m_frameInFlight = true;
        d->setResult(&scanner, results[i]);
        QVERIFY(!d->m_frameInFlight);
        QCOMPARE(emitted, expected[i]);
        for (const ScanResult &argument : std::as_const(arguments))
            QVERIFY(argument == results[i]);
        // A step that expects no signal is let through without comparing the stored result.
        QVERIFY(scanner.result() == results[i] || expected[i].isEmpty());
    }
}

void TestVideoScanner6::sinkFrames_areScanned()
{
    VideoScanner scanner;
    QVideoSink sink;
    QSignalSpy sinkChanged(&scanner, &VideoScanner::videoSinkChanged);
    scanner.setVideoSink(&sink);
    QCOMPARE(sinkChanged.count(), 1);
    scanner.setVideoSink(&sink);
    // Setting the sink that is already set is no change.
    QCOMPARE(sinkChanged.count(), 1);
    QCOMPARE(scanner.property("videoSink").value<QVideoSink *>(), &sink);

    QSignalSpy changed(&scanner, &VideoScanner::resultChanged);
    QSignalSpy contentChanged(&scanner, &VideoScanner::resultContentChanged);
    QSignalSpy scanned(&scanner, &VideoScanner::frameScanned);
    const ScanResult result = FrameBuilder6::scanFrame(scanner, sink, qrFrame(QStringLiteral("through the sink")));
    QCOMPARE(result.text(), QStringLiteral("through the sink"));
    QCOMPARE(result.format(), Format::QRCode);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(contentChanged.count(), 1);
    // The first at(0) picks the emission, the second its first argument.
    QVERIFY(contentChanged.at(0).at(0).value<ScanResult>() == result);
    QVERIFY(!scanner.isScanning());

    // The same frame again changes nothing, yet is answered.
    FrameBuilder6::scanFrame(scanner, sink, qrFrame(QStringLiteral("through the sink")));
    // Two frames, one change: resultChanged stays at 1 while frameScanned reaches 2.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(scanned.count(), 2);
}

void TestVideoScanner6::sinkFrames_droppedWhileOneIsInFlight()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QVideoSink sink;
    scanner.setVideoSink(&sink);
    QObject context;
    int workerResults = 0;
    // Counts the worker's own answers, as a second scan could otherwise hide behind an unchanged
    // result. The queued connection to context runs the lambda on this thread, so a plain int will
    // do.
    connect(
        &d->m_worker, &VideoScannerWorker::result, &context, [&] { ++workerResults; }, Qt::QueuedConnection);

    sink.setVideoFrame(qrFrame(QStringLiteral("first")));
    // The frame is accepted inside setVideoFrame, so the flag is up as soon as the call returns.
    QVERIFY(d->m_frameInFlight);
    // Nothing can clear the flag before this thread returns to its event loop.
    const QVideoFrame second = qrFrame(QStringLiteral("second"));
    for (int i = 0; i < 10; ++i)
        sink.setVideoFrame(second);

    QTRY_VERIFY_WITH_TIMEOUT(!d->m_frameInFlight, 30000);
    QCOMPARE(scanner.result().text(), QStringLiteral("first"));
    // The counter has its own queued delivery, which may come after the one that lowered the flag,
    // so it needs its own wait.
    QTRY_COMPARE_WITH_TIMEOUT(workerResults, 1, 30000);

    // A sink passes on only frames that differ from its current one.
    QCOMPARE(FrameBuilder6::scanFrame(scanner, sink, qrFrame(QStringLiteral("second"))).text(),
             QStringLiteral("second"));
    QTRY_COMPARE_WITH_TIMEOUT(workerResults, 2, 30000);
    // Delivers whatever is still queued for this thread. Had one of the frames sent during the
    // first scan been scanned too, its answer would make the count 3.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(workerResults, 2);
}

void TestVideoScanner6::invalidFrames_areIgnored()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QVideoSink sink;
    scanner.setVideoSink(&sink);
    // A sink sends one invalid frame when its stream ends.
    sink.setVideoFrame(QVideoFrame());
    // A flag raised here would never be lowered, as no scan would answer it, and the valid frame
    // below would be dropped.
    QVERIFY(!d->m_frameInFlight);
    QCOMPARE(FrameBuilder6::scanFrame(scanner, sink, qrFrame(QStringLiteral("after invalid"))).text(),
             QStringLiteral("after invalid"));
}

void TestVideoScanner6::formats_applyFromTheNextFrame()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QVideoSink sink;
    scanner.setVideoSink(&sink);
    // Sent before any formats are set: the scanner's initial empty set does not restrict the scan,
    // so the QR code is read.
    sink.setVideoFrame(qrFrame(QStringLiteral("formats")));
    // The frame in flight keeps the set it was accepted with.
    scanner.setFormats(Format::EAN13);
    // The wait has to come before the next frame, which would otherwise be dropped as one too
    // many.
    QTRY_VERIFY_WITH_TIMEOUT(!d->m_frameInFlight, 30000);
    QCOMPARE(scanner.result().text(), QStringLiteral("formats"));
    // The same symbol gives nothing now, as only EAN13 is looked for. Setting QRCode below brings
    // it back, so the frame was readable all along.
    QVERIFY(!FrameBuilder6::scanFrame(scanner, sink, qrFrame(QStringLiteral("formats"))).hasContent());
    scanner.setFormats(Format::QRCode);
    QCOMPARE(FrameBuilder6::scanFrame(scanner, sink, qrFrame(QStringLiteral("formats"))).text(),
             QStringLiteral("formats"));
}

void TestVideoScanner6::setVideoSink_disconnectsTheOldSink()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QVideoSink oldSink;
    QVideoSink newSink;
    QSignalSpy sinkChanged(&scanner, &VideoScanner::videoSinkChanged);
    scanner.setVideoSink(&oldSink);
    scanner.setVideoSink(&newSink);
    QCOMPARE(sinkChanged.count(), 2);
    QCOMPARE(scanner.videoSink(), &newSink);

    oldSink.setVideoFrame(qrFrame(QStringLiteral("old")));
    // Acceptance is immediate, so a flag still down right after the call proves that the old sink
    // no longer reaches the scanner.
    QVERIFY(!d->m_frameInFlight);
    QCOMPARE(FrameBuilder6::scanFrame(scanner, newSink, qrFrame(QStringLiteral("new"))).text(),
             QStringLiteral("new"));

    // Null is a valid sink: it detaches the current one and counts as a change like any other.
    scanner.setVideoSink(nullptr);
    QCOMPARE(sinkChanged.count(), 3);
    newSink.setVideoFrame(qrFrame(QStringLiteral("none")));
    QVERIFY(!d->m_frameInFlight);
}

void TestVideoScanner6::destroyedSink_isForgotten()
{
    VideoScanner scanner;
    // Held by pointer so that the sink can be destroyed while the scanner lives on.
    auto sink = std::make_unique<QVideoSink>();
    scanner.setVideoSink(sink.get());
    // Created after the sink was set, so the one signal counted below comes from the sink's
    // destruction.
    QSignalSpy sinkChanged(&scanner, &VideoScanner::videoSinkChanged);
    sink.reset();
    QCOMPARE(sinkChanged.count(), 1);
    QCOMPARE(scanner.videoSink(), nullptr);

    QVideoSink another;
    // The comma expression sets the new sink before scanFrame is entered, and passes that same
    // sink on.
    QCOMPARE(FrameBuilder6::scanFrame(scanner, (scanner.setVideoSink(&another), another),
                                      qrFrame(QStringLiteral("another")))
                 .text(),
             QStringLiteral("another"));
}

void TestVideoScanner6::destruction_withFrameInFlight_isSafe()
{
    // Declared outside the scanner's lifetime, because the sink must still deliver a frame after
    // the scanner is gone.
    QVideoSink sink;
    auto *scanner = new VideoScanner;
    // A spy keeps its records after the sender is deleted, so the counts can be read at the end.
    QSignalSpy changed(scanner, &VideoScanner::resultChanged);
    QSignalSpy contentChanged(scanner, &VideoScanner::resultContentChanged);
    scanner->setVideoSink(&sink);
    sink.setVideoFrame(qrFrame(QStringLiteral("never announced")));
    // Makes sure that a scan is pending at the delete. This thread does not return to its event
    // loop in between, so the result cannot have been applied yet.
    QVERIFY(VideoScannerPrivate::get(scanner)->m_frameInFlight);
    // The scan runs or is queued; either way the destructor waits for the thread.
    delete scanner;

    // The sink lives on and reaches no scanner any more.
    sink.setVideoFrame(qrFrame(QStringLiteral("after")));
    // Gives a leftover queued result its chance to be delivered; without this the zero counts
    // would prove nothing.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(contentChanged.count(), 0);
}

// As a render thread of the video output would: frames arrive on another thread while results
// are applied and the formats change here. Every result must be one of the symbols shown.
void TestVideoScanner6::framesFromAnotherThread_areScannedOneAtATime()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QVideoSink sink;
    scanner.setVideoSink(&sink);
    const QStringList texts = {"planar", "packed", "rgb", "jpeg"};
    // Built once, before the thread starts. Neighbouring frames differ, so the sink has a new one
    // to pass on at each step of the cycle.
    const QVector<QVideoFrame> frames = {
        qrFrame(texts[0], QVideoFrameFormat::Format_NV12),
        qrFrame(texts[1], QVideoFrameFormat::Format_UYVY),
        qrFrame(texts[2], QVideoFrameFormat::Format_BGRA8888),
        qrFrame(texts[3], QVideoFrameFormat::Format_Jpeg),
    };

    // Raised on this thread and read by the render thread, hence atomic. The list of unexpected
    // texts is touched on this thread alone and needs no lock.
    std::atomic<int> applied{0};
    QStringList unexpected;
    QObject context;
    connect(
        &d->m_worker, &VideoScannerWorker::result, &context,
        [&](const ScanResult &result) {
            if (!texts.contains(result.text()))
                unexpected << (result.hasContent() ? result.text() : QStringLiteral("<nothing>"));
            ++applied;
            // Switches the set after each result: QRCode after the first, NoFormat after the
            // second, and so on. Both let QR codes through, so every frame stays readable while
            // the set changes under the thread that delivers frames.
            scanner.setFormats(applied % 2 ? Format::QRCode : Format::NoFormat);
        },
        Qt::QueuedConnection);

    std::atomic<int> sent{0};
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> renderThread(QThread::create([&] {
        QElapsedTimer timer;
        timer.start();
        // Runs until both goals are met: with 2000 frames sent but 60 results applied it goes on.
        // Results are applied only while the main thread spins its event loop in the wait below.
        // The limit of 240 seconds ends a run that is too slow.
        while ((sent < 2000 || applied < 100) && timer.elapsed() < 240000) {
            sink.setVideoFrame(frames[sent % frames.size()]);
            ++sent;
            QThread::yieldCurrentThread();
        }
        done = true;
    }));
    renderThread->start();
    // Longer than the loop's own 240 seconds, so that a slow run ends by itself and fails on the
    // count of results, not here with the thread still using these local variables.
    QTRY_VERIFY_WITH_TIMEOUT(done, 300000);
    // The lambda captures locals by reference, so the thread must have finished before the
    // function returns.
    QVERIFY(renderThread->wait(30000));
    // The last frame accepted may still be with the worker when the thread ends.
    QTRY_VERIFY_WITH_TIMEOUT(!d->m_frameInFlight, 30000);

    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1String(", "))));
    QVERIFY2(applied >= 100, qPrintable(QString::number(applied)));
    QVERIFY(texts.contains(scanner.result().text()));
}

// A core application is enough: queued results need an event loop, but nothing here opens a
// window.
QTEST_GUILESS_MAIN(TestVideoScanner6)
#include "tst_videoscanner6.moc"
