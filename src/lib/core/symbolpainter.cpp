// SPDX-License-Identifier: BSD-3-Clause
#include "symbolpainter_p.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Linvar {
namespace SymbolPainter {

namespace {

// One horizontal stretch of equal pixels, columns from up to but not including to. The rectangle
// is kept as an index, not a pointer, because the rects vectors may reallocate while scan appends
// to them.
struct Run {
    int from;
    int to;
    int colour; // index into Runs::colours
    int rect;   // index into that colour's rects
};

// The colour index of value, added on first sight.
int colourIndex(Runs *runs, QRgb value)
{
    // A linear search gives small indices in order of first appearance, and paint and svg draw the
    // colours in that same order. Adding a colour can reallocate colours, so scan takes its
    // reference to a rects vector only after this call.
    for (size_t i = 0; i < runs->colours.size(); ++i) {
        if (runs->colours[i].colour == value)
            return int(i);
    }
    runs->colours.push_back(Runs::Colour{value, {}});
    return int(runs->colours.size() - 1);
}

// Splits each row into runs of one colour and joins a run to the rectangle above it when columns
// and colour are identical. Columns 0 to 2 dark in rows 0 and 1 give one 3 by 2 rectangle; if row
// 1 were dark only in columns 0 and 1, it would start a second one. Pixels are compared as raw
// 32-bit words, so modules must have a depth of 32. sawBackground reports whether any pixel had
// the background's value.
Runs scan(const QImage &modules, QRgb background, bool *sawBackground)
{
    Runs runs;
    runs.background = background;
    *sawBackground = false;
    const int width = modules.width();
    const int height = modules.height();
    std::vector<Run> above;
    std::vector<Run> row;
    above.reserve(size_t(width));
    row.reserve(size_t(width));
    // Remembers the last colour looked up, so that a two-colour symbol searches the colour list
    // once and not for each run. The index -1 means that no lookup has been made yet.
    QRgb lastValue = background;
    int lastColour = -1;
    for (int y = 0; y < height; ++y) {
        const auto *pixel = reinterpret_cast<const QRgb *>(modules.constScanLine(y));
        row.clear();
        size_t match = 0; // runs of the row above are sorted by column, as are this row's
        for (int x = 0; x < width;) {
            const QRgb value = pixel[x];
            int end = x + 1;
            while (end < width && pixel[end] == value)
                ++end;
            if (value == background) {
                *sawBackground = true;
            } else {
                if (lastColour < 0 || value != lastValue) {
                    lastColour = colourIndex(&runs, value);
                    lastValue = value;
                }
                const int colour = lastColour;
                // match only moves forward within a row, since both rows are sorted by column.
                // That keeps the comparison linear in the number of runs.
                while (match < above.size() && above[match].from < x)
                    ++match;
                std::vector<QRect> &rects = runs.colours[size_t(colour)].rects;
                if (match < above.size() && above[match].from == x && above[match].to == end
                    && above[match].colour == colour) {
                    QRect &rect = rects[size_t(above[match].rect)];
                    // QRect's bottom is inclusive, so y itself becomes the last row covered. The
                    // copied Run keeps pointing at the same rectangle for the next row to extend.
                    rect.setBottom(y);
                    row.push_back(above[match]);
                } else {
                    rects.push_back(QRect(x, y, end - x, 1));
                    row.push_back({x, end, colour, int(rects.size() - 1)});
                }
            }
            x = end;
        }
        // Only the row directly above can be continued: a row without the run ends its rectangle.
        // Swapping keeps the capacity of both vectors, and row is cleared at the top of the loop.
        std::swap(above, row);
    }
    return runs;
}

// A number for SVG: at most four decimals, no trailing zeros.
QByteArray number(qreal value)
{
    // 2.5 becomes 2.5000 and then 2.5; 100 becomes 100.0000, and the stripping stops at the point,
    // so the zeros of the whole part stay. A tiny negative value rounds to -0.0000, is stripped to
    // -0 and comes out as 0.
    QByteArray text = QByteArray::number(value, 'f', 4);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text == "-0" ? QByteArray("0") : text;
}

// Longest subpath of one rectangle: a letter and an int for each of its six parts.
constexpr int MaxRectBytes = 6 * 12;

// value in decimal at out; the end of what was written.
char *writeInt(char *out, int value)
{
    // Most numbers of a path are a digit or two.
    if (value >= 0 && value < 10) {
        *out = char('0' + value);
        return out + 1;
    }
    // Negating as unsigned also works for the lowest int, whose positive counterpart does not fit
    // an int. Its ten digits are the most the buffer below has to hold.
    unsigned magnitude = unsigned(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0u - magnitude;
    }
    char digits[10];
    int count = 0;
    // Digits come out lowest first and are copied back in reverse: 42 is stored as 2, 4 and
    // written as 42. No terminating zero is written; the caller works from the returned end.
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (count)
        *out++ = digits[--count];
    return out;
}

// The colour goes out as six hex digits, padded on the left so that pure blue is 0000ff and not
// ff. Alpha does not fit that notation and becomes a separate opacity attribute, left out for
// opaque colours; alpha 128 gives 0.502.
QByteArray colourAttributes(const char *attribute, QRgb colour)
{
    QByteArray out = ' ' + QByteArray(attribute) + "=\"#"
        + QByteArray::number(colour & 0xffffff, 16).rightJustified(6, '0') + '"';
    if (qAlpha(colour) < 255)
        out += ' ' + QByteArray(attribute) + "-opacity=\"" + number(qAlpha(colour) / 255.0) + '"';
    return out;
}

// text as XML character data or an attribute value: markup escaped, white space other than the
// space as character references (an attribute would fold it), and what XML 1.0 cannot hold at
// all (control characters, lone surrogates, U+FFFE) as U+FFFD, so that the document stays
// well-formed whatever a content or a font family holds.
QByteArray escaped(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        // A valid surrogate pair is one character and passes whole, the extra increment skipping
        // its second half. This test has to come first, because the later one replaces any
        // surrogate that reaches it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean += c;
            clean += text.at(++i);
        } else if (u == '\t' || u == '\n' || u == '\r') {
            // The ampersand written here is not escaped again, since the loop reads text and
            // appends to clean. A tab becomes &#9;.
            clean += QStringLiteral("&#%1;").arg(u);
        } else if (u < 0x20 || c.isSurrogate() || u == 0xfffe || u == 0xffff) {
            clean += QChar(QChar::ReplacementCharacter);
        } else if (u == '&') {
            clean += QLatin1String("&amp;");
        } else if (u == '<') {
            clean += QLatin1String("&lt;");
        } else if (u == '>') {
            clean += QLatin1String("&gt;");
        } else if (u == '"') {
            clean += QLatin1String("&quot;");
        } else {
            clean += c;
        }
    }
    return clean.toUtf8();
}

