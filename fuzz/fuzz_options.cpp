// SPDX-License-Identifier: BSD-3-Clause
// Bytes in as a sequence of option setters and drawing requests on one generator: the first
// byte picks the symbology, then each step is an operation byte and eight bytes of argument
// (an integer, or a double that may be NaN, infinite or huge, or a colour, or a font family of
// the raw bytes). After every step the generator keeps its promises: a null image or one within
// the request, an SVG that is empty or well-formed XML, sizes without NaN.

#include "abstractbarcode.h"
#include "barcodefactory.h"
#include "fuzzcheck.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QXmlStreamReader>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace Linvar;

namespace {

constexpr size_t StepBytes = 9;

double doubleOf(const uint8_t *bytes)
{
    double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

int intOf(const uint8_t *bytes)
{
    int value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

bool wellFormed(const QByteArray &svg)
{
    QXmlStreamReader xml(svg);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

void checkImage(AbstractBarcode &barcode, const QSizeF &request)
{
    const QImage image = barcode.toImage(request);
    if (image.isNull())
        return;
    FUZZ_CHECK(image.width() <= request.width() && image.height() <= request.height());
    FUZZ_CHECK(qint64(image.width()) * image.height() <= (qint64(1) << 28));
}

} // namespace

// fontconfig keeps its caches to the end of the process, which LeakSanitizer would report.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Text needs fonts, which need a GUI application; offscreen, it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv); // it lives as long as the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 64 * StepBytes)
        return 0;
    const std::unique_ptr<AbstractBarcode> barcode(createBarcode(BarcodeType(1 + data[0] % 13)));
    FUZZ_CHECK(barcode);
    barcode->setData(QStringLiteral("Options 123"));
    for (size_t at = 1; at + StepBytes <= size; at += StepBytes) {
        const uint8_t op = data[at];
        const uint8_t *arg = data + at + 1;
        const double value = doubleOf(arg);
        switch (op % 12) {
        case 0:
            barcode->setQuietZone(intOf(arg));
            break;
        case 1:
            barcode->setBarHeight(intOf(arg));
            break;
        case 2:
            barcode->setGs1(arg[0] & 1);
            break;
        case 3:
            barcode->setShowText(arg[0] & 1);
            break;
        case 4: {
            QFont font;
            font.setFamily(QString::fromLatin1(reinterpret_cast<const char *>(arg), 8));
            font.setPointSizeF(arg[0] % 2 ? std::fabs(value) : 10);
            barcode->setTextFont(font);
            break;
        }
        case 5:
            barcode->setForegroundColor(QColor::fromRgba(uint(intOf(arg))));
            break;
        case 6:
            barcode->setBackgroundColor(QColor::fromRgba(uint(intOf(arg + 4))));
            break;
        case 7:
            barcode->setData(QString::fromUtf8(reinterpret_cast<const char *>(arg), 8));
            break;
        case 8:
            checkImage(*barcode, QSizeF(value, doubleOf(data + at)));
            break;
        case 9: {
            const QByteArray svg = barcode->toSvg(QSizeF(value, value / 3));
            FUZZ_CHECK(svg.isEmpty() || wellFormed(svg));
            break;
        }
        case 10: {
            QImage canvas(32, 32, QImage::Format_ARGB32);
            QPainter painter(&canvas);
            barcode->paint(&painter, QRectF(value, -value, value, 7));
            break;
        }
        case 11:
            checkImage(*barcode, QSizeF(std::fabs(value), std::fabs(value)));
            break;
        }
        const QSizeF preferred = barcode->preferredSize(1.0);
        FUZZ_CHECK(!std::isnan(preferred.width()) && !std::isnan(preferred.height()));
    }
    return 0;
}
