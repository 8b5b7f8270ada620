// SPDX-License-Identifier: BSD-3-Clause
#include "pdf417barcode.h"
#include "abstractbarcode_p.h"
#include "content_p.h"
#include "zxingutil_p.h"

namespace Linvar {

namespace {

constexpr int Margin = 2; // elements on every side
constexpr int MaxErrorCorrectionLevel = Limits::MaxPdf417Level;
// Smaller than any symbol, so that the writer returns its smallest scale.
constexpr int RequestedWidth = 4;
constexpr int RequestedHeight = 1;
// The most a symbol holds: 2710 digits in numeric compaction. Longer content cannot fit and is
// refused before the writer spends time on it.
constexpr int MaxContentLength = 2710;
// The writer draws PDF417 rows several elements tall, so the symbol needs half the enlarging of
// one with square modules.
constexpr int PreferredModuleFactor = 2;

// Bytes are written as binary; text in the writer's default Latin-1 where it can, else as
// UTF-8 marked by an ECI.
ZXingUtil::WriterEncoding encodingFor(const Content &content)
{
    if (!content.isText())
        return ZXingUtil::WriterEncoding::Binary;
    return content.isLatin1() ? ZXingUtil::WriterEncoding::Default : ZXingUtil::WriterEncoding::Utf8;
}

} // namespace

class Pdf417BarcodePrivate
{
public:
    int m_errorCorrectionLevel = -1; // -1 for the writer's choice
    int m_columns = 0;               // 0 for the writer's choice
    int m_rows = 0;                  // 0 for the writer's choice
    bool m_compact = false;
};

Pdf417Barcode::Pdf417Barcode()
    : AbstractBarcode(DimensionsTwoD)
    , d_ptr(new Pdf417BarcodePrivate)
{
    setPreferredModuleFactor(PreferredModuleFactor);
    setDefaultQuietZone(QMargins(Margin, Margin, Margin, Margin));
}

Pdf417Barcode::~Pdf417Barcode()
{
    delete d_ptr;
}

int Pdf417Barcode::errorCorrectionLevel() const
{
    return d_ptr->m_errorCorrectionLevel;
}

void Pdf417Barcode::setErrorCorrectionLevel(int level)
{
    if (level < -1 || level > MaxErrorCorrectionLevel || level == d_ptr->m_errorCorrectionLevel)
        return;
    d_ptr->m_errorCorrectionLevel = level;
    invalidate();
}

int Pdf417Barcode::columns() const
{
    return d_ptr->m_columns;
}

void Pdf417Barcode::setColumns(int columns)
{
    if ((columns != 0 && (columns < Limits::MinPdf417Columns || columns > Limits::MaxPdf417Columns))
        || columns == d_ptr->m_columns)
        return;
    d_ptr->m_columns = columns;
    invalidate();
}

int Pdf417Barcode::rows() const
{
    return d_ptr->m_rows;
}

void Pdf417Barcode::setRows(int rows)
{
    if ((rows != 0 && (rows < Limits::MinPdf417Rows || rows > Limits::MaxPdf417Rows)) || rows == d_ptr->m_rows)
        return;
    d_ptr->m_rows = rows;
    invalidate();
}

bool Pdf417Barcode::isCompact() const
{
    return d_ptr->m_compact;
}

void Pdf417Barcode::setCompact(bool compact)
{
    if (compact == d_ptr->m_compact)
        return;
    d_ptr->m_compact = compact;
    invalidate();
}

QImage Pdf417Barcode::paintImage(const QSizeF &size)
{
    Q_UNUSED(size)
    const Content content(*this);
    const int length = content.isText() ? content.text().size() : content.bytes().size();
    if (length > MaxContentLength) {
        setErrorString(
            QStringLiteral("The content is longer than the %1 characters PDF417 holds.").arg(MaxContentLength));
        return QImage();
    }
    ZXingUtil::WriterRequest request{ZXingUtil::WriterFormat::Pdf417};
    request.encoding = encodingFor(content);
    // The writer draws no margin: the quiet zone is the frame's, painted with the symbol.
    request.margin = 0;
    request.eccLevel = d_ptr->m_errorCorrectionLevel;
    request.pdf417Columns = d_ptr->m_columns;
    request.pdf417Rows = d_ptr->m_rows;
    request.pdf417Compact = d_ptr->m_compact;
    request.width = RequestedWidth;
    request.height = RequestedHeight;
    const QVariant input = content.isText() ? QVariant(content.text()) : QVariant(content.bytes());
    const QMargins quietZone = AbstractBarcodePrivate::frame(this).quietZone;
    QString refusal;
    QImage image = ZXingUtil::write(request, ZXingUtil::toStdWString(input), foregroundColor(),
                                    backgroundColor(), quietZone, &refusal);
    // zxing-cpp 2.x and later take ISO 8859-1 for what it defines: Latin-1 text with C1
    // controls goes behind the binary ECI, its characters as bytes.
    if (image.isNull() && request.encoding == ZXingUtil::WriterEncoding::Default) {
        request.encoding = ZXingUtil::WriterEncoding::Binary;
        image = ZXingUtil::write(request, ZXingUtil::toStdWString(input), foregroundColor(),
                                 backgroundColor(), quietZone, &refusal);
    }
    if (image.isNull())
        setErrorString(QStringLiteral("The content does not fit in a PDF417 symbol (%1).").arg(refusal));
    return image;
}

} // namespace Linvar