// The guard bars' extension into the text band, as rectangles in module columns.
std::vector<QRect> guardBars(const Runs::Colour &colour, const HumanReadableText &text)
{
    // Only the columns count, and a bar must lie wholly inside a guard range; right() is
    // inclusive, hence the strict comparison with the exclusive end. In an EAN-13 starting at
    // column 0, the centre guard 45 to 50 picks the bars at columns 46 and 48.
    std::vector<QRect> bars;
    for (const QRect &rect : colour.rects) {
        for (const auto &guard : text.guards) {
            if (rect.left() >= guard.first && rect.right() < guard.second)
                bars.push_back(rect);
        }
    }
    return bars;
}

// Both sides must agree: a layout made without text has no band to draw in, and without the text
// there is nothing to put there. When this is false, the guard bars are not lengthened either.
bool hasText(const Layout &layout, const HumanReadableText *text)
{
    return text && !text->isEmpty() && !layout.text.isEmpty();
}

} // namespace

// Turns the module image into rectangles grouped by colour, leaving out the background, which
// paint and svg lay down as one fill. Other depths are converted first because scan reads whole
// 32-bit pixels.
Runs mergedRuns(const QImage &modules, QRgb background)
{
    const QImage image = modules.depth() == 32 ? modules : modules.convertToFormat(QImage::Format_ARGB32);
    bool sawBackground = false;
    Runs runs = scan(image, background, &sawBackground);
    // If no pixel has the expected background, the top-left pixel's value is taken for it and the
    // image is scanned again. The value is read raw from the scan line, as scan compares raw
    // values. A null image skips this and yields no rectangles.
    if (!sawBackground && !image.isNull() && image.pixel(0, 0) != background)
        runs = scan(image, reinterpret_cast<const QRgb *>(image.constScanLine(0))[0], &sawBackground);
    return runs;
}

