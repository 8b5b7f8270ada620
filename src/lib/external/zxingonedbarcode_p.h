// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_ZXINGONEDBARCODE_P_H
#define LINVAR_ZXINGONEDBARCODE_P_H

#include "zxingutil_p.h"

namespace Linvar {

class ZXingOneDBarcodePrivate
{
public:
    // Why a content is no symbol of the format, or an empty string; nullptr leaves it to the writer.
    using Check = QString (*)(const QString &content);

    ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat format, int leftQuietZone, int rightQuietZone, Check check = nullptr)
        : m_format(format)
        , m_leftQuietZone(leftQuietZone)
        , m_rightQuietZone(rightQuietZone)
        , m_check(check)
    {
    }

    const ZXingUtil::WriterFormat m_format;
    const int m_leftQuietZone;  // modules of space before the first bar
    const int m_rightQuietZone; // modules of space after the last bar
    const Check m_check;
};

} // namespace Linvar

#endif
