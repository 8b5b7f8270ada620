// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_UPUS10BARCODE_H
#define LINVAR_UPUS10BARCODE_H

#include "code128barcode.h"

namespace Linvar {

/// The UPU S10 item identifier as Code 128: two letters of service indicator, eight digits of
/// serial number, the check digit and the two letters of the country ("RR123456785CH"). Twelve
/// characters without the check digit have it added; thirteen have it verified. Lower-case
/// letters are taken as capitals, spaces are dropped. The text under the bars is grouped as the
/// standard prints it ("RR 123 456 785 CH"). Other content, and GS1 mode, is refused with a reason.
class LINVAR_EXPORT UpuS10Barcode : public Code128Barcode
{
public:
    UpuS10Barcode();
    ~UpuS10Barcode() override;

    /// The S10 check digit of eight serial digits (weights 8 6 4 2 3 5 9 7, modulo 11, 10 giving
    /// 0 and 11 giving 5); -1 unless serial is exactly eight digits.
    static int checkDigit(const QString &serial);

protected:
    QImage paintImage(const QSizeF &size) override;
};

} // namespace Linvar

#endif