// A font set in points reports no positive pixel size, so it is converted: 10 points at 96 dpi are
// 13.33 and round to 13. The result is at least 1, as QFont does not accept a pixel size of zero.
// A font already in pixels is returned unchanged.
QFont fontInPixels(const QFont &font, qreal dpi)
{
    QFont out = font;
    if (font.pixelSize() <= 0)
        out.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * dpi / 72))));
    return out;
}

// The font's own style hint decides first. Without a telling hint, the font that Qt actually
// resolves is asked whether its pitch is fixed.
QByteArray genericFamily(const QFont &font)
{
    switch (font.styleHint()) {
    case QFont::Monospace:
    case QFont::TypeWriter:
        return QByteArrayLiteral("monospace");
    case QFont::Serif:
        return QByteArrayLiteral("serif");
    default:
        break;
    }
    return QFontInfo(font).fixedPitch() ? QByteArrayLiteral("monospace") : QByteArrayLiteral("sans-serif");
}

// Chooses one font size for all groups and places their boxes relative to the symbol's left edge,
// with the band's top at 0. left and right tell how far the boxes reach past the symbol's ends. A
// maxBand of 0 means no height limit. maxPixels caps only text sized from the module, not text in
// the caller's font size.
TextFit fitText(const HumanReadableText &text, const QFont &font, qreal maxPixels, qreal moduleWidth,
                int columns, qreal maxBand)
{
    TextFit fit;
    fit.font = font;
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : 13;
    if (text.fontModules > 0) {
        // With fontModules 9 and modules 2 pixels wide, the size starts at 18. MinTextPixels wins
        // over both the module size and the cap.
        pixels = std::max(MinTextPixels, int(std::floor(text.fontModules * moduleWidth)));
        if (maxPixels > 0)
            pixels = std::min(pixels, std::max(MinTextPixels, int(maxPixels)));
    }
    // Smaller until every group fits its columns and the band its room; a few steps, each
    // scaled to what is too wide.
    for (int step = 0; step < 8; ++step) {
        fit.font.setPixelSize(pixels);
        const QFontMetricsF metrics(fit.font);
        qreal worst = 1;
        for (const HumanReadableText::Group &group : text.groups) {
            // A group with no columns has no room to measure against and is passed over; otherwise
            // it would push the ratio to zero or below.
            const qreal room = (group.to - group.from) * moduleWidth;
            const qreal width = metrics.horizontalAdvance(group.text);
            if (width > room && room > 0)
                worst = std::min(worst, room / width);
        }
        if (maxBand > 0 && metrics.height() > maxBand)
            worst = std::min(worst, maxBand / metrics.height());
        if (worst >= 1 || pixels <= MinTextPixels)
            break;
        // A 100-pixel text in 60 pixels of room has ratio 0.6, so size 20 drops to 12. Taking at
        // least one pixel off guarantees progress, and the loop ends early once everything fits or
        // the smallest size is reached.
        pixels = std::max(MinTextPixels, std::min(pixels - 1, int(std::floor(pixels * worst))));
    }
    // The last step may have lowered pixels after the font was set, so the font is set again and
    // measured anew; QFontMetricsF does not follow later changes to a font.
    fit.font.setPixelSize(pixels);
    const QFontMetricsF metrics(fit.font);
    fit.band = std::ceil(metrics.height());
    const qreal symbolWidth = columns * moduleWidth;
    for (const HumanReadableText::Group &group : text.groups) {
        const qreal room = (group.to - group.from) * moduleWidth;
        // Never clipped: a text still too wide at the smallest size gets a box its own width.
        const qreal width = std::max(room, std::ceil(metrics.horizontalAdvance(group.text)) + 2);
        const qreal centre = (group.from + group.to) / 2.0 * moduleWidth;
        const QRectF box(centre - width / 2, 0, width, fit.band);
        // A digit over columns -8 to -1 with 2-pixel modules has its box from -16 to -2, so left
        // becomes 16. The layouts use this to make room beside the bars.
        fit.left = std::max(fit.left, -box.left());
        fit.right = std::max(fit.right, box.right() - symbolWidth);
        fit.boxes.append(box);
    }
    return fit;
}

