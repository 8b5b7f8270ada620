// SPDX-License-Identifier: BSD-3-Clause
// Several video pipelines feeding one scanner at once, while its owner thread changes the
// formats and applies results. Every frame the scanner accepts must be answered exactly once,
// and scanning must go on to the end. Meant for the thread sanitizer build as much as for
// itself.

#include "videoscanner.h"
#include "videoscanner_p.h"

#include "framebuilder.h"
#include "symbols.h"

#include <QElapsedTimer>
#include <QTest>
#include <QVideoSurfaceFormat>

#include <atomic>
#include <memory>
#include <vector>

using namespace Linvar;

namespace {

constexpr int Pipelines = 4;
constexpr int FramesPerPipeline = 1500; // several thousand in all
constexpr int ScansWanted = 400;        // and enough of them scanned to matter

QVideoSurfaceFormat surfaceOf(const QVideoFrame &frame)
{
    return QVideoSurfaceFormat(frame.size(), frame.pixelFormat());
}

QImage symbolImage(const QByteArray &text)
{
    const QImage symbol = Symbols::qrCode(text, 3);
    return FrameBuilder::placed(symbol, symbol.size() + QSize(30, 30), QPoint(15, 15));
}

// One pipeline's own frames: read in place, copied and converted on the pipeline thread, and
// some that cannot be read at all.
QVector<QVideoFrame> framesOfPipeline(const QByteArray &text)
{
    const QImage shown = symbolImage(text);
    FrameBuilder::Options openGl;
    openGl.handleType = QAbstractVideoBuffer::GLTextureHandle;
    FrameBuilder::Options paddedOpenGl = openGl;
    paddedOpenGl.rowPadding = 8;
    FrameBuilder::Options short_;
    short_.truncatedTo = 100;
    FrameBuilder::Options unmappableOpenGl = openGl;
    unmappableOpenGl.mappable = false;
    return {
        FrameBuilder::makeFrame(shown, QVideoFrame::Format_ARGB32),
        FrameBuilder::makeFrame(shown, QVideoFrame::Format_NV12, paddedOpenGl),
        FrameBuilder::makeFrame(shown, QVideoFrame::Format_RGB565, openGl),
        FrameBuilder::makeFrame(shown, QVideoFrame::Format_UYVY),
        FrameBuilder::makeFrame(shown, QVideoFrame::Format_RGB32, short_),
        FrameBuilder::makeFrame(shown, QVideoFrame::Format_Y8, unmappableOpenGl),
        QVideoFrame(new FrameBuilder::MemoryVideoBuffer(QByteArray(64, '\0'), 8), QSize(8, 8),
                    QVideoFrame::PixelFormat(999)),
    };
}

} // namespace

class TestScannerStress : public QObject
{
    Q_OBJECT

private slots:
    void manyPipelines_everyAcceptedFrameAnsweredOnce();
};

void TestScannerStress::manyPipelines_everyAcceptedFrameAnsweredOnce()
{
    VideoScanner scanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(&scanner);
    QStringList texts;
    std::vector<QVector<QVideoFrame>> frames;
    for (int i = 0; i < Pipelines; ++i) {
        texts << QStringLiteral("pipeline %1").arg(i);
        frames.push_back(framesOfPipeline(texts.last().toLatin1()));
    }

    // Accepted frames are the requests the scanner emits, on the pipeline threads; answers are
    // the worker's results, on the scanner thread; applied ones arrive here.
    QObject context;
    std::atomic<int> accepted{0};
    std::atomic<int> answered{0};
    std::atomic<int> applied{0};
    connect(
        &d->m_worker, &VideoScannerWorker::scanFrameRequest, &context, [&] { ++accepted; }, Qt::DirectConnection);
    connect(
        &d->m_worker, &VideoScannerWorker::result, &context, [&] { ++answered; }, Qt::DirectConnection);
    const Format::BarcodeFormats formatCycle[] = {Format::NoFormat, Format::QRCode,
                                                  Format::QRCode | Format::EAN13, Format::EAN13};
    QStringList unexpected;
    connect(
        &d->m_worker, &VideoScannerWorker::result, &context,
        [&](const ScanResult &result) {
            if (result.hasContent() && !texts.contains(result.text()))
                unexpected << result.text();
            scanner.setFormats(formatCycle[++applied % 4]);
        },
        Qt::QueuedConnection);

    std::atomic<int> finished{0};
    std::atomic<bool> gaveUp{false};
    std::vector<std::unique_ptr<QVideoFilterRunnable>> runnables;
    std::vector<std::unique_ptr<QThread>> pipelines;
    for (int i = 0; i < Pipelines; ++i) {
        runnables.emplace_back(scanner.createFilterRunnable());
        pipelines.emplace_back(QThread::create([&, runnable = runnables.back().get(), own = frames[i]] {
            QElapsedTimer timer;
            timer.start();
            int sent = 0;
            while (sent < FramesPerPipeline || applied < ScansWanted) {
                if (timer.elapsed() > 240000) {
                    gaveUp = true;
                    break;
                }
                QVideoFrame frame = own[sent % own.size()];
                runnable->run(&frame, surfaceOf(frame), {});
                ++sent;
                QThread::yieldCurrentThread();
            }
            ++finished;
        }));
    }
    for (const auto &pipeline : pipelines)
        pipeline->start();

    QTRY_COMPARE_WITH_TIMEOUT(finished.load(), Pipelines, 300000);
    for (const auto &pipeline : pipelines)
        QVERIFY(pipeline->wait(30000));
    // The last accepted frame is answered and applied too: nothing stalls.
    QTRY_VERIFY_WITH_TIMEOUT(!d->m_frameInFlight, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(applied.load(), accepted.load(), 30000);

    QVERIFY2(!gaveUp, qPrintable(QStringLiteral("only %1 scans in four minutes").arg(applied.load())));
    QVERIFY(applied >= ScansWanted);
    QCOMPARE(answered.load(), accepted.load());
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1String(", "))));
    qInfo("%d frames accepted, each answered once", accepted.load());

    scanner.setFormats(Format::NoFormat);
    QCOMPARE(
        Symbols::scanFrame(scanner, FrameBuilder::makeFrame(symbolImage("after"), QVideoFrame::Format_RGB32)).text(),
        QStringLiteral("after"));
}

QTEST_GUILESS_MAIN(TestScannerStress)
#include "tst_scannerstress.moc"
