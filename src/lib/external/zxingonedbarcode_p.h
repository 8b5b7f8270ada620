// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_ZXINGONEDBARCODE_P_H
#define LINVAR_ZXINGONEDBARCODE_P_H

#include "humanreadable_p.h"
#include "zxingutil_p.h"

namespace Linvar {

class ZXingOneDBarcodePrivate
{
public:
    // Why a content is no symbol of the format, or an empty string; nullptr leaves it to the writer.
    using Check = QString (*)(const QString &content);
    // The human-readable text of a content the check accepted, in an image width modules wide
    // whose first bar is at column left.
    using Text = HumanReadableText (*)(const QString &content, int left, int width, bool marks);

    ZXingOneDBarcodePrivate(ZXingUtil::WriterFormat format, int leftQuietZone, int rightQuietZone,
                            Check check = nullptr, Text text = nullptr, bool takesAddOn = false)
        : m_format(format)
        , m_leftQuietZone(leftQuietZone)
        , m_rightQuietZone(rightQuietZone)
        , m_check(check)
        , m_text(text)
        , m_takesAddOn(takesAddOn)
    {
    }

    const ZXingUtil::WriterFormat m_format;
    const int m_leftQuietZone;  // modules of space before the first bar
    const int m_rightQuietZone; // modules of space after the last bar
    const Check m_check;
    const Text m_text;
    const bool m_takesAddOn; // EAN-13 and UPC-A: a 2- or 5-digit add-on after a space
    ZXingUtil::RowBuffers m_buffers;
};

} // namespace Linvar

#endif
