// SPDX-License-Identifier: BSD-3-Clause
// Random contents drawn from what each symbology holds, generated, enlarged and read back with
// the zxing-cpp reader. Every failure names the seed: LINVAR_RANDOM_SEED=<seed> repeats the
// run exactly. LINVAR_RANDOM_SCALE=<factor> multiplies the number of contents (default 1).

#include "abstractbarcode.h"
#include "aztecbarcode.h"
#include "barcodefactory.h"
#include "decoder.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Linvar;

namespace {

// One random content and what the reader must give back for it.
struct Sample {
    QVariant content;    // a QString or a QByteArray
    QByteArray expected; // the content as the reader returns it
    bool fits = true;    // false: too much for the symbology, a null image is due
};

quint32 seed()
{
    static const quint32 value = qEnvironmentVariableIsSet("LINVAR_RANDOM_SEED")
        ? quint32(qEnvironmentVariableIntValue("LINVAR_RANDOM_SEED"))
        : QRandomGenerator::system()->generate() & 0x7fffffff;
    return value;
}

// Sized so that the whole run stays short under the sanitizers too.
int contentsPerSymbology()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("LINVAR_RANDOM_SCALE").toDouble(&ok);
    return qMax(1, int(3000 * (ok && scale > 0 ? scale : 1)));
}

// A length from 1 to longest: mostly short, sometimes long, now and then one of the edges.
int drawLength(QRandomGenerator &random, int longest)
{
    const int kind = random.bounded(100);
    if (kind < 3)
        return longest;
    if (kind < 6)
        return 1;
    if (kind < 10)
        return random.bounded(1, longest + 1);
    if (kind < 30)
        return random.bounded(1, qMin(longest, 200) + 1);
    return random.bounded(1, qMin(longest, 16) + 1);
}

QByteArray byteRange(int first, int last)
{
    QByteArray bytes;
    for (int c = first; c <= last; ++c)
        bytes += char(c);
    return bytes;
}

QByteArray drawBytes(QRandomGenerator &random, int length, const QByteArray &pool)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (char &c : bytes)
        c = pool.at(random.bounded(pool.size()));
    return bytes;
}

// The characters of a UTF-8 string, surrogate pairs kept whole.
QStringList charactersOf(const char *utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QStringList characters;
    for (int i = 0; i < text.size(); ++i) {
        const int units = text.at(i).isHighSurrogate() ? 2 : 1;
        characters.append(text.mid(i, units));
        i += units - 1;
    }
    return characters;
}

const QStringList Ascii = charactersOf(byteRange(32, 126).constData());
const QStringList Latin1 = charactersOf("àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿÀÉÖÜß£¥©®°±µ¶·¿");
const QStringList Cjk = charactersOf("日本語中文字漢韓국어テキスト");
const QStringList Emoji = charactersOf("😀🎉𝄞🚀");
const QStringList WhiteSpace = charactersOf(" \t\n\r");

// length characters, each from one of scripts; runs of one script, as real text has them.
QString drawText(QRandomGenerator &random, int length, const QList<const QStringList *> &scripts)
{
    QString text;
    const QStringList *script = scripts.first();
    for (int i = 0; i < length; ++i) {
        if (random.bounded(4) == 0)
            script = scripts.at(random.bounded(scripts.size()));
        text += script->at(random.bounded(script->size()));
    }
    return text;
}

// Every byte as the character of the same code, zero bytes included (QString::fromLatin1 of a
// QByteArray would stop at the first one).
QString latin1Text(const QByteArray &latin1)
{
    return QString::fromLatin1(latin1.constData(), latin1.size());
}

QVariant asTextOrBytes(QRandomGenerator &random, const QByteArray &latin1)
{
    return random.bounded(2) ? QVariant(latin1Text(latin1)) : QVariant(latin1);
}

