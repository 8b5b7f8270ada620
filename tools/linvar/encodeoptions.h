// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_ENCODEOPTIONS_H
#define LINVAR_TOOL_ENCODEOPTIONS_H

#include "barcodefactory.h"
#include "barcodeoptions.h"
#include "encodeoutput.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

class QColor;
class QCommandLineParser;

// encode's own options (the libzint symbologies' are ZintOptions'): what the parser takes, and
// each value checked against its range.
namespace EncodeOptions {

QList<QCommandLineOption> options();

// The options of the command line, each checked against its range; an error message or an
// empty string.
QString parse(const QCommandLineParser &parser, Linvar::BarcodeOptions *options);

// --ecc as the type takes it: QR Code's letter as its level, the others' numbers in their range.
// Types without error correction are left to BarcodeOptions::applyTo(), which names the option.
QString checkErrorCorrection(Linvar::BarcodeType type, const QCommandLineParser &parser,
                             Linvar::BarcodeOptions *options);

// The command-line flag of an option that BarcodeOptions::applyTo() found no use for.
QString flagOf(Linvar::BarcodeOptions::Option option);

// The geometry from --size, --scale, --module and --dpi, or the preferred size.
EncodeOutput::Geometry requestedGeometry(Linvar::AbstractBarcode &barcode, const QCommandLineParser &parser,
                                         QString *error);

bool parseColor(const QString &text, QColor *color);

// A transparent colour as transparent white: a viewer that drops the alpha channel, or a reader
// that ignores it (the tool's own scan included), then still sees light modules.
QColor backgroundFor(const QColor &color);

} // namespace EncodeOptions

#endif