namespace {

// Moves the boxes from symbol-relative to layout coordinates, so layout->symbol must already be in
// its final position. Guard bars reach halfway down the band, rounded to whole pixels.
void placeText(Layout *layout, const TextFit &fit, qreal top)
{
    layout->font = fit.font;
    layout->guardLength = std::round(fit.band / 2);
    layout->boxes.clear();
    for (const QRectF &box : fit.boxes)
        layout->boxes.append(box.translated(layout->symbol.left(), top));
}

} // namespace

// Fits a symbol into a given rectangle, where layoutAt lets the size follow from the module. An
// empty symbol or target returns before any geometry is set, and paint draws nothing for an empty
// symbol rectangle.
Layout layoutFor(const QSize &modules, bool twoDimensional, const QRectF &target, const QFont &font,
                 qreal maxPixels, const HumanReadableText *text)
{
    Layout layout;
    layout.modules = modules;
    layout.font = font;
    if (modules.isEmpty() || target.isEmpty())
        return layout;
    if (twoDimensional) {
        // Both axes share the smaller scale so that modules stay square: 25 by 25 modules in a 100
        // by 50 target get scale 2 and a 50 by 50 square, centred. Text is not laid out for these
        // symbols.
        const qreal scale = std::min(target.width() / modules.width(), target.height() / modules.height());
        const QSizeF size(scale * modules.width(), scale * modules.height());
        layout.symbol = QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
        return layout;
    }
    layout.symbol = target;
    if (!text || text->isEmpty())
        return layout;
    // The bars keep at least half the height; the text shrinks into the rest.
    const qreal maxBand = target.height() / 2;
    qreal moduleWidth = target.width() / modules.width();
    TextFit fit = fitText(*text, font, maxPixels, moduleWidth, modules.width(), maxBand);
    // The width that symbol and overhanging text need together at a given module width. The fit is
    // passed out as well, because the font size and the overhang both depend on that width.
    const auto total = [&](qreal width, TextFit *out) {
        *out = fitText(*text, font, maxPixels, width, modules.width(), maxBand);
        return out->left + out->right + width * modules.width();
    };
    if (fit.left + fit.right > 0) {
        // Text past the symbol's ends: the widest modules whose symbol and text fit the width,
        // by bisection, since retail digits shrink with the module. Text that cannot fit at
        // any width leaves the symbol a quarter of its width, and overflows.
        qreal fits = moduleWidth / 4;
        qreal over = moduleWidth;
        // fits holds the widest module found to fit, starting from the untested quarter, and over
        // one that is too wide; 24 halvings bring them practically together. A 95-module symbol
        // with 8 modules of overhang in 206 pixels settles near 2, since 103 modules share the
        // width.
        for (int i = 0; i < 24; ++i) {
            const qreal middle = (fits + over) / 2;
            TextFit trial;
            if (total(middle, &trial) <= target.width())
                fits = middle;
            else
                over = middle;
        }
        moduleWidth = fits;
        // The last trial may have been a width that was too wide, so the text is fitted again at
        // the width chosen.
        total(moduleWidth, &fit);
    }
    // Text at its smallest size can still be taller than the target allows, so one pixel of height
    // is kept for the bars.
    const qreal band = std::min(fit.band, target.height() - 1);
    layout.symbol =
        QRectF(target.left() + fit.left, target.top(), moduleWidth * modules.width(), target.height() - band);
    layout.text = QRectF(target.left(), layout.symbol.bottom(), target.width(), band);
    placeText(&layout, fit, layout.text.top());
    return layout;
}

