// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_SCANRESULT_P_H
#define LINVAR_SCANNER_SCANRESULT_P_H

#include "scanresult.h"

#include <QSharedData>

namespace Linvar {

class LINVARSCANNER_AUTOTEST_EXPORT ScanResultPrivate : public QSharedData
{
public:
    // A result filled before anyone else shares it; the worker's (and the tests') only way in.
    static ScanResult create(const QVariant &content, const QRect &boundingRect, Format::BarcodeFormat format);
    // The same, with every field of fields (its reference count aside).
    static ScanResult create(const ScanResultPrivate &fields);
    // Whether result stands on its own (m_vouched).
    static bool isVouched(const ScanResult &result);
    // A copy of result answering the frame that starts at frameTime (microseconds, -1 unknown).
    static ScanResult withFrameTime(const ScanResult &result, qint64 frameTime);
    // The worker's one answer to a frame: its first result carrying the others, or the empty
    // result when there are none; every one with the frame's time. One value, so that the
    // frame's results cross to the owner thread in one queued signal, as a ScanResult copy
    // (which marks its hand-over for the thread sanitizer).
    static ScanResult answer(const QList<ScanResult> &results, qint64 frameTime);
    // Every result of the frame that answer answers: answer itself and the others it carries,
    // or none when it has no content.
    static QList<ScanResult> results(const ScanResult &answer);

    QVariant m_content;   // null, a QString or a QByteArray
    QRect m_boundingRect; // null rectangle when nothing was found
    Format::BarcodeFormat m_format = Format::NoFormat;
    QPolygon m_corners;    // top-left, top-right, bottom-right, bottom-left, or empty
    int m_orientation = 0; // degrees
    QString m_symbologyIdentifier;
    ScanResult::ContentType m_contentType = ScanResult::NoContent;
    QString m_gs1HumanReadable;
    // Whether the read can stand on its own: false for a PDF417 read that needed corrections or
    // came from another view than the plain one, which a video scanner reports only once a
    // second frame agrees. Not part of the value: equal results may differ in it.
    bool m_vouched = true;
    qint64 m_frameTime = -1;    // microseconds from the start of the stream; -1 when unknown
    QList<ScanResult> m_others; // in an answer (see answer()), the frame's other results
};

} // namespace Linvar

#endif
