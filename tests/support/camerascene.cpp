// SPDX-License-Identifier: BSD-3-Clause
#include "camerascene.h"
#include "symbologytable_p.h"

#include "framebuilder.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace CameraScene {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Pixels a module in the drawn symbol before the scene's transform shrinks it to camera size,
// so that the smooth transform has detail to average over.
constexpr int SourceModule = 4;
// Gap between a symbol's label and the frame's edge or another label, in pixels.
constexpr double Border = 6;
// How far a lone symbol's centre may lie from the frame's, as a fraction of the symbol's size.
constexpr double AimReach = 0.1;

// Independent random streams of one scene, so that a held frame changes only what it should.
enum Stream : quint32 { Layout = 1, Symbol = 2, Background = 3, Light = 4, Jitter = 5, Sensor = 6 };

QRandomGenerator streamOf(quint32 seed, Stream stream, int frame = 0)
{
    const quint32 words[] = {seed, quint32(stream), quint32(frame)};
    return QRandomGenerator(words, 3);
}

double uniform(QRandomGenerator &random, double low, double high)
{
    return low + (high - low) * random.generateDouble();
}

bool isLinear(Symbology symbology)
{
    const Linvar::SymbologyTable::Row *row = Linvar::SymbologyTable::forType(qint32(symbology));
    return row && (row->capabilities & Linvar::SymbologyTable::Linear);
}

// Content --------------------------------------------------------------------------------

// No spaces: the QR Code generator drops them at the end of a text, which is not what a
// reader is being asked about here.
QString randomText(QRandomGenerator &random, int minLength, int maxLength)
{
    static const char Characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./:+";
    const int length = int(random.bounded(minLength, maxLength + 1));
    QString text;
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(Characters[random.bounded(int(sizeof Characters - 1))]);
    return text;
}

// Never with a leading 0: that is a UPC-A symbol, which a reader searching every format reports
// as such, twelve digits long.
QString randomEan13(QRandomGenerator &random)
{
    QString digits;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int digit = int(i == 0 ? random.bounded(1, 10) : random.bounded(10));
        digits += QChar(u'0' + digit);
        sum += digit * (i % 2 ? 3 : 1);
    }
    return digits + QChar(u'0' + (10 - sum % 10) % 10);
}

QString randomContent(Symbology symbology, QRandomGenerator &random)
{
    switch (symbology) {
    case Symbology::QRCode:
        return QStringLiteral("https://example.org/") + randomText(random, 6, 24);
    case Symbology::Aztec:
        return randomText(random, 10, 40);
    case Symbology::DataMatrix:
        return randomText(random, 8, 32);
    case Symbology::Pdf417:
        return randomText(random, 8, 28);
    // Short enough that a turned symbol still fits a VGA frame with two-pixel bars.
    case Symbology::Code128:
        return randomText(random, 5, 10);
    case Symbology::Ean13:
        return randomEan13(random);
    }
    return QString();
}

std::unique_ptr<Linvar::AbstractBarcode> generatorFor(Symbology symbology)
{
    return std::unique_ptr<Linvar::AbstractBarcode>(Linvar::createBarcode(Linvar::BarcodeType(symbology)));
}

// Symbol on its label ----------------------------------------------------------------------

// A symbol printed on a label, in the label's own pixels (SourceModule a module).
struct Label {
    QImage image;   // Format_Grayscale8: ink on paper, quiet zone and a paper edge included
    QRectF modules; // the symbol's modules (bars) in image pixels, quiet zone excluded
};

