// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_OPTIONLIMITS_H
#define LINVAR_OPTIONLIMITS_H

namespace Linvar {

/// The range and the default of every generator option, for the generators' setters, the QML
/// item's properties and the tool's arguments alike.
namespace Limits {

constexpr int DefaultQuietZone = -1; ///< the symbology's own quiet zone
constexpr int MinQuietZone = 0;      ///< modules on each side
constexpr int MaxQuietZone = 1000;   ///< modules on each side

constexpr int DefaultBarHeight = 1; ///< rows of a linear symbol's cache image
constexpr int MinBarHeight = 1;     ///< the least
constexpr int MaxBarHeight = 1000;  ///< the most

constexpr int DefaultQrVersion = 0; ///< any version the content fits
constexpr int MinQrVersion = 1;     ///< the least
constexpr int MaxQrVersion = 40;    ///< the most

constexpr int DefaultAztecLayers = 0; ///< as few layers as the content needs
constexpr int MinAztecLayers = 1;     ///< the least
constexpr int MaxAztecLayers = 32;    ///< the most

constexpr int DefaultAztecCorrection = 23; ///< percent of the data for check words
constexpr int MinAztecCorrection = 5;      ///< the least
constexpr int MaxAztecCorrection = 90;     ///< the most

constexpr int DefaultPdf417Level = -1; ///< chosen by the content's length
constexpr int MinPdf417Level = 0;      ///< the least
constexpr int MaxPdf417Level = 8;      ///< the most

constexpr int DefaultPdf417Columns = 0; ///< chosen by the writer
constexpr int MinPdf417Columns = 2;     ///< data columns; one would come out turned on its side
constexpr int MaxPdf417Columns = 30;    ///< the most
constexpr int DefaultPdf417Rows = 0;    ///< chosen by the writer
constexpr int MinPdf417Rows = 3;        ///< the least
constexpr int MaxPdf417Rows = 90;       ///< the most

constexpr int MinScale = 1;    ///< pixels a module, linvar encode --scale
constexpr int MaxScale = 1000; ///< the most

} // namespace Limits
} // namespace Linvar

#endif
