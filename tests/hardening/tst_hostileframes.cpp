// SPDX-License-Identifier: BSD-3-Clause
// Frames no well-behaved camera sends, offered to a running scanner. Each must give exactly one
// empty result and read nothing outside its buffer (the sanitizer builds check that), and the
// next good frame must still be scanned.

#include "videoscanner.h"
#include "videoscanner_p.h"

#include "framebuilder.h"
#include "symbols.h"

#include <QTest>
#include <QVideoSurfaceFormat>

#include <atomic>
#include <memory>

using namespace Linvar;

namespace {

// How a hostile frame lies about itself.
struct Recipe {
    int pixelFormat = QVideoFrame::Format_Invalid;
    QSize size;           // what the frame claims
    int bytesPerLine = 0; // what its buffer reports when mapped
    int byteCount = -1;   // the bytes it holds; -1: all of the image's
    QAbstractVideoBuffer::HandleType handleType = QAbstractVideoBuffer::NoHandle;
    bool mappable = true;
};

const QSize Canvas(64, 64);
const QByteArray GoodText = "good frame";

// A symbol on the canvas, so that an empty result shows a refusal, not an empty picture.
QImage shownImage(const QSize &canvas = Canvas)
{
    return FrameBuilder::placed(Symbols::qrCode("hostile", 2), canvas, QPoint(2, 2));
}

bool builderKnows(QVideoFrame::PixelFormat format)
{
    for (const FrameBuilder::PixelFormatName &entry : FrameBuilder::pixelFormats()) {
        if (entry.format == format)
            return true;
    }
    return false;
}

// The bytes of the canvas laid out for the format (RGB32 for formats outside the table).
QByteArray bytesOf(const QImage &image, QVideoFrame::PixelFormat format, int bytesPerLine = 0)
{
    return FrameBuilder::pixelBytes(image, builderKnows(format) ? format : QVideoFrame::Format_RGB32, bytesPerLine);
}

QVideoFrame frameOf(const Recipe &recipe)
{
    const auto format = QVideoFrame::PixelFormat(recipe.pixelFormat);
    QByteArray bytes = bytesOf(shownImage(), format);
    if (recipe.byteCount >= 0)
        bytes.truncate(recipe.byteCount);
    return QVideoFrame(new FrameBuilder::MemoryVideoBuffer(bytes, recipe.bytesPerLine, recipe.handleType,
                                                           recipe.mappable),
                       recipe.size, format);
}

QVideoSurfaceFormat surfaceOf(const QVideoFrame &frame)
{
    return QVideoSurfaceFormat(frame.size(), frame.pixelFormat());
}

} // namespace

Q_DECLARE_METATYPE(Recipe)

class TestHostileFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileFrame_givesOneEmptyResult_data();
    void hostileFrame_givesOneEmptyResult();
    void oddWidths_readEveryByteAndNoMore_data();
    void oddWidths_readEveryByteAndNoMore();
    void framesDuringDestruction_giveNoResult_data();
    void framesDuringDestruction_giveNoResult();

private:
    // Scans frame and checks that the worker answered it exactly once.
    ScanResult scanOnce(const QVideoFrame &frame);
    void verifyGoodFrameScanned();

    VideoScanner m_scanner;
    QObject m_context;
    int m_workerResults = 0;
};

void TestHostileFrames::initTestCase()
{
    connect(
        &VideoScannerPrivate::get(&m_scanner)->m_worker, &VideoScannerWorker::result, &m_context,
        [this] { ++m_workerResults; }, Qt::QueuedConnection);
}

ScanResult TestHostileFrames::scanOnce(const QVideoFrame &frame)
{
    const int before = m_workerResults;
    const ScanResult result = Symbols::scanFrame(m_scanner, frame);
    // The count arrives through a queued call of its own, posted after the scanner's.
    QCoreApplication::sendPostedEvents();
    if (m_workerResults != before + 1)
        QTest::qFail(qPrintable(QStringLiteral("%1 results for one frame").arg(m_workerResults - before)),
                     __FILE__, __LINE__);
    return result;
}

void TestHostileFrames::verifyGoodFrameScanned()
{
    const QImage symbol = Symbols::qrCode(GoodText, 3);
    const QVideoFrame good =
        FrameBuilder::makeFrame(FrameBuilder::placed(symbol, symbol.size() + QSize(30, 30), QPoint(15, 15)),
                                QVideoFrame::Format_RGB32);
    QCOMPARE(scanOnce(good).text(), QString::fromLatin1(GoodText));
}

