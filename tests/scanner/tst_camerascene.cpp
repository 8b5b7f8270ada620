// SPDX-License-Identifier: BSD-3-Clause
#include "camerascene.h"
#include "decoder.h"

#include "videoscannerworker.h"

#include <QTest>

#include <cmath>

using namespace CameraScene;

Q_DECLARE_METATYPE(CameraScene::Parameters)

class TestCameraScene : public QObject
{
    Q_OBJECT

private slots:
    void make_isDeterministicInItsSeedAndFrame_data();
    void make_isDeterministicInItsSeedAndFrame();
    void truthCorners_lieOnTheSymbolsEdges_data();
    void truthCorners_lieOnTheSymbolsEdges();
    void truthCorners_matchTheReadersCorners_data();
    void truthCorners_matchTheReadersCorners();
    void mildConditions_bareReaderReadsEverySymbol_data();
    void mildConditions_bareReaderReadsEverySymbol();
    void videoFrames_carryTheScene_data();
    void videoFrames_carryTheScene();
};

namespace {

Parameters parameters(Condition condition, double severity, Symbology symbology, quint32 seed)
{
    Parameters p;
    p.condition = condition;
    p.severity = severity;
    p.symbology = symbology;
    p.seed = seed;
    return p;
}

// The mild scenes of a symbology: those the zxing-cpp 1.4 reader coped with, found by trying
// (the newer readers cope with them too).
// It reads QR Code and Data Matrix at any angle, PDF417 and linear symbols near upright only,
// and Aztec upright only: a few degrees off, it loses even its own writer's Aztec symbols. The
// benchmark bench_detect shows how much it reads beyond these.
QVector<Parameters> mildScenes(Symbology symbology, quint32 seed)
{
    QVector<Parameters> scenes = {parameters(Condition::Plain, 0, symbology, seed)};
    if (symbology == Symbology::Aztec)
        return scenes;
    const bool anyAngle = symbology == Symbology::QRCode || symbology == Symbology::DataMatrix;
    scenes << parameters(Condition::Rotation, anyAngle ? 1 : 0.05, symbology, seed)
           << parameters(Condition::Perspective, 0.15, symbology, seed);
    // Its PDF417 detector loses some symbols in the whole frame under even faint noise, though
    // it reads them cut out of it.
    if (symbology != Symbology::Pdf417)
        scenes << parameters(Condition::Noise, 0.1, symbology, seed);
    return scenes;
}

QByteArray rowName(const Parameters &p)
{
    return QByteArray(symbologyName(p.symbology)) + ' ' + conditionName(p.condition) + ' '
        + QByteArray::number(p.severity) + " seed " + QByteArray::number(p.seed);
}

QByteArray bytesOf(const QImage &image)
{
    QByteArray bytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(image.constScanLine(y)), image.width());
    return bytes;
}

// Bilinear grey level at a point of the frame.
double sample(const QImage &image, const QPointF &at)
{
    const double x = qBound(0.0, at.x() - 0.5, image.width() - 1.001);
    const double y = qBound(0.0, at.y() - 0.5, image.height() - 1.001);
    const int x0 = int(x), y0 = int(y);
    const double fx = x - x0, fy = y - y0;
    auto pixel = [&](int px, int py) { return double(image.constScanLine(py)[px]); };
    return (1 - fy) * ((1 - fx) * pixel(x0, y0) + fx * pixel(x0 + 1, y0))
        + fy * ((1 - fx) * pixel(x0, y0 + 1) + fx * pixel(x0 + 1, y0 + 1));
}

QPointF centreOf(const SymbolTruth &truth)
{
    QPointF sum;
    for (const QPointF &corner : truth.corners)
        sum += corner;
    return sum / 4;
}