// The rectangle of dark pixels of a one-pixel-per-module image: the symbol without the quiet
// zone each generator adds in its own width (Aztec adds none).
QRect darkBounds(const QImage &modules)
{
    QRect bounds;
    for (int y = 0; y < modules.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(modules.constScanLine(y));
        for (int x = 0; x < modules.width(); ++x) {
            if (qGray(row[x]) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

Label makeLabel(Symbology symbology, const QString &content, bool inverted, QRandomGenerator &random)
{
    const std::unique_ptr<Linvar::AbstractBarcode> generator = generatorFor(symbology);
    generator->setData(content);
    const QSizeF minimum = generator->trueMinimumSize();
    const QImage modules = generator->toImage(minimum).convertToFormat(QImage::Format_ARGB32);
    Q_ASSERT(!modules.isNull());
    const QRect dark = darkBounds(modules);

    // Linear symbols get bars about 40 % as tall as the symbol is wide, as printed ones are.
    const bool linear = isLinear(symbology);
    const int barRows = linear ? qMax(30, int(0.4 * dark.width())) * SourceModule : 0;
    const QImage symbol =
        generator->toImage(linear ? QSizeF(minimum.width() * SourceModule, barRows) : minimum * SourceModule);
    const QRectF symbolModules(dark.x() * SourceModule, linear ? 0 : dark.y() * SourceModule,
                               dark.width() * SourceModule, linear ? barRows : dark.height() * SourceModule);

    // Quiet zone as the symbologies ask for it (four modules, ten beside bars), plus a paper edge.
    const int quiet = (linear ? 10 : 4) * SourceModule;
    const int edge = 2 * SourceModule;
    const QPointF origin(quiet + edge - symbolModules.x(), quiet + edge - symbolModules.y());
    Label label;
    label.modules = symbolModules.translated(origin);
    const QSize size = (symbolModules.size() + QSizeF(2 * (quiet + edge), 2 * (quiet + edge))).toSize();
    label.image = QImage(size, QImage::Format_Grayscale8);
    label.image.fill(Qt::white);
    {
        QPainter painter(&label.image);
        painter.drawImage(origin, symbol);
    }

    // Printed ink is never black, nor paper white.
    const int ink = int(random.bounded(15, 60));
    const int paper = int(random.bounded(195, 245));
    const int dark0 = inverted ? paper : ink;
    const int light0 = inverted ? ink : paper;
    uchar levels[256];
    for (int v = 0; v < 256; ++v)
        levels[v] = uchar(dark0 + (light0 - dark0) * v / 255);
    for (int y = 0; y < label.image.height(); ++y) {
        uchar *row = label.image.scanLine(y);
        for (int x = 0; x < label.image.width(); ++x)
            row[x] = levels[row[x]];
    }
    return label;
}

// Geometry -------------------------------------------------------------------------------

// Where one label goes: the transform from its pixels to the frame's.
struct Placement {
    Symbology symbology;
    QString content;
    Label label;
    QTransform toFrame;
};

QPolygonF labelCorners(const Label &label)
{
    const QSizeF size = label.image.size();
    return QPolygonF({QPointF(0, 0), QPointF(size.width(), 0), QPointF(size.width(), size.height()),
                      QPointF(0, size.height())});
}

// The label centred on the origin, mirrored, sized to modulePixels a module and turned by
// angle degrees, with its corners then moved by up to cornerShift of its shorter side, which
// keeps even a wide label from folding over.
QPolygonF quadAtOrigin(const Label &label, bool mirrored, double modulePixels, double angle,
                       double cornerShift, QRandomGenerator &random)
{
    QTransform transform;
    transform.rotate(angle);
    transform.scale(modulePixels / SourceModule, modulePixels / SourceModule);
    if (mirrored)
        transform.scale(-1, 1);
    transform.translate(-label.image.width() / 2.0, -label.image.height() / 2.0);
    QPolygonF quad = transform.map(labelCorners(label));
    const double reach =
        cornerShift * modulePixels / SourceModule * qMin(label.image.width(), label.image.height());
    for (QPointF &corner : quad) {
        const double direction = uniform(random, 0, 2 * Pi);
        const double distance = reach * std::sqrt(random.generateDouble());
        corner += QPointF(distance * std::cos(direction), distance * std::sin(direction));
    }
    return quad;
}

QPolygonF scaled(const QPolygonF &quad, double factor)
{
    return QTransform::fromScale(factor, factor).map(quad);
}

// The transform that draws label onto quad (corners in the label's order: a mirrored quad
// keeps the label's top-left corner where the mirror put it).
QTransform transformOnto(const Label &label, const QPolygonF &quad)
{
    QTransform transform;
    const bool ok = QTransform::quadToQuad(labelCorners(label), quad, transform);
    Q_ASSERT(ok);
    Q_UNUSED(ok)
    return transform;
}

// Places the quads, at the origin as made, in the frame without overlap; shrinks them when
// they do not fit.
QVector<QPolygonF> arrange(QVector<QPolygonF> quads, const QSize &frameSize, QRandomGenerator &random)
{
    const QRectF area = QRectF(QPointF(0, 0), frameSize).adjusted(Border, Border, -Border, -Border);
    for (int attempt = 0;; ++attempt) {
        QVector<QPolygonF> placed;
        QVector<QRectF> taken;
        for (const QPolygonF &quad : quads) {
            const QRectF bounds = quad.boundingRect();
            // Larger than the frame: shrink this one to fit before looking for a place.
            const double fit = qMin(1.0, qMin(area.width() / bounds.width(), area.height() / bounds.height()));
            const QPolygonF fitted = scaled(quad, fit);
            const QRectF box = fitted.boundingRect();
            // The shifts that keep the quad inside the frame; whoever holds one symbol to a
            // camera aims at it, so a lone one is moved at most a little way off the centre.
            double left = area.left() - box.left(), right = area.right() - box.right();
            double top = area.top() - box.top(), bottom = area.bottom() - box.bottom();
            if (quads.size() == 1) {
                const QPointF aim = QRectF(QPointF(0, 0), frameSize).center() - box.center();
                left = qMax(left, aim.x() - AimReach * box.width());
                right = qMin(right, aim.x() + AimReach * box.width());
                top = qMax(top, aim.y() - AimReach * box.height());
                bottom = qMin(bottom, aim.y() + AimReach * box.height());
            }
            for (int tryAt = 0; tryAt < 100; ++tryAt) {
                const QPointF shift(uniform(random, left, qMax(left, right)),
                                    uniform(random, top, qMax(top, bottom)));
                const QRectF at = box.translated(shift);
                const QRectF spaced = at.adjusted(-Border, -Border, Border, Border);
                if (std::none_of(taken.cbegin(), taken.cend(),
                                 [&](const QRectF &r) { return r.intersects(spaced); })) {
                    placed.append(fitted.translated(shift));
                    taken.append(at);
                    break;
                }
            }
        }
        if (placed.size() == quads.size())
            return placed;
        Q_ASSERT(attempt < 50);
        for (QPolygonF &quad : quads)
            quad = scaled(quad, 0.9);
    }
}

// A held symbol's small movement from one frame to the next: a few pixels, a degree or so.
QTransform jitter(const QPolygonF &quad, QRandomGenerator &random)
{
    const QPointF centre = quad.boundingRect().center();
    QTransform transform;
    transform.translate(centre.x() + uniform(random, -3, 3), centre.y() + uniform(random, -3, 3));
    transform.rotate(uniform(random, -1.5, 1.5));
    const double scale = uniform(random, 0.98, 1.02);
    transform.scale(scale, scale);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

// Pixels ---------------------------------------------------------------------------------

// A desk or shelf behind the symbols: a smooth gradient and a few shapes with hard edges.
void paintBackground(QImage &frame, QRandomGenerator &random)
{
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF from(uniform(random, 0, frame.width()), uniform(random, 0, frame.height()));
    const QPointF to(uniform(random, 0, frame.width()), uniform(random, 0, frame.height()));
    QLinearGradient gradient(from, to);
    gradient.setColorAt(0, QColor::fromRgb(QRgb(0x010101 * random.bounded(70, 180))));
    gradient.setColorAt(1, QColor::fromRgb(QRgb(0x010101 * random.bounded(70, 180))));
    painter.fillRect(frame.rect(), gradient);
    painter.setPen(Qt::NoPen);
    const int shapes = int(random.bounded(4, 10));
    for (int i = 0; i < shapes; ++i) {
        painter.setBrush(QColor::fromRgb(QRgb(0x010101 * random.bounded(30, 230))));
        const QPointF centre(uniform(random, 0, frame.width()), uniform(random, 0, frame.height()));
        const QSizeF size(uniform(random, 20, frame.width() / 3.0), uniform(random, 20, frame.height() / 3.0));
        painter.save();
        painter.translate(centre);
        painter.rotate(uniform(random, 0, 180));
        const QRectF shape(QPointF(-size.width() / 2, -size.height() / 2), size);
        if (random.bounded(2))
            painter.drawEllipse(shape);
        else
            painter.drawRect(shape);
        painter.restore();
    }
}

void drawLabels(QImage &frame, const QVector<Placement> &placements)
{
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Placement &placement : placements) {
        painter.setTransform(placement.toFrame);
        painter.drawImage(QPointF(0, 0), placement.label.image);
    }
}

template<typename PixelMap>
void forEachPixel(QImage &frame, PixelMap map)
{
    for (int y = 0; y < frame.height(); ++y) {
        uchar *row = frame.scanLine(y);
        for (int x = 0; x < frame.width(); ++x)
            row[x] = uchar(qBound(0, int(std::lround(map(x, y, row[x]))), 255));
    }
}

// Light falling off along a random direction and towards the edges, from a random centre.
void unevenLight(QImage &frame, double severity, QRandomGenerator &random)
{
    const double angle = uniform(random, 0, 2 * Pi);
    const double dx = std::cos(angle), dy = std::sin(angle);
    const double w = frame.width(), h = frame.height();
    // The ramp runs from 0 to 1 across the frame in its direction.
    const double rampStart = std::min({0.0, dx * w, dy * h, dx * w + dy * h});
    const double rampLength = std::abs(dx) * w + std::abs(dy) * h;
    const QPointF centre(uniform(random, 0.3 * w, 0.7 * w), uniform(random, 0.3 * h, 0.7 * h));
    const double reach2 = (w * w + h * h) / 4;
    const double depth = 0.8 * severity;
    forEachPixel(frame, [&](int x, int y, uchar v) {
        const double ramp = (dx * x + dy * y - rampStart) / rampLength;
        const double ex = x - centre.x(), ey = y - centre.y();
        const double vignette = qMin(1.0, (ex * ex + ey * ey) / reach2);
        return v * (1 - depth * (0.6 * ramp + 0.4 * vignette));
    });
}

void lowContrast(QImage &frame, double severity, QRandomGenerator &random)
{
    const double contrast = 1 - 0.9 * severity;
    const double middle = uniform(random, 100, 160);
    uchar levels[256];
    for (int v = 0; v < 256; ++v)
        levels[v] = uchar(qBound(0, int(std::lround(middle + (v - middle) * contrast)), 255));
    for (int y = 0; y < frame.height(); ++y) {
        uchar *row = frame.scanLine(y);
        for (int x = 0; x < frame.width(); ++x)
            row[x] = levels[row[x]];
    }
}

// Separable Gaussian, edges repeated, over three sigmas on each side.
void gaussianBlur(QImage &frame, double sigma)
{
    const int radius = qMax(1, int(std::ceil(3 * sigma)));
    std::vector<float> kernel(size_t(2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[size_t(i + radius)] = float(std::exp(-0.5 * i * i / (sigma * sigma)));
    for (float &k : kernel)
        k /= sum;

    const int w = frame.width(), h = frame.height();
    std::vector<float> rows(size_t(w) * size_t(h));
    std::vector<float> line(size_t(w + 2 * radius));
    for (int y = 0; y < h; ++y) {
        const uchar *in = frame.constScanLine(y);
        for (int x = -radius; x < w + radius; ++x)
            line[size_t(x + radius)] = in[qBound(0, x, w - 1)];
        float *out = rows.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            float acc = 0;
            for (int k = 0; k <= 2 * radius; ++k)
                acc += kernel[size_t(k)] * line[size_t(x + k)];
            out[x] = acc;
        }
    }
    std::vector<float> column(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::fill(column.begin(), column.end(), 0.0f);
        for (int k = -radius; k <= radius; ++k) {
            const float *in = rows.data() + size_t(qBound(0, y + k, h - 1)) * size_t(w);
            const float weight = kernel[size_t(k + radius)];
            for (int x = 0; x < w; ++x)
                column[size_t(x)] += weight * in[x];
        }
        uchar *out = frame.scanLine(y);
        for (int x = 0; x < w; ++x)
            out[x] = uchar(qBound(0, int(column[size_t(x)] + 0.5f), 255));
    }
}

// The standard normal's quantiles at 65536 equally likely steps: a 16-bit random number picks
// a Gaussian sample, which is what makes the noise cheap enough for hundreds of frames a second.
const std::vector<float> &normalQuantiles()
{
    static const std::vector<float> table = [] {
        std::vector<float> quantiles(65536);
        for (size_t i = 0; i < 32768; ++i) {
            // Solves 0.5 erfc(-z / sqrt 2) = p for the lower half by bisection; the upper half
            // mirrors it.
            const double p = (double(i) + 0.5) / 65536;
            double low = -6, high = 0;
            for (int step = 0; step < 40; ++step) {
                const double mid = (low + high) / 2;
                (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? low : high) = mid;
            }
            quantiles[i] = float((low + high) / 2);
            quantiles[65535 - i] = -quantiles[i];
        }
        return quantiles;
    }();
    return table;
}

void sensorNoise(QImage &frame, double sigma, quint64 seed)
{
    const std::vector<float> &normal = normalQuantiles();
    quint64 state = seed;
    // splitmix64: four 16-bit samples per step.
    auto next = [&state] {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    quint64 bits = 0;
    int left = 0;
    for (int y = 0; y < frame.height(); ++y) {
        uchar *row = frame.scanLine(y);
        for (int x = 0; x < frame.width(); ++x) {
            if (left == 0) {
                bits = next();
                left = 4;
            }
            const float z = normal[bits & 0xFFFF];
            bits >>= 16;
            --left;
            row[x] = uchar(qBound(0, int(row[x] + float(sigma) * z + 0.5f), 255));
        }
    }
}

// Sensor noise every held frame has in addition, so that no two frames are alike.
constexpr double HeldNoise = 2.0;

QVector<Placement> placeSymbols(const Parameters &p)
{
    const int count = p.symbolCount <= 0    ? 0
        : p.condition == Condition::Several ? 2 + int(std::lround(2 * qBound(0.0, p.severity, 1.0)))
                                            : 1;
    QRandomGenerator layout = streamOf(p.seed, Layout);
    QRandomGenerator symbolRandom = streamOf(p.seed, Symbol);
    const QList<Symbology> &all = symbologies();
    const int first = all.indexOf(p.symbology);

    QVector<Placement> placements;
    QVector<QPolygonF> quads;
    for (int i = 0; i < count; ++i) {
        Placement placement;
        placement.symbology = all[(first + i) % all.size()];
        placement.content = randomContent(placement.symbology, symbolRandom);
        placement.label =
            makeLabel(placement.symbology, placement.content, p.condition == Condition::Inverted, symbolRandom);
        // A held symbol fills a part of the frame, whatever its modules: a wide one across
        // most of the width, a square one a third to a half of the height. Several symbols
        // share the frame, so each is smaller. The module sizes stay within what a camera
        // resolves and what a reader of one frame can be asked to read.
        const bool wide = isLinear(placement.symbology) || placement.symbology == Symbology::Pdf417;
        const bool several = count > 1;
        const QSizeF labelModules = QSizeF(placement.label.image.size()) / SourceModule;
        const double extent = wide
            ? uniform(layout, 0.5, 0.85) * p.size.width() / labelModules.width()
            : uniform(layout, 0.3, 0.5) * qMin(p.size.width(), p.size.height()) / labelModules.height();
        const double modulePixels = qBound(wide ? 1.8 : 3.0, several ? 0.7 * extent : extent, wide ? 4.0 : 10.0);
        double angle = 0;
        double shift = 0;
        switch (p.condition) {
        case Condition::Rotation:
            angle = 180 * p.severity * uniform(layout, -1, 1);
            break;
        case Condition::Perspective:
            shift = 0.3 * p.severity;
            break;
        case Condition::Several:
            angle = 10 * p.severity * uniform(layout, -1, 1);
            break;
        default:
            break;
        }
        quads.append(quadAtOrigin(placement.label, p.condition == Condition::Mirrored, modulePixels, angle,
                                  shift, layout));
        placements.append(placement);
    }
    quads = arrange(quads, p.size, layout);
    QRandomGenerator held = streamOf(p.seed, Jitter, p.frame);
    for (int i = 0; i < count; ++i) {
        placements[i].toFrame = transformOnto(placements[i].label, quads[i]);
        if (p.frame > 0)
            placements[i].toFrame *= jitter(quads[i], held);
    }
    return placements;
}

} // namespace

const QList<Symbology> &symbologies()
{
    static const QList<Symbology> all = {Symbology::QRCode, Symbology::Aztec,   Symbology::DataMatrix,
                                         Symbology::Pdf417, Symbology::Code128, Symbology::Ean13};
    return all;
}

const char *symbologyName(Symbology symbology)
{
    switch (symbology) {
    case Symbology::QRCode:
        return "QR Code";
    case Symbology::Aztec:
        return "Aztec";
    case Symbology::DataMatrix:
        return "Data Matrix";
    case Symbology::Pdf417:
        return "PDF417";
    case Symbology::Code128:
        return "Code 128";
    case Symbology::Ean13:
        return "EAN-13";
    }
    return "";
}

ZXing::BarcodeFormat readerFormat(Symbology symbology)
{
    switch (symbology) {
    case Symbology::QRCode:
        return ZXing::BarcodeFormat::QRCode;
    case Symbology::Aztec:
        return ZXing::BarcodeFormat::Aztec;
    case Symbology::DataMatrix:
        return ZXing::BarcodeFormat::DataMatrix;
    case Symbology::Pdf417:
        return ZXing::BarcodeFormat::PDF417;
    case Symbology::Code128:
        return ZXing::BarcodeFormat::Code128;
    case Symbology::Ean13:
        return ZXing::BarcodeFormat::EAN13;
    }
    return ZXing::BarcodeFormat::None;
}

const QList<Condition> &conditions()
{
    static const QList<Condition> all = {Condition::Plain,       Condition::Rotation, Condition::Perspective,
                                         Condition::Blur,        Condition::Noise,    Condition::UnevenLight,
                                         Condition::LowContrast, Condition::Inverted, Condition::Mirrored,
                                         Condition::Several};
    return all;
}

const char *conditionName(Condition condition)
{
    switch (condition) {
    case Condition::Plain:
        return "plain";
    case Condition::Rotation:
        return "rotation";
    case Condition::Perspective:
        return "perspective";
    case Condition::Blur:
        return "blur";
    case Condition::Noise:
        return "noise";
    case Condition::UnevenLight:
        return "uneven light";
    case Condition::LowContrast:
        return "low contrast";
    case Condition::Inverted:
        return "inverted";
    case Condition::Mirrored:
        return "mirrored";
    case Condition::Several:
        return "several";
    }
    return "";
}

QImage Scene::rgb() const
{
    return image.convertToFormat(QImage::Format_RGB32);
}

QVideoFrame Scene::videoFrame(Linvar::VideoPixelFormat pixelFormat) const
{
    return FrameBuilder::makeFrame(image, pixelFormat);
}

Scene make(const Parameters &p)
{
    Scene scene;
    scene.image = QImage(p.size, QImage::Format_Grayscale8);
    QRandomGenerator background = streamOf(p.seed, Background);
    paintBackground(scene.image, background);

    const QVector<Placement> placements = placeSymbols(p);
    drawLabels(scene.image, placements);
    for (const Placement &placement : placements) {
        const QRectF &m = placement.label.modules;
        const QPolygonF corners =
            placement.toFrame.map(QPolygonF({m.topLeft(), m.topRight(), m.bottomRight(), m.bottomLeft()}));
        scene.symbols.append(
            {placement.symbology, placement.content, {corners[0], corners[1], corners[2], corners[3]}});
    }

    // The scene's light, then the lens, then the sensor.
    const double severity = qBound(0.0, p.severity, 1.0);
    QRandomGenerator light = streamOf(p.seed, Light);
    if (p.condition == Condition::UnevenLight)
        unevenLight(scene.image, severity, light);
    if (p.condition == Condition::LowContrast)
        lowContrast(scene.image, severity, light);
    if (p.condition == Condition::Blur && severity > 0)
        gaussianBlur(scene.image, 3 * severity);
    const double conditionNoise = p.condition == Condition::Noise ? 40 * severity : 0;
    const double noise = std::hypot(conditionNoise, p.frame > 0 ? HeldNoise : 0);
    if (noise > 0) {
        QRandomGenerator sensor = streamOf(p.seed, Sensor, p.frame);
        sensorNoise(scene.image, noise, sensor.generate64());
    }
    return scene;
}

} // namespace CameraScene
