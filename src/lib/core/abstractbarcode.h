// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_ABSTRACTBARCODE_H
#define LINVAR_ABSTRACTBARCODE_H

#include "linvar_export.h"
#include "optionlimits.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace Linvar {

class AbstractBarcodePrivate;

/// Base of every generator: holds the content, the colours and a cached image with one pixel
/// per module, and scales that image by whole factors.
class LINVAR_EXPORT AbstractBarcode
{
public:
    /// How the symbol scales and which size hints apply.
    enum Dimensions : quint8 {
        DimensionsUnset = 0, ///< no size hints
        DimensionsOneD = 1,  ///< linear: both axes scale independently
        DimensionsTwoD = 2,  ///< matrix: both axes scale by the same factor
    };

    /// A generator without size hints (DimensionsUnset).
    AbstractBarcode();
    /// A generator whose symbol scales as dimension says.
    explicit AbstractBarcode(Dimensions dimension);
    virtual ~AbstractBarcode(); ///< Frees the cached image.

    /// The content set as text; empty when it was set as bytes.
    QString data() const;
    /// The content set as bytes; empty when it was set as text.
    QByteArray byteArrayData() const;
    /// Sets the content as text, replacing any bytes; the symbol is encoded anew.
    void setData(const QString &data);
    /// Sets the content as bytes, replacing any text; the symbol is encoded anew.
    void setData(const QByteArray &data);

    /// The colour of the dark modules and of the text; black by default.
    const QColor &foregroundColor() const;
    /// The colour of the light modules and the quiet zone; white by default. It may be
    /// translucent or transparent.
    const QColor &backgroundColor() const;
    /// Sets foregroundColor().
    void setForegroundColor(const QColor &color);
    /// Sets backgroundColor().
    void setBackgroundColor(const QColor &color);

    /// How the symbol scales, as the subclass set it.
    Dimensions dimensions() const;

    /// The largest whole-factor enlargement of the symbol that fits into size, or a null image.
    QImage toImage(const QSizeF &size);
    /// The size of the cache image in pixels, one a module (quiet zone included); 0 × 0 without
    /// a symbol.
    QSizeF trueMinimumSize() const;
    /// The smallest size worth drawing in pixels: four pixels a module for two-dimensional
    /// symbols; one a module across and at least 10 high for linear ones; (-1, -1) without a
    /// symbol or without size hints.
    QSizeF minimumSize() const;
    /// The size to draw at, in pixels, by the module factor (see setPreferredModuleFactor());
    /// linear symbols at least 50 high, their text (see showText) within that height, or below the
    /// bars when a bar height is set, and its width where the text reaches past the bars. A
    /// missing symbol counts as 0 × 0; (-1, -1) without size hints.
    QSizeF preferredSize(qreal devicePixelRatio) const;
    /// Accepted for source compatibility; no size depends on it.
    void setMinimumSize(const QSizeF &size);

    /// Why the content gave no symbol, in one sentence; empty while the symbol is valid, when
    /// there is no content, or when the generator gave no reason. With a valid symbol, why the
    /// last toImage(), toSvg() or paint() drew nothing when its size was NaN, infinite or beyond
    /// what an int or toImage()'s bound holds (a size merely too small gives no reason); cleared
    /// by the next call that is given a size it can draw at.
    QString errorString() const;

    /// Paints the symbol into target on any painter (an image, a printer, a PDF or SVG writer):
    /// every run of equal modules one exact rectangle in its colour, without antialiasing. A
    /// two-dimensional symbol is scaled by one factor, the largest that fits, and centred; a
    /// linear one fills target, each axis scaled apart, its text (see showText) taking a band at
    /// the bottom (at most half the height) and the bars narrowed where the text reaches past
    /// them. The background is filled first (nothing when transparent) and
    /// the other colours are laid over it. Sizes are the device's pixels. Nothing is painted
    /// without a symbol.
    void paint(QPainter *painter, const QRectF &target);
    /// The same drawing as an SVG document of size user units (as paint() would fill it; a
    /// two-dimensional document is as large as its symbol). One path per colour, fill-opacity
    /// for translucent ones, the background a rectangle unless transparent. An invalid size gives
    /// one unit a module for two-dimensional symbols and the preferred size of the bars (the text
    /// band added below) for linear ones. Empty without a symbol.
    QByteArray toSvg(const QSizeF &size = QSizeF());