Sample drawCode39(QRandomGenerator &random)
{
    const QByteArray symbolCharacters("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    const QByteArray upper = drawBytes(random, drawLength(random, 40), symbolCharacters);
    // Lower-case letters are read as upper case, from text and bytes alike.
    QByteArray content = upper;
    for (char &c : content) {
        if (c >= 'A' && c <= 'Z' && random.bounded(3) == 0)
            c = char(c - 'A' + 'a');
    }
    return {asTextOrBytes(random, content), upper};
}

Sample drawCode93(QRandomGenerator &random)
{
    const QByteArray content = drawBytes(random, drawLength(random, 40), byteRange(0, 127));
    return {asTextOrBytes(random, content), content};
}

Sample drawCode128(QRandomGenerator &random)
{
    // Runs of digits, of code set A's controls, of code set B's lower case and of Latin-1 (sent
    // with FNC4), so that the code set changes happen in every order.
    const QByteArray pools[] = {"0123456789", byteRange(0, 31), byteRange(32, 127), byteRange(0, 127),
                                byteRange(128, 255)};
    const int length = drawLength(random, 48);
    QByteArray content;
    while (content.size() < length)
        content += drawBytes(random, random.bounded(1, 9), pools[random.bounded(5)]);
    content.truncate(length);
    return {asTextOrBytes(random, content), content};
}

Sample drawEan13(QRandomGenerator &random)
{
    const QByteArray digits = drawBytes(random, 12, "0123456789");
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits.at(i) - '0') * (i % 2 ? 3 : 1);
    const QByteArray full = digits + char('0' + (10 - sum % 10) % 10);
    // Twelve digits get their check digit from the writer.
    return {asTextOrBytes(random, random.bounded(2) ? digits : full), full};
}

// QR Code 40-L holds 2953 bytes as one 8-bit segment. Given a string, the encoder splits it into
// numeric, alphanumeric and 8-bit segments itself, which can cost a little of that, so mixed
// strings stay within 2900 bytes; strings of 8-bit characters alone still reach 2953.
Sample drawQRCode(QRandomGenerator &random)
{
    switch (random.bounded(3)) {
    case 0: { // text, trimmed and sent as UTF-8
        QString text;
        while (text.trimmed().isEmpty())
            text = drawText(random, drawLength(random, 2900 / 4), {&Ascii, &Latin1, &Cjk, &Emoji, &WhiteSpace});
        return {text, text.trimmed().toUtf8()};
    }
    case 1: { // bytes without control characters, sent untrimmed
        const bool eightBitOnly = random.bounded(2);
        const QByteArray pool = eightBitOnly ? QByteArray("abcdefghijklmnopqrstuvwxyz" + byteRange(128, 255))
                                             : QByteArray(byteRange(32, 126) + " \t\n\r" + byteRange(128, 255));
        const QByteArray bytes = drawBytes(random, drawLength(random, eightBitOnly ? 2953 : 2900), pool);
        return {bytes, bytes};
    }
    default: { // bytes with a control character, sent as one 8-bit segment
        QByteArray bytes = drawBytes(random, drawLength(random, 2953), byteRange(0, 255));
        bytes[random.bounded(bytes.size())] = char(random.bounded(2) ? random.bounded(9) : 127);
        return {bytes, bytes};
    }
    }
}

// Data Matrix takes one code word for an ASCII byte and two for any other; text and bytes are
// refused beyond 1200, and 1558 code words fill the largest symbol.
Sample drawDataMatrix(QRandomGenerator &random)
{
    const auto fitting = [](QByteArray bytes) {
        const auto codeWords = [](const QByteArray &b) {
            int words = 0;
            for (char c : b)
                words += quint8(c) < 128 ? 1 : 2;
            return words;
        };
        while (codeWords(bytes) > 1558)
            bytes.chop(1);
        return bytes;
    };
    if (random.bounded(2)) {
        const QByteArray bytes = fitting(drawBytes(random, drawLength(random, 1200), byteRange(0, 255)));
        return {bytes, bytes};
    }
    QString text;
    while (text.trimmed().isEmpty())
        text = drawText(random, drawLength(random, 1201), {&Ascii, &Latin1, &Cjk, &WhiteSpace});
    if (text.size() > 1200)
        return {text, QByteArray(), false};
    while (text.trimmed().toUtf8() != fitting(text.trimmed().toUtf8()))
        text.chop(1);
    return {text, text.trimmed().toUtf8()};
}

