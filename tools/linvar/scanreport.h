// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TOOL_SCANREPORT_H
#define LINVAR_TOOL_SCANREPORT_H

#include "scanresult.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// What linvar scan writes for one image file: a block for every symbol found, or one JSON object
// per file whatever became of it, so that a consumer of the lines can account for every file.
namespace ScanReport {

// What became of a file: its symbols read, none found, the file not decoded, or refused for
// its size.
enum class Status { Read, NotRead, Unreadable, Oversized };

// The name JSON gives status: "read", "not read", "unreadable", "oversized".
QString statusName(Status status);

// The lines under the file name for one symbol: format, content, the GS1 identifier and
// readable form where the content is GS1, rectangle and corners; each indented by two spaces.
QStringList symbolLines(const Linvar::ScanResult &result);

// One symbol as JSON: what ScanOutput::json gives, with "corners" ([[x, y], ...] from the top
// left, clockwise as displayed) and, for GS1 content, "identifier" and "gs1".
QJsonObject symbolJson(const Linvar::ScanResult &result);

// The object of a file: "file", "status", "found", "results" (one symbolJson a symbol), and
// the first symbol's fields at the top as before; "error" for a file that was not scanned.
QJsonObject fileJson(const QString &fileName, Status status, const QList<Linvar::ScanResult> &results,
                     const QString &error = QString());

} // namespace ScanReport

#endif
