// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_ZINTUTIL_P_H
#define LINVAR_ZINTUTIL_P_H

#include "barcodefactory.h"
#include "linvar_export.h"

#include <QByteArray>
#include <QImage>
#include <QMargins>
#include <QPointF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace Linvar {

// The one place that calls libzint. Without libzint (LINVAR_HAVE_ZINT unset) every request is
// refused with the reason.
namespace ZintUtil {

// What to encode, in libzint's terms but without its types.
struct Request {
    BarcodeType type = TypeNone;
    QByteArray data;    // UTF-8 text, bytes, or GS1 element strings with parentheses
    bool text = true;   // data is UTF-8 text (else bytes)
    bool gs1 = false;   // data is GS1 element strings "(01)..."
    QByteArray primary; // MaxiCode's structured carrier message; the composite's linear part
    int option1 = -1;   // libzint's option_1, -1 for its default
    int option2 = 0;    // option_2, 0 for its default
    bool humanReadable = false;
    bool takeText = true; // copy the human-readable text into Symbol::text (when humanReadable)
};

// A hexagon or ring of MaxiCode, in modules from the symbol's top-left corner.
struct Hexagon {
    QPointF centre;
    qreal diameter; // corner to corner
};
struct Ring {
    QPointF centre;
    qreal diameter; // of the ring's middle line
    qreal width;
};

// What libzint made: the rows of modules and how high each is, or the reason it refused.
struct Symbol {
    QString error;             // libzint's reason without its number; empty when made
    int columns = 0;           // modules a row
    int rows = 0;              // libzint's rows, and the binding bars and separators among them
    QByteArray modules;        // rows × columns, row by row: 1 for a dark module, 0 for a light one
    QVector<int> heights;      // each row's height in whole modules, at least 1 (bars 1)
    QString text;              // the human-readable text, when asked for and there is one
    QVector<Hexagon> hexagons; // MaxiCode only: its modules
    QVector<Ring> rings;       // MaxiCode only: the finder
    QSizeF size;               // MaxiCode only: the symbol's size in modules
};

// True when this build has libzint.
bool isAvailable();
// libzint's version ("2.11.1"); empty without it.
QString version();
// Encodes request; a type libzint does not make is refused. Each thread reuses one libzint
// symbol, so that a small symbol does not pay for allocating and clearing libzint's 30 KB.
LINVAR_AUTOTEST_EXPORT Symbol encode(const Request &request);
// Encodes request straight into the cache image, without the copies encode() makes: one pixel a
// module in dark and light, each row as many pixels high as Symbol::heights gives (one row in
// all when oneRow is set, for linear symbols, that row barRows pixels high), with quietZone
// pixels of light on its sides. A refusal gives a null image and the reason in symbol->error;
// symbol->columns, rows and text are set as encode() sets them, the other members are left empty.
QImage paint(const Request &request, QRgb dark, QRgb light, const QMargins &quietZone, bool oneRow,
             Symbol *symbol, int barRows = 1);

} // namespace ZintUtil
} // namespace Linvar

#endif