double signedArea(const SymbolTruth &truth)
{
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF &a = truth.corners[size_t(i)];
        const QPointF &b = truth.corners[size_t((i + 1) % 4)];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double t = qBound(0.0, QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

bool insideQuad(const QPointF &p, const SymbolTruth &truth)
{
    // Inside a convex quadrilateral: on the same side of all four edges.
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = truth.corners[size_t(i)], b = truth.corners[size_t((i + 1) % 4)];
        const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
        (cross >= 0 ? positive : negative)++;
    }
    return positive == 4 || negative == 4;
}

// The frame around one symbol, quiet zone and more included, so that the reader sees that one.
QImage cropAround(const QImage &frame, const SymbolTruth &truth, QPoint *offset)
{
    QPolygonF quad;
    for (const QPointF &corner : truth.corners)
        quad << corner;
    const QRect bounds = quad.boundingRect().toAlignedRect().adjusted(-20, -20, 20, 20) & frame.rect();
    *offset = bounds.topLeft();
    return frame.copy(bounds);
}

} // namespace

void TestCameraScene::make_isDeterministicInItsSeedAndFrame_data()
{
    QTest::addColumn<Parameters>("parameters");
    for (Condition condition : conditions())
        QTest::newRow(conditionName(condition)) << parameters(condition, 0.7, Symbology::Aztec, 11);
    Parameters empty = parameters(Condition::Noise, 0.5, Symbology::QRCode, 11);
    empty.symbolCount = 0;
    QTest::newRow("no symbol, noise") << empty;
}

// The benchmark names frames by seed: a frame read differently must be the same frame.
void TestCameraScene::make_isDeterministicInItsSeedAndFrame()
{
    QFETCH(Parameters, parameters);
    const Scene first = make(parameters);
    const Scene again = make(parameters);
    QCOMPARE(first.image.format(), QImage::Format_Grayscale8);
    QCOMPARE(first.image.size(), parameters.size);
    QCOMPARE(bytesOf(again.image), bytesOf(first.image));
    QCOMPARE(again.symbols.size(), first.symbols.size());
    for (int i = 0; i < first.symbols.size(); ++i) {
        QCOMPARE(again.symbols[i].content, first.symbols[i].content);
        QVERIFY(again.symbols[i].corners == first.symbols[i].corners);
    }

    Parameters otherSeed = parameters;
    ++otherSeed.seed;
    QVERIFY(bytesOf(make(otherSeed).image) != bytesOf(first.image));

    // A held symbol moves a little and the sensor noise changes, but it stays the same symbol.
    Parameters nextFrame = parameters;
    nextFrame.frame = 1;
    const Scene held = make(nextFrame);
    QVERIFY(bytesOf(held.image) != bytesOf(first.image));
    QCOMPARE(held.symbols.size(), first.symbols.size());
    for (int i = 0; i < first.symbols.size(); ++i) {
        QCOMPARE(held.symbols[i].content, first.symbols[i].content);
        for (size_t c = 0; c < 4; ++c) {
            const QPointF moved = held.symbols[i].corners[c] - first.symbols[i].corners[c];
            QVERIFY2(moved.manhattanLength() < 20, qPrintable(QString::number(moved.manhattanLength())));
        }
    }
}

void TestCameraScene::truthCorners_lieOnTheSymbolsEdges_data()
{
    QTest::addColumn<Parameters>("parameters");
    for (Condition condition : conditions()) {
        for (Symbology symbology : symbologies()) {
            const Parameters p = parameters(condition, 0.7, symbology, 3);
            QTest::newRow(rowName(p).constData()) << p;
        }
    }
}

