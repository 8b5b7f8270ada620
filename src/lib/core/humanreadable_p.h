// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_HUMANREADABLE_P_H
#define LINVAR_HUMANREADABLE_P_H

#include <QString>
#include <QVector>

#include <utility>

namespace Linvar {

// The text a linear generator prints under its bars, placed in module columns of its cache
// image (quiet zone included). Set by paintImage together with the image it describes; columns
// may lie outside the image (a digit left of the guards with no quiet zone), and the layout then
// widens the output to hold them.
struct HumanReadableText {
    struct Group {
        QString text;
        int from; // first module column the text is centred over
        int to;   // one past the last
    };
    QVector<Group> groups;
    // Module columns [first, second) whose bars reach down into the text band (EAN guards).
    QVector<std::pair<int, int>> guards;
    // Retail digits are sized from the module: their font's pixel size in module widths. 0 for
    // text in the text font.
    qreal fontModules = 0;

    bool isEmpty() const { return groups.isEmpty(); }

    // The same text for an image whose columns moved by columns (another quiet zone).
    void shift(int columns)
    {
        for (Group &group : groups) {
            group.from += columns;
            group.to += columns;
        }
        for (auto &guard : guards) {
            guard.first += columns;
            guard.second += columns;
        }
    }

    // text centred under the whole symbol of width modules with quietZone modules on each side.
    // Characters XML cannot hold and that no font draws (control characters) become spaces.
    static HumanReadableText centred(const QString &text, int width, int quietZone)
    {
        HumanReadableText layout;
        layout.groups.append({printable(text), quietZone, width - quietZone});
        return layout;
    }

    static QString printable(QString text)
    {
        for (QChar &c : text) {
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
                c = QLatin1Char(' ');
        }
        return text;
    }

    // The retail layouts as GS1 prints them, for the whole number with its check digit; left is
    // the first bar's column. Marks adds the quiet-zone marks '<' and '>'.
    static HumanReadableText ean13(const QString &digits, int left, bool marks);
    static HumanReadableText ean8(const QString &digits, int left, bool marks);
    static HumanReadableText upcA(const QString &digits, int left, bool marks);
    static HumanReadableText upcE(const QString &digits, int left, bool marks);
};

} // namespace Linvar

#endif
