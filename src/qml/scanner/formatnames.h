// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_QML_FORMATNAMES_H
#define LINVAR_QML_FORMATNAMES_H

#include <QObject>
#include <QString>

// The names of the scanner's formats for QML, as the FormatNames singleton: what
// Linvar::Format::name and fromName give C++.
class FormatNames : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The enumerator's key ("QRCode"); empty for NoFormat's combinations and unknown values.
    Q_INVOKABLE QString name(int format) const;
    // The format of that name by Format::fromName's rules (case, '-', '_' and spaces ignored,
    // aliases such as "qr" and "EAN-13"); Format.NoFormat for any other name.
    Q_INVOKABLE int fromName(const QString &name) const;
};

#endif
