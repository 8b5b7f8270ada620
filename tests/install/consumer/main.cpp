// SPDX-License-Identifier: BSD-3-Clause
// A program as a user of the installed libraries writes it.
#include <Linvar/barcodefactory.h>
#include <Linvar/code39barcode.h>
#include <Linvar/linvarversion.h>
#ifdef WITH_SCANNER
#include <LinvarScanner/videoscanner.h>
#endif

#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The factory's object is owned here, and a null result ends the program with 1 before setData
    // would dereference it.
    std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::TypeCode39));
    if (!barcode)
        return 1;
    barcode->setData(QStringLiteral("A"));
    // "A" in Code 39 is 58 modules wide with its quiet zones, so 116 gives two pixels to the
    // module.
    const QImage image = barcode->toImage(QSizeF(116, 50));
    if (image.size() != QSize(116, 50)) {
        std::fprintf(stderr, "unexpected image size %dx%d\n", image.width(), image.height());
        return 1;
    }
    std::printf("consumer: Linvar %s, Code 39 image %dx%d\n", LINVAR_VERSION, image.width(), image.height());
#ifdef WITH_SCANNER
    // Before a frame has arrived the scanner must report the format just set and hold no result
    // content.
    Linvar::VideoScanner scanner;
    scanner.setFormats(Linvar::Format::QRCode);
    if (scanner.formats() != Linvar::Format::BarcodeFormats(Linvar::Format::QRCode) || scanner.result().hasContent())
        return 1;
    std::printf("consumer: scanner ready\n");
#endif
    return 0;
}