// Just inside each edge of the truth lies ink (finder patterns, data, bars), just outside it
// the quiet zone: samples a pixel and a half either side of every edge must differ in the
// direction from paper to ink, along every edge. A corner off by a module or two fails it.
void TestCameraScene::truthCorners_lieOnTheSymbolsEdges()
{
    QFETCH(Parameters, parameters);
    const Scene scene = make(parameters);
    const int expectedCount = parameters.condition == Condition::Several ? 3 : 1;
    QCOMPARE(scene.symbols.size(), expectedCount);
    // Ink is darker than paper, except on an inverted label.
    const double inkSign = parameters.condition == Condition::Inverted ? -1 : 1;
    for (const SymbolTruth &truth : scene.symbols) {
        // Mirroring reverses the turn of the corners; nothing else does.
        QCOMPARE(signedArea(truth) < 0, parameters.condition == Condition::Mirrored);
        const QPointF centre = centreOf(truth);
        for (int edge = 0; edge < 4; ++edge) {
            const QPointF a = truth.corners[size_t(edge)], b = truth.corners[size_t((edge + 1) % 4)];
            QPointF normal(-(b.y() - a.y()), b.x() - a.x());
            normal /= std::hypot(normal.x(), normal.y());
            if (QPointF::dotProduct(centre - a, normal) < 0)
                normal = -normal; // pointing inwards
            double inside = 0, outside = 0;
            constexpr int Samples = 40;
            for (int i = 0; i < Samples; ++i) {
                const QPointF onEdge = a + (b - a) * ((i + 0.5) / Samples);
                inside += sample(scene.image, onEdge + 1.5 * normal);
                outside += sample(scene.image, onEdge - 1.5 * normal);
            }
            const double inkward = inkSign * (outside - inside) / Samples;
            QVERIFY2(inkward > 4,
                     qPrintable(QStringLiteral("edge %1 of %2: %3 grey levels from outside to inside")
                                    .arg(edge)
                                    .arg(QLatin1String(symbologyName(truth.symbology)))
                                    .arg(inkward)));
        }
    }
}

void TestCameraScene::truthCorners_matchTheReadersCorners_data()
{
    QTest::addColumn<Parameters>("parameters");
    for (Symbology symbology : symbologies()) {
        for (quint32 seed : {1u, 2u}) {
            for (const Parameters &p : mildScenes(symbology, seed)) {
                if (p.condition != Condition::Noise)
                    QTest::newRow(rowName(p).constData()) << p;
            }
        }
    }
}

// The reader locates a symbol by its own means; where it puts the corners of a matrix symbol
// must be where the truth has them, in the same order, and where it read a symbol of rows or
// bars must lie on the truth's symbol.
void TestCameraScene::truthCorners_matchTheReadersCorners()
{
    QFETCH(Parameters, parameters);
    const Scene scene = make(parameters);
    QCOMPARE(scene.symbols.size(), 1);
    const SymbolTruth &truth = scene.symbols.first();
    const TestSupport::Decoded decoded = TestSupport::decode(scene.image, readerFormat(truth.symbology));
    QVERIFY2(decoded.valid, qPrintable(decoded.error));
    QCOMPARE(decoded.corners.size(), 4);
    // The reader rounds to whole pixels and fits its corners to module centres and edges.
    constexpr double Tolerance = 4;
    // The reader puts the corners of PDF417 and of linear symbols on the rows it read them in.
    const bool byRows = truth.symbology == Symbology::Pdf417 || truth.symbology == Symbology::Code128
        || truth.symbology == Symbology::Ean13;
    for (int i = 0; i < 4; ++i) {
        const QPointF found = decoded.corners[i];
        if (byRows) {
            double nearestEdge = 1e9;
            for (int e = 0; e < 4; ++e)
                nearestEdge =
                    qMin(nearestEdge,
                         distanceToSegment(found, truth.corners[size_t(e)], truth.corners[size_t((e + 1) % 4)]));
            QVERIFY2(insideQuad(found, truth) || nearestEdge <= Tolerance,
                     qPrintable(
                         QStringLiteral("point %1 at %2,%3 lies off the bars").arg(i).arg(found.x()).arg(found.y())));
        } else {
            const QPointF off = found - truth.corners[size_t(i)];
            QVERIFY2(std::hypot(off.x(), off.y()) <= Tolerance,
                     qPrintable(QStringLiteral("corner %1: reader %2,%3, truth %4,%5")
                                    .arg(i)
                                    .arg(found.x())
                                    .arg(found.y())
                                    .arg(truth.corners[size_t(i)].x())
                                    .arg(truth.corners[size_t(i)].y())));
        }
    }
}

