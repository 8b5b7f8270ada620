#ifndef LINVAR_SCANNER_SCANRESULT_P_H
#define LINVAR_SCANNER_SCANRESULT_P_H

#include "scanresult.h"

#include <QSharedData>

namespace Linvar {

class LINVARSCANNER_EXPORT ScanResultPrivate : public QSharedData
{
public:
    // A result filled before anyone else shares it; the worker's (and the tests') only way in.
    static ScanResult create(const QVariant &content, const QRect &boundingRect, Format::BarcodeFormat format);

    QVariant m_content;       // null, a QString or a QByteArray
    QRect m_boundingRect;     // null rectangle when nothing was found
    Format::BarcodeFormat m_format = Format::NoFormat;
};

} // namespace Linvar

#endif