    /// Human-readable text under the bars of every linear symbology, in toImage(), paint() and
    /// toSvg(); off by default. Code 39 shows its start and stop as '*', Codabar its start and
    /// stop characters, GS1 content its parenthesised form, and EAN-13, EAN-8, UPC-A and UPC-E
    /// their digits in the retail layout (in groups under the halves, the guard bars extended,
    /// digits sized from the module). The text is part of the layout: a band of its own under
    /// the bars, taken out of the size asked for (added below the bars where the size leaves no
    /// room), made smaller down to a legible minimum to fit the symbol, and where it still reaches
    /// past the symbol the output is wider. Symbologies without text (see supportsText()) refuse
    /// it: no symbol, and errorString() says why.
    bool showText() const;
    /// Sets showText().
    void setShowText(bool show);
    /// The text's font; by default the application's font family at 10 points. Point sizes count
    /// at 96 dots an inch for images and SVG, at the device's resolution in paint().
    QFont textFont() const;
    /// Sets textFont().
    void setTextFont(const QFont &font);

    /// Quiet zone in modules on each side (left and right for linear symbols), 0 to
    /// MaxQuietZone; -1, the default, keeps the symbology's own (10 for Code 39/93/128, 11 and
    /// 7 for EAN-13, 4 for QR Code, 2 for Data Matrix and PDF417, none for Aztec). Other values
    /// are ignored.
    int quietZone() const;
    /// Sets quietZone().
    void setQuietZone(int modules);
    /// Rows of the cache image of a linear symbol, 1 (the default) to MaxBarHeight; other values
    /// are ignored, and two-dimensional symbols are left as they are.
    int barHeight() const;
    /// Sets barHeight().
    void setBarHeight(int rows);
    /// GS1 mode: the content is GS1 element strings written as "(01)09501101530003(10)AB",
    /// checked against the known application identifiers and encoded after FNC1 in first
    /// position, with FNC1 after each variable-length field. Refused with a reason by
    /// symbologies that have no GS1 mode.
    bool isGs1() const;
    /// Sets isGs1(); off by default.
    void setGs1(bool gs1);

    /// Back to the default textFont(), as if none was set (retail digits sized from the module).
    void resetTextFont();
    /// Whether the symbology has human-readable text: every linear one.
    bool supportsText() const;
    /// The quiet-zone marks '<' and '>' of the retail layouts (EAN-13: '>' after the symbol;
    /// EAN-8, UPC-A and UPC-E both), drawn with the text; off by default.
    bool quietZoneMarks() const;
    /// Sets quietZoneMarks().
    void setQuietZoneMarks(bool marks);
    /// The size of toImage(), paint() or toSvg() output in which modules are moduleWidth wide and
    /// every row of the cache image rowHeight high, with the text band (when shown) below the bars
    /// and any room the text needs beside them; font points count at dpi dots an inch. An empty
    /// size without a symbol. Two-dimensional symbols use moduleWidth on both axes.
    QSizeF sizeForModule(qreal moduleWidth, qreal rowHeight, qreal dpi = 96) const;

    /// The size of the image toImage(size) gives, found without painting it: what a vector
    /// output drawn at the same size as the image needs. An empty size where toImage() gives a
    /// null image, with the same errorString().
    QSize imageSize(const QSizeF &size);

    static constexpr int MaxQuietZone = Limits::MaxQuietZone; ///< The largest quietZone(), in modules.
    static constexpr int MaxBarHeight = Limits::MaxBarHeight; ///< The largest barHeight(), in rows.

protected:
    /// Encodes the content into an image with one pixel per module (quiet zone included), or
    /// returns a null image when the content cannot be encoded. size is always (-1, -1).
    virtual QImage paintImage(const QSizeF &size) = 0;

    /// Called by paintImage before it returns a null image: the reason errorString() gives. The
    /// refusal is then final for this content, colours and settings: it is not painted again.
    void setErrorString(const QString &reason);
    /// Drops the cached image and a remembered failure, for settings of a subclass that change
    /// the symbol.
    void invalidate();
    /// Pixels a module (across, for linear symbols) that preferredSize() gives below a device
    /// pixel ratio of 2; from 2 on, half of it (at least 1). The default is 2 for linear and 4
    /// for two-dimensional symbols; a symbology whose modules are not square calls this in its
    /// constructor.
    void setPreferredModuleFactor(int factor);
    /// Pixels a cache pixel at minimumSize() of a two-dimensional symbol, 4 by default; for a
    /// symbology whose cache draws each module with several pixels (MaxiCode's hexagons).
    void setMinimumModuleFactor(int factor);
    /// The quiet zone paintImage draws, in pixels of the cache image (left, top, right, bottom),
    /// so that setQuietZone() can replace it; no margins by default.
    void setDefaultQuietZone(const QMargins &margins);
    /// Called by the constructor of a symbology that encodes GS1 content (FNC1 in first
    /// position); the others refuse GS1 mode.
    void setGs1Supported();

private:
    Q_DISABLE_COPY(AbstractBarcode)
    friend class AbstractBarcodePrivate;
    AbstractBarcodePrivate *const d;
};

} // namespace Linvar

#endif