// PDF417 holds 1065 bytes in byte compaction alone; mixed bytes cost some code words more where
// the writer switches to text or numeric compaction and back, so they stay within 900 bytes.
// Text goes as Latin-1 where Latin-1 holds it, else as UTF-8; either way the reader gives back
// those bytes.
Sample drawPdf417(QRandomGenerator &random)
{
    if (random.bounded(2)) {
        const QByteArray bytes = random.bounded(50) == 0
            ? drawBytes(random, 1065, byteRange(128, 255))
            : drawBytes(random, drawLength(random, 900), byteRange(0, 255));
        return {bytes, bytes};
    }
    QString text = drawText(random, drawLength(random, 900), {&Ascii, &Latin1, &Cjk, &Emoji, &WhiteSpace});
    while (text.toUtf8().size() > 900)
        text.chop(text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
    const bool latin1 = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 256; });
    return {text, latin1 ? text.toLatin1() : text.toUtf8()};
}

// The largest Aztec symbol takes 15375 bits of encoded data.
Sample drawAztec(QRandomGenerator &random)
{
    const QByteArray pools[] = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ ",
        "abcdefghijklmnopqrstuvwxyz ",
        "0123456789,.",
        " \r\n,.:",
        byteRange(0, 127),
        byteRange(128, 255),
        byteRange(0, 255),
    };
    const int length = drawLength(random, 2000);
    QByteArray bytes;
    while (bytes.size() < length)
        bytes += drawBytes(random, random.bounded(1, 40), pools[random.bounded(7)]);
    bytes.truncate(length);
    Sample sample{bytes, bytes};
    // Text goes as Latin-1 when it can, else as UTF-8 behind ECI 26, whose designator takes
    // 21 bits.
    int eciBits = 0;
    if (random.bounded(3) == 0) {
        QString text = latin1Text(bytes);
        if (random.bounded(2)) {
            text[random.bounded(text.size())] = QChar(0x20AC);
            sample.expected = text.toUtf8();
            eciBits = 21;
        }
        sample.content = text;
    }
    sample.fits = eciBits + AztecBarcode().aztecEncode(sample.expected).size() <= 15375;
    return sample;
}

struct Symbology {
    BarcodeType type;
    ZXing::BarcodeFormat format;
    int factor; // pixels a module when decoding
    std::function<Sample(QRandomGenerator &)> draw;
};

QString describe(const QVariant &content)
{
    const bool text = content.userType() == QMetaType::QString;
    const QByteArray bytes = text ? content.toString().toUtf8() : content.toByteArray();
    return QStringLiteral("%1 \"%2\"").arg(text ? "text (UTF-8)" : "bytes", QString::fromLatin1(TestSupport::describe(bytes)));
}