void TestHostileFrames::hostileFrame_givesOneEmptyResult_data()
{
    QTest::addColumn<Recipe>("recipe");
    const struct {
        QAbstractVideoBuffer::HandleType type;
        const char *name;
    } handles[] = {{QAbstractVideoBuffer::NoHandle, "plain"}, {QAbstractVideoBuffer::GLTextureHandle, "OpenGL"}};
    const int width = Canvas.width(), height = Canvas.height();

    for (const auto &handle : handles) {
        for (const FrameBuilder::PixelFormatName &entry : FrameBuilder::pixelFormats()) {
            const int row = FrameBuilder::minimumBytesPerLine(entry.format, width); // 0 for JPEG
            const int all = bytesOf(shownImage(), entry.format).size();
            const auto add = [&](const char *what, Recipe recipe) {
                recipe.pixelFormat = entry.format;
                recipe.handleType = handle.type;
                QTest::addRow("%s, %s, %s", what, entry.name, handle.name) << recipe;
            };
            add("zero width", {0, QSize(0, height), row});
            add("zero height", {0, QSize(width, 0), row});
            add("negative size", {0, QSize(-width, -height), row});
            add("no bytes, no row stride", {0, Canvas, 0, 0});
            add("a third of the bytes, no row stride", {0, Canvas, 0, all / 3});
            add("unmappable", {0, Canvas, row, -1, {}, false});
            // Rows of 2^29 pixels are 2^31 bytes and more: sizes must not wrap.
            add("2^29 columns, no row stride", {0, QSize(1 << 29, 2), 0});
            add("2^30 columns, 2^30 rows, no row stride", {0, QSize(1 << 30, 1 << 30), 0});
            add("2^29 columns, row stride of the image", {0, QSize(1 << 29, 2), row});
            if (row == 0) // JPEG has no rows
                continue;
            add("no bytes", {0, Canvas, row, 0});
            add("row stride one byte short of a row", {0, Canvas, row - 1});
            add("row stride of one byte", {0, Canvas, 1});
            add("negative row stride", {0, Canvas, -row});
            add("last row one byte short", {0, Canvas, row, height * row - 1});
        }
        for (int outside : {int(QVideoFrame::NPixelFormats), QVideoFrame::NPixelFormats + 1, 60, 999, 1001}) {
            const Recipe recipe{outside, Canvas, width * 4, -1, handle.type};
            QTest::addRow("pixel format %d, %s", outside, handle.name) << recipe;
        }
    }
}

void TestHostileFrames::hostileFrame_givesOneEmptyResult()
{
    QFETCH(Recipe, recipe);
    // A result to replace: the previous row left one, unless this is the first.
    if (!m_scanner.result().hasContent())
        verifyGoodFrameScanned();

    const ScanResult result = scanOnce(frameOf(recipe));
    QVERIFY2(!result.hasContent(), qPrintable(result.text()));
    QCOMPARE(result.format(), Format::NoFormat);
    QVERIFY(result.boundingRect().isNull());

    verifyGoodFrameScanned();
}

// A frame whose width is odd has rows of no round size, and its last row ends where its last
// pixel does. Every byte up to there is read, and nothing after it: the frame cut there is
// scanned, one byte less is refused.
void TestHostileFrames::oddWidths_readEveryByteAndNoMore_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rowPadding");
    QTest::addColumn<int>("handleType");
    const QVideoFrame::PixelFormat formats[] = {
        QVideoFrame::Format_UYVY,    QVideoFrame::Format_YUYV,    QVideoFrame::Format_AYUV444,
        QVideoFrame::Format_YUV444,  QVideoFrame::Format_YUV420P, QVideoFrame::Format_YV12,
        QVideoFrame::Format_NV12,    QVideoFrame::Format_NV21,    QVideoFrame::Format_IMC1,
        QVideoFrame::Format_IMC2,    QVideoFrame::Format_IMC3,    QVideoFrame::Format_IMC4,
        QVideoFrame::Format_YUV422P, QVideoFrame::Format_Y8,      QVideoFrame::Format_Y16,
        QVideoFrame::Format_RGB24,   QVideoFrame::Format_BGR24,
    };
    for (const QVideoFrame::PixelFormat format : formats) {
        const QByteArray name = FrameBuilder::pixelFormatName(format).toLatin1();
        for (const QSize &size : {QSize(63, 61), QSize(65, 64)}) {
            for (int padding : {0, 3}) {
                QTest::addRow("%s %dx%d, %d bytes padding", name.constData(), size.width(), size.height(), padding)
                    << int(format) << size << padding << int(QAbstractVideoBuffer::NoHandle);
                QTest::addRow("%s %dx%d, %d bytes padding, OpenGL", name.constData(), size.width(), size.height(), padding)
                    << int(format) << size << padding << int(QAbstractVideoBuffer::GLTextureHandle);
            }
        }
    }
}

