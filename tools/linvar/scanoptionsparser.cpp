// SPDX-License-Identifier: BSD-3-Clause
#include "scanoptionsparser.h"

namespace ScanOptionsParser {

namespace {

// The same bytes in memory under Qt 5's name (32-bit formats named as native words, here on a
// little-endian machine) and Qt 6's (named in memory order). Formats named alike in both, or
// known to one version only, need no row.
struct Alias {
    const char *qt5;
    const char *qt6;
};
constexpr Alias Aliases[] = {
    {"ARGB32", "BGRA8888"},
    {"ARGB32_Premultiplied", "BGRA8888_Premultiplied"},
    {"RGB32", "BGRX8888"},
    {"BGRA32", "ARGB8888"},
    {"BGRA32_Premultiplied", "ARGB8888_Premultiplied"},
    {"BGR32", "XRGB8888"},
    {"ABGR32", "RGBA8888"},
    {"AYUV444", "AYUV"},
    {"AYUV444_Premultiplied", "AYUV_Premultiplied"},
};

// The name this Qt version gives the layout another name stands for, or name itself.
QString ownName(const QString &name)
{
    for (const Alias &alias : Aliases) {
#if QT_VERSION_MAJOR >= 6
        if (name.compare(QLatin1String(alias.qt5), Qt::CaseInsensitive) == 0)
            return QLatin1String(alias.qt6);
#else
        if (name.compare(QLatin1String(alias.qt6), Qt::CaseInsensitive) == 0)
            return QLatin1String(alias.qt5);
#endif
    }
    return name;
}

struct TextModeName {
    const char *name;
    Linvar::ScanOptions::TextMode mode;
};
constexpr TextModeName TextModeNames[] = {
    {"plain", Linvar::ScanOptions::TextMode::Plain},
    {"eci", Linvar::ScanOptions::TextMode::ECI},
    {"hri", Linvar::ScanOptions::TextMode::HumanReadable},
    {"escaped", Linvar::ScanOptions::TextMode::Escaped},
    {"hex", Linvar::ScanOptions::TextMode::Hex},
};

} // namespace

QStringList pixelFormatNames()
{
    QStringList names = Linvar::VideoFrames::pixelFormatNames();
    for (const Alias &alias : Aliases)
        names << QLatin1String(QT_VERSION_MAJOR >= 6 ? alias.qt5 : alias.qt6);
    return names;
}

bool parsePixelFormat(const QString &name, Linvar::VideoFrames::PixelFormat *format, QString *error)
{
    *format = Linvar::VideoFrames::pixelFormatFromName(ownName(name.trimmed()));
    if (*format != Linvar::VideoFrames::PixelFormat::Format_Invalid)
        return true;
    *error =
        QStringLiteral("unknown pixel format '%1'; known: %2").arg(name, pixelFormatNames().join(QLatin1String(", ")));
    return false;
}

bool parseMaxResults(const QString &text, int *maxResults, QString *error)
{
    bool ok = false;
    *maxResults = text.toInt(&ok);
    if (ok && *maxResults >= 1 && *maxResults <= 255)
        return true;
    *error = QStringLiteral("--max-results takes a whole number from 1 to 255");
    return false;
}

bool parseTextMode(const QString &name, Linvar::ScanOptions::TextMode *mode, QString *error)
{
    QStringList names;
    for (const TextModeName &known : TextModeNames) {
        if (name.trimmed().compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0) {
            *mode = known.mode;
            return true;
        }
        names << QLatin1String(known.name);
    }
    *error = QStringLiteral("unknown text mode '%1'; known: %2").arg(name, names.join(QLatin1String(", ")));
    return false;
}

} // namespace ScanOptionsParser
