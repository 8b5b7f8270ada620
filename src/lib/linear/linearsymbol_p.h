// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_LINEARSYMBOL_P_H
#define LINVAR_LINEARSYMBOL_P_H

#include "abstractbarcode_p.h"

#include <QImage>
#include <QRgb>
#include <QString>

#include <algorithm>
#include <cstring>

namespace Linvar {

class AbstractBarcode;
class Content;

// What the linear generators share: their size bound, how they word a refusal and how they
// paint a row.
namespace LinearSymbol {

constexpr int QuietZone = 10; // background pixels on each side of a linear symbol by default

using Frame = AbstractBarcodePrivate::Frame;

// Widest symbol a linear generator paints, in modules with both quiet zones: a 2^21-pixel row
// is 8 MiB, and twice as wide (the preferred size) by 50 rows still stays within the base
// class's 2^28-pixel bound for enlarged images. Each symbology caps its content length so that
// its widest possible symbol fits.
constexpr int MaxModules = 1 << 21;

// The content length that paintImage checks against its cap before any other work: UTF-16
// units of a text, bytes of a byte array.
int length(const Content &content);

// "The content is longer than the 100000 characters Code 39 accepts." (bytes for byte content)
QString tooLong(const char *symbology, const Content &content, int maximum);

// "Code 39 cannot encode the character '_' (U+005F)." for the unit at index of the content;
// "the byte 0xE9" for byte content, and a surrogate pair named as its one character.
QString cannotEncode(const char *symbology, const Content &content, int index);

// Sets text as barcode's human-readable text, centred under the bars of its image (painted in
// barcode's frame).
QImage withText(AbstractBarcode *barcode, const QString &text, const QImage &image);

// The first row repeated down the rest of image.
inline void repeatFirstRow(QImage *image)
{
    const uchar *first = image->constScanLine(0);
    const size_t bytes = size_t(image->width()) * sizeof(QRgb);
    for (int y = 1; y < image->height(); ++y)
        std::memcpy(image->scanLine(y), first, bytes);
}

// The cache image of a linear symbol: one pixel per module (true for a bar), the frame's quiet
// zone on both sides, the frame's rows high, in Format_ARGB32 with bar and space stored as
// given. Modules is any range of bools with size(), such as QList<bool> or BitVector.
template<typename Modules>
QImage paint(const Modules &modules, const Frame &frame, QRgb bar, QRgb space)
{
    const QMargins &quiet = frame.quietZone;
    QImage image(int(modules.size()) + quiet.left() + quiet.right(), frame.rows, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    // Every pixel written once, its colour looked up rather than branched on: bars and
    // spaces alternate unpredictably.
    const QRgb colours[2] = {space, bar};
    QRgb *pixel = reinterpret_cast<QRgb *>(image.scanLine(0));
    pixel = std::fill_n(pixel, quiet.left(), space);
    for (const bool isBar : modules)
        *pixel++ = colours[isBar];
    std::fill_n(pixel, quiet.right(), space);
    repeatFirstRow(&image);
    return image;
}

// Writes a linear symbol's cache image (as paint() does) straight from module patterns, so that
// no module sequence is built on the way: the width is known before the first pattern.
class Row
{
public:
    // modules: the symbol's width without the quiet zones; every one of them must be appended.
    Row(int modules, const Frame &frame, QRgb bar, QRgb space)
        : m_image(modules + frame.quietZone.left() + frame.quietZone.right(), frame.rows, QImage::Format_ARGB32)
        , m_colours{space, bar}
        , m_right(frame.quietZone.right())
    {
        if (m_image.isNull())
            return;
        m_pixel = std::fill_n(reinterpret_cast<QRgb *>(m_image.scanLine(0)), frame.quietZone.left(), space);
        m_end = m_pixel + modules;
    }

    // The lowest count bits of pattern (count: 0 to 32), the highest of them leftmost, 1 for a bar.
    void append(quint32 pattern, int count)
    {
        if (!m_pixel)
            return;
        Q_ASSERT(count >= 0 && count <= 32 && m_end - m_pixel >= count);
        for (int k = count - 1; k >= 0; --k)
            *m_pixel++ = m_colours[(pattern >> k) & 1];
    }

    // The image, null when it could not be allocated.
    QImage finish()
    {
        if (m_pixel) {
            Q_ASSERT(m_pixel == m_end);
            std::fill_n(m_pixel, m_right, m_colours[0]);
            m_pixel = nullptr;
            repeatFirstRow(&m_image);
        }
        return m_image;
    }

private:
    QImage m_image;
    const QRgb m_colours[2];
    const int m_right;
    QRgb *m_pixel = nullptr;
    QRgb *m_end = nullptr;
};

} // namespace LinearSymbol
} // namespace Linvar

#endif