// Lays out from a fixed module size, and the output grows to hold the text. The negated
// comparisons also turn away NaN. The text may still shrink to fit its columns, but its band has
// no height limit.
Layout layoutAt(const QSize &modules, qreal moduleWidth, qreal rowHeight, const QFont &font, qreal maxPixels,
                const HumanReadableText *text)
{
    Layout layout;
    layout.modules = modules;
    layout.font = font;
    if (modules.isEmpty() || !(moduleWidth > 0) || !(rowHeight > 0))
        return layout;
    layout.symbol = QRectF(0, 0, moduleWidth * modules.width(), rowHeight * modules.height());
    if (!text || text->isEmpty())
        return layout;
    const TextFit fit = fitText(*text, font, maxPixels, moduleWidth, modules.width(), 0);
    // Rounding up keeps the symbol's left edge on a whole pixel, which imageWithText needs when it
    // copies pixel rows there. An overhang of 15.2 moves the symbol to 16.
    const qreal left = std::ceil(fit.left);
    const qreal right = std::ceil(fit.right);
    layout.symbol.moveLeft(left);
    layout.text = QRectF(0, layout.symbol.bottom(), left + layout.symbol.width() + right, fit.band);
    placeText(&layout, fit, layout.text.top());
    return layout;
}

// Draws back to front: background over the whole area including the text band, then one path for
// each colour, then the text. The painter's state is saved and restored for the caller.
void paint(QPainter *painter, const Runs &runs, const Layout &layout, const HumanReadableText *text, QRgb textColour)
{
    if (layout.symbol.isEmpty())
        return;
    painter->save();
    // Without antialiasing, bar edges that fall between pixels stay sharp and do not blur to
    // intermediate shades.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    const QRectF whole = layout.whole();
    if (qAlpha(runs.background) > 0)
        painter->fillRect(whole, QColor::fromRgba(runs.background));
    const qreal mx = layout.moduleWidth();
    const qreal my = layout.moduleHeight();
    const QPointF origin = layout.symbol.topLeft();
    const bool withText = hasText(layout, text);
    for (const Runs::Colour &colour : runs.colours) {
        if (qAlpha(colour.colour) == 0)
            continue;
        QPainterPath path;
        // The rectangles all wind the same way, so with this rule an overlap stays filled; the
        // odd-even rule would cut a hole there.
        path.setFillRule(Qt::WindingFill);
        for (const QRect &r : colour.rects)
            path.addRect(QRectF(origin.x() + r.x() * mx, origin.y() + r.y() * my, r.width() * mx, r.height() * my));
        if (withText) {
            for (const QRect &r : guardBars(colour, *text))
                path.addRect(QRectF(origin.x() + r.x() * mx, layout.text.top(), r.width() * mx, layout.guardLength));
        }
        painter->fillPath(path, QColor::fromRgba(colour.colour));
    }
    if (withText) {
        painter->setFont(layout.font);
        painter->setPen(QColor::fromRgba(textColour));
        // Boxes and groups are paired by index, and the shorter list ends the loop.
        for (int i = 0; i < text->groups.size() && i < layout.boxes.size(); ++i) {
            painter->drawText(layout.boxes.at(i), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                              text->groups.at(i).text);
        }
    }
    painter->restore();
}

