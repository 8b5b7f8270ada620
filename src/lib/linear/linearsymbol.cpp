// SPDX-License-Identifier: BSD-3-Clause
#include "abstractbarcode_p.h"
#include "content_p.h"
#include "linearsymbol_p.h"

namespace Linvar {

// A character outside the Basic Multilingual Plane counts as two here, being a surrogate pair in
// QString.
int LinearSymbol::length(const Content &content)
{
    return content.isText() ? content.text().size() : content.bytes().size();
}

QString LinearSymbol::tooLong(const char *symbology, const Content &content, int maximum)
{
    return QStringLiteral("The content is longer than the %1 %2 %3 accepts.")
        .arg(maximum)
        .arg(content.isText() ? QStringLiteral("characters") : QStringLiteral("bytes"), QLatin1String(symbology));
}

// Hands image back unchanged, so a generator can return this call directly; a null image leaves
// the text as it was.
QImage LinearSymbol::withText(AbstractBarcode *barcode, const QString &text, const QImage &image)
{
    if (!image.isNull()) {
        AbstractBarcodePrivate *d = AbstractBarcodePrivate::get(barcode);
        // Linear frames have equal quiet zones on both sides.
        d->m_text = HumanReadableText::centred(text, image.width(), d->frame().quietZone.left());
    }
    return image;
}

namespace {

// The width is a minimum: 9 at width 2 gives "09", while 0x1F600 at width 4 keeps all five digits.
QString hexDigits(uint value, int width)
{
    return QString::number(value, 16).rightJustified(width, QLatin1Char('0')).toUpper();
}

} // namespace

QString LinearSymbol::cannotEncode(const char *symbology, const Content &content, int index)
{
    QString unit;
    if (!content.isText()) {
        // Without the quint8 cast, a byte such as 0xE9 would be sign-extended where char is signed
        // and print as FFFFFFE9.
        unit = QStringLiteral("the byte 0x") + hexDigits(quint8(content.bytes().at(index)), 2);
    } else {
        const QString text = content.text();
        uint code = text.at(index).unicode();
        // The units D83D DE00 are joined into U+1F600. A surrogate without its partner keeps its
        // own code and, not being printable, is named by number alone.
        if (QChar::isHighSurrogate(code) && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(text.at(index), text.at(index + 1));
        const QString number = QStringLiteral("U+") + hexDigits(code, 4);
        unit = QChar::isPrint(code)
            ? QStringLiteral("the character '%1' (%2)")
                  .arg(QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1), number)
            : QStringLiteral("the character ") + number;
    }
    return QStringLiteral("%1 cannot encode %2.").arg(QLatin1String(symbology), unit);
}

} // namespace Linvar
