#ifndef LINVAR_SCANNER_SCANRESULT_H
#define LINVAR_SCANNER_SCANRESULT_H

#include "linvarscanner_export.h"
#include "format.h"

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QMetaType>
#include <QRect>
#include <QString>
#include <QVariant>

namespace Linvar {

class ScanResultPrivate;

// What one scanned frame yielded: the content, the symbology and where the symbol lies.
// Read-only and implicitly shared, so copies may travel between threads.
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

public:
    ScanResult();
    ScanResult(const ScanResult &other);
    ScanResult &operator=(const ScanResult &other);
    ~ScanResult();

    bool operator==(const ScanResult &other) const;

    bool hasContent() const;
    // Null, a QString for text or a QByteArray for binary data.
    QVariant content() const;
    bool hasText() const;
    QString text() const;
    bool hasBinaryData() const;
    QByteArray binaryData() const;
    Format::BarcodeFormat format() const;
    // In frame pixels, origin at the top-left corner as displayed; null when nothing was found.
    QRect boundingRect() const;

private:
    friend class ScanResultPrivate;
    QExplicitlySharedDataPointer<ScanResultPrivate> d;
};

} // namespace Linvar

Q_DECLARE_METATYPE(Linvar::ScanResult)

#endif
