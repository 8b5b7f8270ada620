// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_SCANOPTIONSPARSER_H
#define LINVAR_TOOL_SCANOPTIONSPARSER_H

#include "scanoptions.h"
#include "videoframes.h"

#include <QString>
#include <QStringList>

// The values of linvar scan's options that the scanner library does not parse itself.
namespace ScanOptionsParser {

// The names --pixel-format takes: every pixel format the scanner reads under the Qt version
// built against, by Qt's name for it, and the other Qt version's name for the same layout, so
// that one set of names serves both tools.
QStringList pixelFormatNames();

// The pixel format name gives, in any letter case; false and *error (listing every name
// taken) otherwise.
bool parsePixelFormat(const QString &name, Linvar::VideoFrames::PixelFormat *format, QString *error);

// The number of --max-results, 1 to 255; false and *error otherwise.
bool parseMaxResults(const QString &text, int *maxResults, QString *error);

// The text mode of --text-mode (plain, eci, hri, escaped, hex), in any letter case; false and
// *error (listing every name) otherwise.
bool parseTextMode(const QString &name, Linvar::ScanOptions::TextMode *mode, QString *error);

} // namespace ScanOptionsParser

#endif
