// SPDX-License-Identifier: BSD-3-Clause
#include "scanresult.h"
#include "handover_p.h"
#include "scanresult_p.h"

namespace Linvar {

// Builds the shared data behind a scan result and reads it back. A result is filled through
// create() while its data block is still unshared; later copies point at that same block and
// nothing detaches, so a change to a shared block would show in every copy. answer() packs a
// frame's results into one value, the first carrying the rest, and results() unpacks it again. The
// public accessors only read the block.
ScanResult ScanResultPrivate::create(const QVariant &content, const QRect &boundingRect, Format::BarcodeFormat format)
{
    ScanResult result;
    result.d->m_content = content;
    result.d->m_boundingRect = boundingRect;
    result.d->m_format = format;
    // The content type is derived from the variant alone: a QString gives Text, a QByteArray
    // Binary, and any other type NoContent. Finer kinds such as GS1 enter only through the
    // overload that takes fields.
    const int type = content.userType();
    result.d->m_contentType = type == QMetaType::QString ? ScanResult::Text
        : type == QMetaType::QByteArray                  ? ScanResult::Binary
                                                         : ScanResult::NoContent;
    return result;
}

bool ScanResultPrivate::isVouched(const ScanResult &result)
{
    return result.d->m_vouched;
}

ScanResult ScanResultPrivate::create(const ScanResultPrivate &fields)
{
    ScanResult result;
    result.d->m_content = fields.m_content;
    result.d->m_boundingRect = fields.m_boundingRect;
    result.d->m_format = fields.m_format;
    result.d->m_corners = fields.m_corners;
    result.d->m_orientation = fields.m_orientation;
    result.d->m_symbologyIdentifier = fields.m_symbologyIdentifier;
    result.d->m_vouched = fields.m_vouched;
    result.d->m_contentType = fields.m_contentType;
    result.d->m_gs1HumanReadable = fields.m_gs1HumanReadable;
    result.d->m_frameTime = fields.m_frameTime;
    return result;
}

// Works on a private copy of the data, so results that share the original block keep their own
// time. Any negative time becomes -1, while 0 stays a valid start time.
ScanResult ScanResultPrivate::withFrameTime(const ScanResult &result, qint64 frameTime)
{
    ScanResultPrivate fields = *result.d;
    fields.m_frameTime = frameTime < 0 ? -1 : frameTime;
    fields.m_others.clear();
    return create(fields);
}

ScanResult ScanResultPrivate::answer(const QList<ScanResult> &results, qint64 frameTime)
{
    if (results.isEmpty())
        return withFrameTime(ScanResult(), frameTime);
    // This is a fresh block, so appending to its list leaves the caller's results untouched. For
    // three results, the first ends up holding the second and third.
    ScanResult first = withFrameTime(results.first(), frameTime);
    // The others carry no list of their own, so that no result holds itself.
    for (int i = 1; i < results.size(); ++i)
        first.d->m_others.append(withFrameTime(results.at(i), frameTime));
    return first;
}

QList<ScanResult> ScanResultPrivate::results(const ScanResult &answer)
{
    if (!answer.hasContent())
        return {};
    return QList<ScanResult>{answer} + answer.d->m_others;
}

// Every result allocates a block, even an empty one, so d is never null and the accessors need no
// check.
ScanResult::ScanResult()
    : d(new ScanResultPrivate)
{
}

// Copies carry a result from the scanner thread to the owner thread.
ScanResult::ScanResult(const ScanResult &other)
    : d((LINVAR_HANDOVER_RECEIVED(&other), other.d))
{
    LINVAR_HANDOVER_SENT(this);
}

ScanResult &ScanResult::operator=(const ScanResult &other)
{
    // The received mark comes before other's data is taken, the sent mark once this copy is
    // complete.
    LINVAR_HANDOVER_RECEIVED(&other);
    d = other.d;
    LINVAR_HANDOVER_SENT(this);
    return *this;
}
// Defaulted here because the header only forward-declares ScanResultPrivate, and releasing d needs
// the complete type.
ScanResult::~ScanResult() = default;

bool ScanResult::operator==(const ScanResult &other) const
{
    return d->m_content == other.d->m_content && d->m_boundingRect == other.d->m_boundingRect
        && d->m_format == other.d->m_format;
}

bool ScanResult::hasContent() const
{
    return !d->m_content.isNull();
}

QVariant ScanResult::content() const
{
    return d->m_content;
}

bool ScanResult::hasText() const
{
    return d->m_content.userType() == QMetaType::QString;
}

QString ScanResult::text() const
{
    // Without the check QVariant would convert bytes to a string, and binary content would pass
    // for text.
    return hasText() ? d->m_content.toString() : QString();
}

bool ScanResult::hasBinaryData() const
{
    return d->m_content.userType() == QMetaType::QByteArray;
}

QByteArray ScanResult::binaryData() const
{
    return hasBinaryData() ? d->m_content.toByteArray() : QByteArray();
}

Format::BarcodeFormat ScanResult::format() const
{
    return d->m_format;
}

QRect ScanResult::boundingRect() const
{
    return d->m_boundingRect;
}

QPoint ScanResult::topLeft() const
{
    // value() gives (0, 0) for an empty polygon, where indexing would be out of range.
    return d->m_corners.value(0);
}

QPoint ScanResult::topRight() const
{
    return d->m_corners.value(1);
}

QPoint ScanResult::bottomRight() const
{
    return d->m_corners.value(2);
}

QPoint ScanResult::bottomLeft() const
{
    return d->m_corners.value(3);
}

QPolygon ScanResult::corners() const
{
    return d->m_corners;
}

int ScanResult::orientation() const
{
    return d->m_orientation;
}

QString ScanResult::symbologyIdentifier() const
{
    return d->m_symbologyIdentifier;
}

ScanResult::ContentType ScanResult::contentType() const
{
    // Stored separately from the variant's type, so GS1 content can also answer true to hasText().
    return d->m_contentType;
}

QString ScanResult::gs1HumanReadable() const
{
    return d->m_gs1HumanReadable;
}

qint64 ScanResult::frameTime() const
{
    return d->m_frameTime;
}

} // namespace Linvar