// Empty when the sample went through, else what went wrong. missingReader is set, and the
// content left unchecked, when only a reader the build was not given reads the symbol right.
QString roundTrip(const Symbology &symbology, const Sample &sample, QString *missingReader)
{
    const std::unique_ptr<AbstractBarcode> barcode(createBarcode(symbology.type));
    if (!barcode)
        return QStringLiteral("no generator");
    TestSupport::setContent(*barcode, sample.content);
    const QImage symbol = barcode->toImage(barcode->trueMinimumSize());
    if (!sample.fits)
        return symbol.isNull() ? QString() : QStringLiteral("content too large, yet a symbol was made");
    if (symbol.isNull())
        return QStringLiteral("no symbol");

    // Large matrices need about four pixels a module to be read reliably.
    const bool large = barcode->dimensions() == AbstractBarcode::DimensionsTwoD && symbol.width() > 100;
    const QImage image = TestSupport::enlarged(*barcode, large ? 4 : symbology.factor);
    const TestSupport::Decoded decoded = TestSupport::decode(image, symbology.format);
    if (!decoded.valid)
        return QStringLiteral("not read back: ") + decoded.error;
    if (decoded.format != symbology.format)
        return QStringLiteral("read back as another symbology");
    if (!decoded.missingReader.isEmpty()) {
        *missingReader = decoded.missingReader;
        return QString();
    }
    if (decoded.bytes != sample.expected)
        return QStringLiteral("read back as \"%1\", expected \"%2\"")
            .arg(QString::fromLatin1(TestSupport::describe(decoded.bytes)),
                 QString::fromLatin1(TestSupport::describe(sample.expected)));
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(Symbology)

class TestRandomRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Contents too large for Aztec are drawn on purpose; the Aztec tests check the warning.
        QLoggingCategory::setFilterRules(QStringLiteral("zt.linvar.warning=false"));
        qInfo("seed %u (set LINVAR_RANDOM_SEED=%u to repeat this run)", seed(), seed());
    }

    void roundTrip_data()
    {
        QTest::addColumn<Symbology>("symbology");
        using F = ZXing::BarcodeFormat;
        QTest::newRow("Code 39") << Symbology{TypeCode39, F::Code39, 2, drawCode39};
        QTest::newRow("Code 93") << Symbology{TypeCode93, F::Code93, 2, drawCode93};
        QTest::newRow("Code 128") << Symbology{TypeCode128, F::Code128, 2, drawCode128};
        QTest::newRow("EAN-13") << Symbology{TypeEan13, F::EAN13, 2, drawEan13};
        QTest::newRow("QR Code") << Symbology{TypeQRCode, F::QRCode, 3, drawQRCode};
        QTest::newRow("Data Matrix") << Symbology{TypeDataMatrix, F::DataMatrix, 3, drawDataMatrix};
        QTest::newRow("PDF417") << Symbology{TypePdf417, F::PDF417, 3, drawPdf417};
        // Three pixels a module: zxing-cpp 3.x misses the odd Aztec symbol at two.
        QTest::newRow("Aztec") << Symbology{TypeAztec, F::Aztec, 3, drawAztec};
    }

    void roundTrip()
    {
        QFETCH(Symbology, symbology);
        // Each symbology's contents depend on the seed only, not on which rows ran before.
        const quint32 seeds[] = {seed(), quint32(symbology.type)};
        QRandomGenerator random(seeds, 2);
        const int count = contentsPerSymbology();
        QString missingReader;
        int unchecked = 0;
        for (int i = 0; i < count; ++i) {
            const Sample sample = symbology.draw(random);
            QString missing;
            const QString error = ::roundTrip(symbology, sample, &missing);
            if (!missing.isEmpty()) {
                QVERIFY2(TestSupport::zxing3Decoder().isEmpty(),
                         qPrintable(QLatin1String("left unchecked, though the build reads it again with ")
                                    + TestSupport::zxing3Decoder()));
                missingReader = missing;
                ++unchecked;
            }
            QVERIFY2(error.isEmpty(),
                     qPrintable(QStringLiteral("seed %1, content %2 of %3, %4: %5")
                                    .arg(seed())
                                    .arg(i + 1)
                                    .arg(count)
                                    .arg(describe(sample.content), error)));
        }
        if (unchecked > 0)
            QSKIP(qPrintable(
                QStringLiteral("%1 of %2 contents unchecked: %3").arg(unchecked).arg(count).arg(missingReader)));
    }
};

QTEST_GUILESS_MAIN(TestRandomRoundTrip)
#include "tst_randomroundtrip.moc"
