// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_VIDEOSCAN_H
#define LINVAR_TOOL_VIDEOSCAN_H

#include "format.h"

#include <QString>

// linvar scan --video: plays fileName and prints every new result with the time of its frame.
// Returns 0 when something was found, 1 when not, 2 when the file cannot be played. With json,
// each result is one JSON object a line, with the time in seconds (null when unknown). Unless
// realtime, where the tool was built with its decoder (videodecoding.h) every frame is scanned
// as fast as the scanner reads, else the clip is played at sixteen times its pace.
int scanVideo(const QString &fileName, Linvar::Format::BarcodeFormats formats, bool json, bool realtime = false);

#endif
