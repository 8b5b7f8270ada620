// SPDX-License-Identifier: BSD-3-Clause
// Linvar's symbols, made through its own zxing-cpp, read by the application's zxing-cpp 1.4 in
// the same process: neither copy may take the place of the other's symbols.
#include <Linvar/abstractbarcode.h>
#include <Linvar/barcodefactory.h>
#include <LinvarScanner/videoscanner.h>

#include <QCoreApplication>
#include <QImage>

#include <ReadBarcode.h>

#include <cstdio>
#include <memory>

namespace {

// Draws content with Linvar and reads the picture with the application's own ZXing, so a symbol
// resolved to the wrong copy would show as a failed read.
bool readsBack(Linvar::BarcodeType type, ZXing::BarcodeFormat format, const QString &content)
{
    std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(type));
    barcode->setData(content);
    const QSizeF minimum = barcode->trueMinimumSize();
    // Three pixels to the module; a symbol one module high would be 3 pixels tall and becomes 60.
    // Grayscale8 has one byte per pixel, as Lum expects.
    const QImage image =
        barcode->toImage(QSizeF(minimum.width() * 3, qMax(minimum.height() * 3, 60.0))).convertToFormat(QImage::Format_Grayscale8);
    // The view only points into image, which must outlive the call; the row stride is passed
    // because QImage pads its rows.
    const ZXing::Result found =
        ZXing::ReadBarcode(ZXing::ImageView(image.constBits(), image.width(), image.height(),
                                            ZXing::ImageFormat::Lum, int(image.bytesPerLine())),
                           ZXing::DecodeHints().setFormats(format));
    const QString text = QString::fromStdString(found.text());
    std::printf("coexist: %s read back by zxing-cpp 1.4 as \"%s\"\n", qPrintable(content), qPrintable(text));
    // A prefix is enough because EAN-13 reads back with its check digit: 590123412345 returns as
    // 5901234123457.
    return found.isValid() && text.startsWith(content);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Linvar::VideoScanner scanner;
    scanner.setFormats(Linvar::Format::QRCode);
    // The first failure skips the remaining formats.
    const bool ok = readsBack(Linvar::TypeEan13, ZXing::BarcodeFormat::EAN13, QStringLiteral("590123412345"))
        && readsBack(Linvar::TypePdf417, ZXing::BarcodeFormat::PDF417, QStringLiteral("Linvar beside 1.4"))
        && readsBack(Linvar::TypeQRCode, ZXing::BarcodeFormat::QRCode, QStringLiteral("QR beside 1.4"));
    return ok ? 0 : 1;
}
