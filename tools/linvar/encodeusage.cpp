// SPDX-License-Identifier: BSD-3-Clause
#include "encodecommand.h"

#include "barcodeoptions.h"

using namespace Linvar;

// Ranges filled in from Limits are the same constants that EncodeOptions checks against, so the
// help follows when a limit changes. The rest is written out by hand and has to be kept in step:
// the option names of EncodeOptions::options(), the list of types, the default of 96 in
// Geometry::dpi, the least height of 50 in requestedGeometry(), and the four digits of
// out-0001.png, which numberedName() produces when the pattern has no placeholder.
QString encodeUsage()
{
    // Each single arg() fills the lowest number still left, so the calls below must follow the
    // numbers, not the places in the text: %15 and %16 stand above %3 yet are filled last. A new
    // limit takes %15 and moves the two file name patterns up by one, with its arg() before
    // theirs. The patterns go in through one call with two arguments, which does not search the
    // inserted text again; a later arg() would take the %04 of "%04d" for a marker. Qt reads up to
    // two digits after the percent sign, so %1 must not be followed directly by a literal digit.
    return QStringLiteral(
               "  linvar encode --type TYPE [--bytes] [--fg COLOR] [--bg COLOR] [--text]\n"
               "                [--size WxH | --scale N | --module WIDTH] [--dpi N]\n"
               "                [--format FORMAT] [symbol options] -o FILE CONTENT\n"
               "  linvar encode --type TYPE [options] --batch LIST -o FILE\n"
               "      Writes the symbol of CONTENT and prints its true minimum, minimum and\n"
               "      preferred sizes.\n"
               "      TYPE      qr, datamatrix, aztec, code39, code93, code128, pdf417, ean13, ean8,\n"
               "                upca, upce, itf, codabar, microqr, rmqr, maxicode, databar,\n"
               "                databarstacked, databarstackedomni, databarlimited, databarexpanded,\n"
               "                databarexpandedstacked, gs1composite, micropdf417, compactpdf417,\n"
               "                dotcode, hanxin, code16k, codablockf, code11, msiplessey, telepen,\n"
               "                telepennumeric, pharmacode, pharmacodetwotrack, hibccode128, hibccode39,\n"
               "                hibcdatamatrix, hibcqr, hibcpdf417, hibcmicropdf417, hibccodablockf,\n"
               "                hibcaztec, uspsimail, rm4scc, mailmark, auspost, kix, japanpost or\n"
               "                upus10; any case, with or without '-', '_' and spaces, and the\n"
               "                scanner's names (QRCode, EAN13, ...) and titles (EAN-13) too\n"
               "      --bytes   CONTENT is hexadecimal (\"48 65 6c\"), encoded as bytes\n"
               "      COLOR     a name (\"navy\") or #RRGGBB / #AARRGGBB; default black on white\n"
               "      --text    human-readable text under linear symbols, in a band of its own\n"
               "                (EAN/UPC: the digits in their groups); refused for matrix symbols\n"
               "      --font FAMILY[:SIZE]  the text's font, SIZE in points (EAN/UPC: the largest)\n"
               "      --marks   EAN/UPC: the quiet-zone marks < and > with the text\n"
               "      --size    the largest whole-factor enlargement that fits into WxH pixels,\n"
               "                the text band included\n"
               "      --scale   N pixels a module, %1 to %2 (linear symbols: N wide, at least 50\n"
               "                high; with --bar-height, N rows a bar-height row, the text below)\n"
               "      --module  the module width, 0.33mm or 13mil: SVG and PDF at that size\n"
               "                exactly, PNG and JPG in whole pixels at --dpi; the bar height is\n"
               "                the symbology's usual one unless --bar-height says otherwise\n"
               "      --dpi     the resolution of --module, and the one PNG files record and PDF\n"
               "                pages count pixels at; 96 by default\n"
               "      Without --size, --scale or --module the image has the preferred size.\n"
               "      FILE      .png, .jpg, .svg or .pdf (a page of the symbol's size at 96 pixels an\n"
               "                inch); - writes to standard output, PNG unless --format says svg\n"
               "      --format  png, jpg, svg or pdf, whatever FILE's extension\n"
               "      CONTENT   - reads it from standard input (one final line break dropped)\n"
               "      --batch   one CONTENT a line from the file LIST (- for standard input), empty\n"
               "                lines skipped; the n-th goes to FILE with n in place of %15 or %16,\n"
               "                or, without one, before the extension: out.png gives out-0001.png, ...\n"
               "      Symbol options (defaults: each symbology's own choice):\n"
               "      --quiet-zone N   N modules of quiet zone on each side (%3 to %4)\n"
               "      --bar-height N   linear symbols: N modules high (%5 to %6)\n"
               "      --standard-height  linear symbols: the bar height of the symbology's\n"
               "                       usual proportion (EAN/UPC 69 modules, ...)\n"
               "      --gs1            CONTENT is GS1, \"(01)09501101530003(10)AB\"; code128,\n"
               "                       datamatrix, aztec, and qr where libqrencode writes FNC1\n"
               "      --ecc LEVEL      qr: L, M, Q or H; pdf417: %7 to %8; aztec: %9 to %10 (percent)\n"
               "      --min-version N  qr: version %11 to %12 at least\n"
               "      --shape SHAPE    datamatrix: square, rectangular or auto\n"
               "      --layers N       aztec: %13 to %14 layers at least\n"
               "      --aztec-mode MODE  aztec: greedy (the default) or optimal, the shortest encoding\n")
        .arg(Limits::MinScale)
        .arg(Limits::MaxScale)
        .arg(Limits::MinQuietZone)
        .arg(Limits::MaxQuietZone)
        .arg(Limits::MinBarHeight)
        .arg(Limits::MaxBarHeight)
        .arg(Limits::MinPdf417Level)
        .arg(Limits::MaxPdf417Level)
        .arg(Limits::MinAztecCorrection)
        .arg(Limits::MaxAztecCorrection)
        .arg(Limits::MinQrVersion)
        .arg(Limits::MaxQrVersion)
        .arg(Limits::MinAztecLayers)
        .arg(Limits::MaxAztecLayers)
        // Last: the file name patterns look like placeholders themselves.
        .arg(QStringLiteral("%d"), QStringLiteral("%04d"));
}
