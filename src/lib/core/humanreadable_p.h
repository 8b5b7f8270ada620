// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_HUMANREADABLE_P_H
#define LINVAR_HUMANREADABLE_P_H

#include <QString>
#include <QVector>

#include <utility>

namespace Linvar {

// The text a linear generator prints under its bars, placed in module columns of its cache
// image (quiet zone included). Set by paintImage together with the image it describes.
struct HumanReadableText {
    struct Group {
        QString text;
        int from; // first module column the text is centred over
        int to;   // one past the last
    };
    QVector<Group> groups;
    // Module columns [first, second) whose bars reach down into the text band (EAN guards).
    QVector<std::pair<int, int>> guards;

    bool isEmpty() const { return groups.isEmpty(); }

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
};

} // namespace Linvar

#endif
