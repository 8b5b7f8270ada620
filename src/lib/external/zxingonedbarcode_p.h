#ifndef LINVAR_ZXINGONEDBARCODE_P_H
#define LINVAR_ZXINGONEDBARCODE_P_H

#include "zxingutil_p.h"

namespace Linvar {

class ZXingOneDBarcodePrivate
{
public:
    ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat format, int leftQuietZone, int rightQuietZone)
        : m_format(format)
        , m_leftQuietZone(leftQuietZone)
        , m_rightQuietZone(rightQuietZone)
    {
    }

    const ZXingUtil::WriterFormat m_format;
    const int m_leftQuietZone;  // modules of space before the first bar
    const int m_rightQuietZone; // modules of space after the last bar
};

} // namespace Linvar

#endif
