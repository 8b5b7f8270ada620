// SPDX-License-Identifier: BSD-3-Clause
#include "scanreport.h"
#include "cli.h"

#include "scanoutput.h"

#include <QJsonArray>

using Linvar::ScanResult;

namespace ScanReport {

namespace {

// Builds on ScanOutput's lines and JSON, adding corners and GS1 fields, and gathers a file's
// symbols into one object. symbolLines() and symbolJson() both start from ScanOutput's form,
// return it unchanged for a result without content, and ask isGs1() whether the GS1 fields belong.
// fileJson() runs each result through symbolJson().
bool isGs1(const ScanResult &result)
{
    return result.contentType() == ScanResult::GS1;
}

} // namespace

QString statusName(Status status)
{
    switch (status) {
    case Status::Read:
        return QStringLiteral("read");
    case Status::NotRead:
        return QStringLiteral("not read");
    case Status::Unreadable:
        return QStringLiteral("unreadable");
    case Status::Oversized:
        return QStringLiteral("oversized");
    }
    return QString();
}

QStringList symbolLines(const ScanResult &result)
{
    QStringList lines = ScanOutput::lines(result);
    if (!result.hasContent())
        return lines;
    if (isGs1(result)) {
        // After the content line: what a GS1 reader reports, and the form people read.
        QStringList gs1{QStringLiteral("  identifier: %1").arg(Cli::escaped(result.symbologyIdentifier()))};
        if (!result.gs1HumanReadable().isEmpty())
            gs1 << QStringLiteral("  gs1: %1").arg(Cli::escaped(result.gs1HumanReadable()));
        // Inserting backwards at a fixed index keeps the order: the gs1 line goes in at 2, then
        // the identifier at 2 pushes it to 3 and the rectangle to 4.
        for (int i = gs1.size() - 1; i >= 0; --i)
            lines.insert(2, gs1.at(i));
    }
    QStringList corners;
    for (const QPoint &point : result.corners())
        corners << QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
    lines << QStringLiteral("  corners: %1").arg(corners.join(QLatin1Char(' ')));
    return lines;
}

QJsonObject symbolJson(const ScanResult &result)
{
    QJsonObject object = ScanOutput::json(result);
    if (!result.hasContent())
        return object;
    QJsonArray corners;
    for (const QPoint &point : result.corners())
        corners.append(QJsonArray{point.x(), point.y()});
    object.insert(QStringLiteral("corners"), corners);
    if (isGs1(result)) {
        object.insert(QStringLiteral("identifier"), result.symbologyIdentifier());
        // Set for all GS1 content, even when the readable form is empty; symbolLines() leaves its
        // line out then.
        object.insert(QStringLiteral("gs1"), result.gs1HumanReadable());
    }
    return object;
}

QJsonObject fileJson(const QString &fileName, Status status, const QList<ScanResult> &results, const QString &error)
{
    // ScanOutput::json() sets "found" on either path, so the key is there for a file without
    // results too. The first symbol appears twice, here at the top level and again in "results".
    QJsonObject object = results.isEmpty() ? ScanOutput::json(ScanResult()) : symbolJson(results.first());
    object.insert(QStringLiteral("file"), fileName);
    object.insert(QStringLiteral("status"), statusName(status));
    QJsonArray symbols;
    for (const ScanResult &result : results)
        symbols.append(symbolJson(result));
    object.insert(QStringLiteral("results"), symbols);
    if (!error.isEmpty())
        object.insert(QStringLiteral("error"), error);
    return object;
}

} // namespace ScanReport