void TestHostileFrames::oddWidths_readEveryByteAndNoMore()
{
    QFETCH(int, pixelFormat);
    QFETCH(QSize, size);
    QFETCH(int, rowPadding);
    QFETCH(int, handleType);
    const auto format = QVideoFrame::PixelFormat(pixelFormat);
    const int row = FrameBuilder::minimumBytesPerLine(format, size.width());
    const int bytesPerLine = row + rowPadding;
    const QByteArray bytes = bytesOf(shownImage(size), format, bytesPerLine);
    // The first plane's last row ends with its last pixel, not with the padding.
    const int needed = (size.height() - 1) * bytesPerLine + row;
    const auto frameOfLength = [&](int length) {
        return QVideoFrame(new FrameBuilder::MemoryVideoBuffer(bytes.left(length), bytesPerLine,
                                                               QAbstractVideoBuffer::HandleType(handleType)),
                           size, format);
    };

    QCOMPARE(scanOnce(frameOfLength(bytes.size())).text(), QStringLiteral("hostile"));
    QCOMPARE(scanOnce(frameOfLength(needed)).text(), QStringLiteral("hostile"));
    QVERIFY(!scanOnce(frameOfLength(needed - 1)).hasContent());
}

// The pipeline may still deliver frames while the scanner is being destroyed: here, from the
// scanner thread as it ends, when the owner already waits for it. They are dropped or their
// scan never runs; either way no result arrives and nothing reads freed memory.
void TestHostileFrames::framesDuringDestruction_giveNoResult_data()
{
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<int>("handleType");
    QTest::newRow("plain") << int(QVideoFrame::Format_RGB32) << int(QAbstractVideoBuffer::NoHandle);
    QTest::newRow("OpenGL, copied") << int(QVideoFrame::Format_NV12) << int(QAbstractVideoBuffer::GLTextureHandle);
    QTest::newRow("OpenGL, converted")
        << int(QVideoFrame::Format_RGB565) << int(QAbstractVideoBuffer::GLTextureHandle);
}

void TestHostileFrames::framesDuringDestruction_giveNoResult()
{
    QFETCH(int, pixelFormat);
    QFETCH(int, handleType);
    FrameBuilder::Options options;
    options.handleType = QAbstractVideoBuffer::HandleType(handleType);
    QVideoFrame late = FrameBuilder::makeFrame(shownImage(), QVideoFrame::PixelFormat(pixelFormat), options);

    auto *scanner = new VideoScanner;
    VideoScannerPrivate *d = VideoScannerPrivate::get(scanner);
    QObject context;
    int announced = 0;
    connect(scanner, &VideoScanner::resultChanged, &context, [&] { ++announced; });
    std::atomic<int> results{0};
    connect(
        &d->m_worker, &VideoScannerWorker::result, &context, [&] { ++results; }, Qt::DirectConnection);
    const std::unique_ptr<QVideoFilterRunnable> runnable(scanner->createFilterRunnable());
    std::atomic<bool> offered{false};
    connect(
        &d->m_thread, &QThread::finished, &context,
        [&] {
            offered = d->m_frameInFlight == false;
            runnable->run(&late, surfaceOf(late), {});
            runnable->run(&late, surfaceOf(late), {});
        },
        Qt::DirectConnection);

    // The scanner is idle, so the first late frame is accepted.
    QCOMPARE(Symbols::scanFrame(*scanner, late).text(), QStringLiteral("hostile"));
    QCOMPARE(results.load(), 1);
    QCOMPARE(announced, 1);
    delete scanner;
    QVERIFY(offered);

    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(results.load(), 1);
    QCOMPARE(announced, 1);
}

QTEST_GUILESS_MAIN(TestHostileFrames)
#include "tst_hostileframes.moc"
