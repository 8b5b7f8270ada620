// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_SCANRESULT_H
#define LINVAR_SCANNER_SCANRESULT_H

#include "format.h"
#include "linvarscanner_export.h"

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QMetaType>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QVariant>

namespace Linvar {

class ScanResultPrivate;

/// What one scanned frame yielded: the content, the symbology and where the symbol lies.
/// Read-only and implicitly shared, so copies may travel between threads.
class LINVARSCANNER_EXPORT ScanResult
{
    Q_GADGET
    Q_PROPERTY(bool hasContent READ hasContent)
    Q_PROPERTY(QVariant content READ content)
    Q_PROPERTY(bool hasText READ hasText)
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(bool hasBinaryData READ hasBinaryData)
    Q_PROPERTY(QByteArray binaryData READ binaryData)
    Q_PROPERTY(Linvar::Format::BarcodeFormat format READ format)
    Q_PROPERTY(QRect boundingRect READ boundingRect)
    Q_PROPERTY(QPoint topLeft READ topLeft)
    Q_PROPERTY(QPoint topRight READ topRight)
    Q_PROPERTY(QPoint bottomRight READ bottomRight)
    Q_PROPERTY(QPoint bottomLeft READ bottomLeft)
    Q_PROPERTY(int orientation READ orientation)
    Q_PROPERTY(QString symbologyIdentifier READ symbologyIdentifier)
    Q_PROPERTY(Linvar::ScanResult::ContentType contentType READ contentType)
    Q_PROPERTY(QString gs1HumanReadable READ gs1HumanReadable)
    Q_PROPERTY(qint64 frameTime READ frameTime)

public:
    /// What the content holds, as the reader classifies it.
    enum ContentType {
        NoContent,  ///< nothing was found
        Text,       ///< text, control characters of text and data carriers included
        Binary,     ///< bytes that are not text
        Mixed,      ///< text and binary segments together (given as bytes)
        GS1,        ///< GS1 element strings, separated by GS (0x1d); given as text
        ISO15434,   ///< an ISO/IEC 15434 message ("[)>" RS ...); given as text
        UnknownECI, ///< in a character set the reader does not know (given as bytes)
    };
    Q_ENUM(ContentType)

    /// An empty result: no content, NoFormat, nothing located.
    ScanResult();
    /// A copy that shares other's data.
    ScanResult(const ScanResult &other);
    /// Makes this result share other's data.
    ScanResult &operator=(const ScanResult &other);
    ~ScanResult();

    /// Whether both have the same content, bounding rectangle and format.
    bool operator==(const ScanResult &other) const;

    /// Whether a symbol was found and read.
    bool hasContent() const;
    /// Null, a QString for text or a QByteArray for binary data.
    QVariant content() const;
    /// Whether the content is text.
    bool hasText() const;
    /// The content as text; empty when it is not text.
    QString text() const;
    /// Whether the content is bytes.
    bool hasBinaryData() const;
    /// The content as bytes; empty when it is not bytes.
    QByteArray binaryData() const;
    /// The symbology of the symbol; NoFormat when nothing was found.
    Format::BarcodeFormat format() const;
    /// In frame pixels, origin at the top-left corner as displayed; null when nothing was found.
    QRect boundingRect() const;

    /// The symbol's own corners as the reader locates them, in the coordinates of boundingRect;
    /// a mirrored symbol's come in counter-clockwise order. (0, 0) when nothing was found.
    QPoint topLeft() const;
    QPoint topRight() const;    ///< See topLeft().
    QPoint bottomRight() const; ///< See topLeft().
    QPoint bottomLeft() const;  ///< See topLeft().
    /// The four corners from top-left on; empty when nothing was found.
    QPolygon corners() const;
    /// The direction from the symbol's left edge to its right edge, in degrees clockwise from
    /// the frame's x axis as displayed (-180 to 180).
    int orientation() const;
    /// The AIM symbology identifier ("]Q1", "]C1", "]d2", ...), empty when nothing was found.
    QString symbologyIdentifier() const;
    /// What the content holds; NoContent when nothing was found.
    ContentType contentType() const;
    /// For GS1 content, its element strings as people read them: "(01)09501101530003(10)AB";
    /// empty for other content or element strings that do not parse.
    QString gs1HumanReadable() const;
    /// The start time of the frame the result was read from, in microseconds from the start of
    /// the stream, as the frame gives it; -1 when the frame carries no time or the result was
    /// not read from a frame. Not part of operator==: the same symbol in two frames is the same
    /// result.
    qint64 frameTime() const;

private:
    friend class ScanResultPrivate;
    QExplicitlySharedDataPointer<ScanResultPrivate> d;
};

} // namespace Linvar

Q_DECLARE_METATYPE(Linvar::ScanResult)

#endif