// Writes the picture that paint draws as a standalone document with its origin at 0, 0; that is
// why whole's corner is subtracted from each position. Bars are in module units under a transform,
// while the text is in output units outside it.
QByteArray svg(const Runs &runs, const Layout &layout, const HumanReadableText *text, QRgb textColour)
{
    const QRectF whole = layout.whole();
    const QByteArray width = number(whole.width());
    const QByteArray height = number(whole.height());
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "version=\"1.1\" width=\""
        + width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + ' ' + height
        + "\" shape-rendering=\"crispEdges\">\n";
    if (qAlpha(runs.background) > 0)
        out += "<rect width=\"" + width + "\" height=\"" + height + '"'
            + colourAttributes("fill", runs.background) + "/>\n";

    // Paths in module units, scaled once: whole numbers keep them short.
    const qreal mx = layout.moduleWidth();
    const qreal my = layout.moduleHeight();
    const QPointF shift = layout.symbol.topLeft() - whole.topLeft();
    // Defaults are left out: a translate with one number has no vertical shift, and a scale with
    // one number applies to both axes. The translate stands before the scale, so the shift is not
    // itself scaled.
    const QByteArray translate = shift.isNull()
        ? QByteArray()
        : "translate(" + number(shift.x()) + (shift.y() == 0 ? QByteArray() : ' ' + number(shift.y())) + ')';
    const QByteArray scale = mx == 1 && my == 1
        ? QByteArray()
        : "scale(" + number(mx) + (mx == my ? QByteArray() : ' ' + number(my)) + ')';
    const QByteArray transform = translate.isEmpty() && scale.isEmpty()
        ? QByteArray()
        : " transform=\"" + translate + (translate.isEmpty() || scale.isEmpty() ? "" : " ") + scale + '"';
    const bool withText = hasText(layout, text);
    for (const Runs::Colour &colour : runs.colours) {
        if (qAlpha(colour.colour) == 0)
            continue;
        // Each rectangle a subpath, moved to relative to where the one before ended: its
        // lower-left corner, as the fill closes it without a z. Written by hand, digit by
        // digit: this loop is all the time an SVG takes.
        QByteArray d(int(colour.rects.size()) * MaxRectBytes + 1, Qt::Uninitialized);
        // writeInt checks no bounds, so the buffer must be sized for the longest numbers before
        // the loop; it is cut to the bytes written afterwards.
        char *end = d.data();
        QPoint at;
        for (size_t i = 0; i < colour.rects.size(); ++i) {
            const QRect &r = colour.rects[i];
            // Bars at columns 0 to 2 and column 4, ten rows high, give M0 0h3v10h-3m4-10h1v10h-1.
            // A minus sign separates two numbers by itself, so the space is written only before a
            // non-negative y.
            const QPoint move = r.topLeft() - at;
            *end++ = i == 0 ? 'M' : 'm';
            end = writeInt(end, move.x());
            if (move.y() >= 0)
                *end++ = ' ';
            end = writeInt(end, move.y());
            *end++ = 'h';
            end = writeInt(end, r.width());
            *end++ = 'v';
            end = writeInt(end, r.height());
            *end++ = 'h';
            end = writeInt(end, -r.width());
            at = QPoint(r.left(), r.top() + r.height());
        }
        d.truncate(int(end - d.constData()));
        if (withText) {
            QPointF from = at;
            for (const QRect &r : guardBars(colour, *text)) {
                // The extension starts at the lower edge of the modules. Its length is divided by
                // the row height because the transform multiplies it again: 8 pixels with 50-pixel
                // rows are 0.16. Hence floating-point coordinates from here on.
                const QRectF bar(r.x(), layout.modules.height(), r.width(), layout.guardLength / my);
                const QPointF move = bar.topLeft() - from;
                // The sign is read from the formatted text, not the value, as number can round a
                // tiny negative to a plain 0, which needs the space.
                const QByteArray y = number(move.y());
                d += (d.isEmpty() ? 'M' : 'm') + number(move.x()) + (y.startsWith('-') ? y : ' ' + y);
                d += 'h' + number(bar.width()) + 'v' + number(bar.height()) + 'h' + number(-bar.width());
                from = bar.bottomLeft();
            }
        }
        out += "<path" + transform + colourAttributes("fill", colour.colour) + " d=\"" + d + "\"/>\n";
    }
    if (withText) {
        const QFontMetricsF metrics(layout.font);
        // The chosen family first, then its generic one for viewers that lack it.
        const QByteArray font = " font-family=\"" + escaped(layout.font.family()) + ", "
            + genericFamily(layout.font) + "\" font-size=\"" + QByteArray::number(layout.font.pixelSize())
            + '"' + (layout.font.bold() ? QByteArray(" font-weight=\"bold\"") : QByteArray())
            + (layout.font.italic() ? QByteArray(" font-style=\"italic\"") : QByteArray());
        out += "<g text-anchor=\"middle\"" + font + colourAttributes("fill", textColour) + ">\n";
        // SVG places text by its baseline while the boxes count from the top, so the font's ascent
        // is added. All groups share the one baseline.
        const qreal baseline = layout.text.top() - whole.top() + metrics.ascent();
        for (int i = 0; i < text->groups.size() && i < layout.boxes.size(); ++i) {
            out += "<text x=\"" + number(layout.boxes.at(i).center().x() - whole.left()) + "\" y=\""
                + number(baseline) + "\">" + escaped(text->groups.at(i).text) + "</text>\n";
        }
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

// Adds the text band to a symbol already enlarged by a whole factor. It expects 32-bit pixels and
// a layout whose symbol starts at the top on a whole column, as layoutAt gives when the image
// matches its symbol size.
QImage imageWithText(const QImage &enlarged, const Layout &layout, const HumanReadableText &text,
                     QRgb background, QRgb textColour)
{
    const QRect whole = layout.whole().toAlignedRect();
    // The same format as the source lets rows be copied as bytes. An image that is empty or cannot
    // be allocated is null and is returned as it is.
    QImage out(whole.size(), enlarged.format());
    if (out.isNull())
        return out;
    out.fill(background);
    const int left = int(layout.symbol.left());
    const int bars = enlarged.height();
    const size_t rowBytes = size_t(enlarged.width()) * sizeof(QRgb);
    for (int y = 0; y < bars; ++y)
        std::memcpy(out.scanLine(y) + size_t(left) * sizeof(QRgb), enlarged.constScanLine(y), rowBytes);
    // The guard bars carry on for guardLength rows, as the bottom row of bars has them.
    const int sx = enlarged.width() / layout.modules.width();
    const auto *barRow = reinterpret_cast<const QRgb *>(enlarged.constScanLine(bars - 1));
    const int guardEnd = std::min(out.height(), bars + int(layout.guardLength));
    // Guard columns are turned into pixels and clipped to the symbol's width. This copies pixels
    // of the last bar row, not whole rectangles as guardBars does, and leaves background pixels
    // alone because the band is already filled with them.
    for (const auto &guard : text.guards) {
        const int from = std::max(0, guard.first * sx);
        const int to = std::min(enlarged.width(), guard.second * sx);
        for (int y = bars; y < guardEnd; ++y) {
            auto *pixel = reinterpret_cast<QRgb *>(out.scanLine(y)) + left;
            for (int x = from; x < to; ++x) {
                if (barRow[x] != background)
                    pixel[x] = barRow[x];
            }
        }
    }
    // The painter is opened only after the direct writes through scanLine are finished.
    QPainter painter(&out);
    painter.setFont(layout.font);
    painter.setPen(QColor::fromRgba(textColour));
    for (int i = 0; i < text.groups.size() && i < layout.boxes.size(); ++i)
        painter.drawText(layout.boxes.at(i), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                         text.groups.at(i).text);
    return out;
}

} // namespace SymbolPainter
} // namespace Linvar
