// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_CONTENT_P_H
#define LINVAR_CONTENT_P_H

#include "abstractbarcode.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <utility>

namespace Linvar {

// A generator's content as it was set, text or bytes, with the conversions the encoders need.
// Every generator reads its content through this one accessor.
class Content
{
public:
    explicit Content(const AbstractBarcode &barcode)
        : m_text(barcode.data())
        , m_bytes(m_text.isEmpty() ? barcode.byteArrayData() : QByteArray())
        , m_isText(!m_text.isEmpty())
    {
    }

    bool isText() const { return m_isText; }
    bool isEmpty() const { return m_text.isEmpty() && m_bytes.isEmpty(); }
    // The text, or the bytes read as Latin-1 with zero bytes kept (the QByteArray overload of
    // QString::fromLatin1 would stop at the first one).
    QString text() const &
    {
        return m_isText ? m_text : QString::fromLatin1(m_bytes.constData(), m_bytes.size());
    }
    // The same from a Content about to go, its text moved out rather than shared: each copy of a
    // shared string is an atomic count, dearer than the rest of a short symbol's bookkeeping.
    QString text() &&
    {
        return m_isText ? std::move(m_text) : QString::fromLatin1(m_bytes.constData(), m_bytes.size());
    }
    const QByteArray &bytes() const { return m_bytes; }

    // True for bytes, and for text whose every character is in Latin-1 (U+0000 to U+00FF).
    bool isLatin1() const { return !m_isText || isLatin1(m_text); }
    // The bytes, or the text as Latin-1; only meaningful when isLatin1().
    QByteArray latin1() const { return m_isText ? m_text.toLatin1() : m_bytes; }
    // The bytes, or the text as UTF-8.
    QByteArray utf8() const { return m_isText ? m_text.toUtf8() : m_bytes; }

    static bool isLatin1(const QString &text)
    {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
    }
    // True when every byte is seven-bit ASCII.
    static bool isAscii(const QByteArray &bytes)
    {
        return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
    }

private:
    QString m_text;
    QByteArray m_bytes;
    bool m_isText;
};

} // namespace Linvar

#endif