void TestCameraScene::mildConditions_bareReaderReadsEverySymbol_data()
{
    QTest::addColumn<Parameters>("parameters");
    for (Symbology symbology : symbologies()) {
        for (quint32 seed : {5u, 6u, 7u}) {
            for (const Parameters &p : mildScenes(symbology, seed))
                QTest::newRow(rowName(p).constData()) << p;
        }
        // Upright, so that every reader copes.
        const Parameters several = parameters(Condition::Several, 0, symbology, 5);
        QTest::newRow(rowName(several).constData()) << several;
    }
}

// What the scenes are for: a reader that reads them reads the truth, exactly. A lone symbol is
// read in the whole frame; of several, each is read on its own, cut out around its truth.
void TestCameraScene::mildConditions_bareReaderReadsEverySymbol()
{
    QFETCH(Parameters, parameters);
    const Scene scene = make(parameters);
    QVERIFY(!scene.symbols.isEmpty());
    for (const SymbolTruth &truth : scene.symbols) {
        // The reader's Aztec detector wants larger modules than a symbol sharing the frame gets.
        if (scene.symbols.size() > 1 && truth.symbology == Symbology::Aztec)
            continue;
        QPoint offset;
        const QImage image = scene.symbols.size() == 1 ? scene.image : cropAround(scene.image, truth, &offset);
        const TestSupport::Decoded decoded = TestSupport::decode(image, readerFormat(truth.symbology));
        QVERIFY2(decoded.valid,
                 qPrintable(QLatin1String(symbologyName(truth.symbology)) + QLatin1String(": ") + decoded.error));
        QCOMPARE(decoded.format, readerFormat(truth.symbology));
        QCOMPARE(decoded.text, truth.content);
    }
}

void TestCameraScene::videoFrames_carryTheScene_data()
{
    QTest::addColumn<int>("pixelFormat");
    using F = Linvar::VideoPixelFormat;
    QTest::newRow("NV12") << int(F::Format_NV12);
    QTest::newRow("YUV420P") << int(F::Format_YUV420P);
    QTest::newRow("YUYV") << int(F::Format_YUYV);
#if QT_VERSION_MAJOR >= 6
    QTest::newRow("BGRX8888") << int(F::Format_BGRX8888);
#else
    QTest::newRow("RGB32") << int(F::Format_RGB32);
#endif
}

// The scanner reads the scene from the frames a camera would deliver, and finds the symbol
// where the truth has it.
void TestCameraScene::videoFrames_carryTheScene()
{
    QFETCH(int, pixelFormat);
    const Scene scene = make(parameters(Condition::Rotation, 0.2, Symbology::QRCode, 9));
    const SymbolTruth &truth = scene.symbols.first();
    QCOMPARE(scene.rgb().format(), QImage::Format_RGB32);
    QCOMPARE(scene.rgb().convertToFormat(QImage::Format_Grayscale8), scene.image);

    Linvar::VideoScannerWorker worker;
    Linvar::ScanResult found;
    connect(&worker, &Linvar::VideoScannerWorker::result, [&found](const Linvar::ScanResult &r) { found = r; });
    const QVideoFrame frame = scene.videoFrame(Linvar::VideoPixelFormat(pixelFormat));
    QCOMPARE(frame.size(), scene.image.size());
    worker.slotScanFrame(Linvar::VideoScannerFrame(frame, false, Linvar::Format::NoFormat));
    QCOMPARE(found.content().toString(), truth.content);
    QCOMPARE(found.format(), Linvar::Format::QRCode);
    for (const QPointF &corner : truth.corners)
        QVERIFY2(found.boundingRect().adjusted(-4, -4, 4, 4).contains(corner.toPoint()),
                 qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
}

QTEST_MAIN(TestCameraScene)
#include "tst_camerascene.moc"
