// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_ABSTRACTBARCODE_P_H
#define LINVAR_ABSTRACTBARCODE_P_H

#include "abstractbarcode.h"
#include "humanreadable_p.h"
#include "symbolpainter_p.h"

#include <QByteArray>
#include <QString>

namespace Linvar {

class AbstractBarcodePrivate
{
public:
    explicit AbstractBarcodePrivate(AbstractBarcode *owner, AbstractBarcode::Dimensions dimension);

    // Paints the cache when it is empty and there is content. A refusal that gave its reason is
    // remembered until the content, a colour or a setting changes, so that size queries after it
    // do not encode again; a failure without a reason is retried on the next request.
    void recompute();
    void invalidate();
    // Empties m_text.
    void clearText();

    // The cache's modules as merged rectangles, made on first use after each painting: paint()
    // and toSvg() are mostly called again for the same symbol.
    const SymbolPainter::Runs &runs();

    // How toImage(size) enlarges the cache, found without painting: whole factors across and
    // down (module rows for text layouts), the text's layout when it is shown, and the image's
    // size, empty when it makes none (m_drawError then says why, where toImage() gives a reason).
    struct Enlargement {
        int sx = 0;
        int sy = 0;
        SymbolPainter::Layout layout;
        QSize size;
    };
    Enlargement enlargementFor(const QSizeF &size);

    // For generators of this library, which describe their text while painting the cache.
    static AbstractBarcodePrivate *get(AbstractBarcode *barcode) { return barcode->d; }

    // What a generator paints around its modules: the quiet zone in pixels on each side (its
    // default, or quietZone() modules; none above and below a linear symbol) and the pixel rows
    // each row of modules takes (barHeight() for a linear symbol, else 1).
    struct Frame {
        QMargins quietZone;
        int rows = 1;
    };
    // The frame of the next painting. A generator that asks paints its cache in it; the cache
    // of one that does not (a subclass outside this library) is framed after it is painted.
    Frame frame();
    static Frame frame(AbstractBarcode *barcode) { return barcode->d->frame(); }
    // The same, without taking it on.
    Frame frameAsked() const;

    // The content as set: the text, or the bytes when m_dataIsBytes. Two plain members rather
    // than a QVariant, whose assignment and type tests cost more than a small symbol's painting.
    QString m_dataText;
    QByteArray m_dataBytes;
    bool m_dataIsBytes = false;
    // The length of the content, whichever it is.
    int dataSize() const { return int(m_dataIsBytes ? m_dataBytes.size() : m_dataText.size()); }
    QImage m_cache;  // one pixel per module; null when stale or when painting failed
    QString m_error; // why the last painting failed
    // Why the last toImage(), toSvg() or paint() drew nothing although there is a symbol (a
    // size of NaN, infinity or beyond an int); cleared by the next call that draws.
    QString m_drawError;
    bool m_failed = false;
    QColor m_foreground = Qt::black;
    QColor m_background = Qt::white;
    // The colours as painted, kept with them: QColor::rgba() is an out-of-line call.
    QRgb m_foregroundRgba = 0xff000000u;
    QRgb m_backgroundRgba = 0xffffffffu;
    const AbstractBarcode::Dimensions m_dimension;
    int m_preferredModuleFactor;   // pixels a module below device pixel ratio 2, 1 or more
    int m_minimumModuleFactor = 4; // cache pixels a cache pixel at minimumSize() of a 2D symbol
    QMargins m_defaultQuietZone;   // pixels of quiet paintImage draws on each side
    int m_quietZone = -1;          // modules on each side, -1 for the default
    int m_barHeight = 1;           // rows of a linear symbol
    bool m_gs1 = false;
    bool m_gs1Supported = false;
    AbstractBarcode *const q;
    HumanReadableText m_text; // set by paintImage with the cache; empty for symbols without text
    bool m_showText = false;
    QFont m_font; // the text's font when set; see AbstractBarcode::textFont()
    bool m_fontSet = false;
    SymbolPainter::Runs m_runs; // of m_cache when m_runsValid
    bool m_runsValid = false;
    bool m_quietZoneMarks = false;
    bool m_framed = false; // the last paintImage() asked for frame() and painted in it

    // The font the text is drawn in on a device of dpi dots an inch, in pixels. Retail digits
    // are sized from the module, in OCR-B (a monospaced face where it is missing) unless a font
    // was set; *maxPixels is then that font's size as the largest they take (0 for none).
    QFont fontFor(qreal dpi, qreal *maxPixels) const;
    // The text when it is shown, else nullptr.
    const HumanReadableText *shownText() const;
};

} // namespace Linvar

#endif
