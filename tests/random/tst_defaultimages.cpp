// SPDX-License-Identifier: BSD-3-Clause
// Default images stay what they were: for every symbology, thousands of seeded contents are
// generated with default settings, and a hash of each one-pixel-per-module image (or of its
// absence) is folded into one value per batch of contents, compared with a table recorded from
// the generators before their encoders were made faster.
//
// How the table was made: this test was built unchanged against the library as it was before
// any encoder was reworked, run with LINVAR_PRINT_IMAGE_HASHES=1, and the lines it printed were
// pasted below. Regenerate it only when a default image is meant to change, and say why in the
// commit. The PDF417 row was made so again, by the library as it was then (on zxing-cpp 1.4),
// once its C1 contents were left out (see holdsC1Text). The contents come from a generator of this file's own
// (not QRandomGenerator), so that they are the same on every Qt version.

#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QLoggingCategory>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Linvar;

namespace {

// SplitMix64: small, fully defined, identical everywhere.
class Draw
{
public:
    explicit Draw(quint64 seed)
        : m_state(seed)
    {
    }
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int bound) { return int(next() % quint64(bound)); }
    int between(int low, int high) { return low + below(high - low + 1); }

private:
    quint64 m_state;
};

QByteArray range(int first, int last)
{
    QByteArray bytes;
    for (int c = first; c <= last; ++c)
        bytes += char(c);
    return bytes;
}

QByteArray pick(Draw &draw, int length, const QByteArray &pool)
{
    QByteArray out(length, Qt::Uninitialized);
    for (char &c : out)
        c = pool.at(draw.below(pool.size()));
    return out;
}

// Mostly short, sometimes up to longest.
int length(Draw &draw, int longest)
{
    return draw.below(4) == 0 ? draw.between(1, longest) : draw.between(1, qMin(longest, 20));
}

// Runs from pools, so that the encoders change modes and code sets in every order.
QByteArray runs(Draw &draw, int total, const QList<QByteArray> &pools)
{
    QByteArray out;
    while (out.size() < total)
        out += pick(draw, draw.between(1, 12), pools.at(draw.below(pools.size())));
    out.truncate(total);
    return out;
}

const QString Wide = QString::fromUtf8("€日本語テキスト😀");

// The content as text (bytes read as Latin-1, now and then a character beyond it) or as bytes.
QVariant textOrBytes(Draw &draw, const QByteArray &bytes, bool wideAllowed)
{
    switch (draw.below(4)) {
    case 0:
        return bytes;
    case 1:
        if (wideAllowed && !bytes.isEmpty()) {
            QString text = QString::fromLatin1(bytes.constData(), bytes.size());
            const int at = draw.below(text.size());
            text.replace(at, 1, Wide.mid(draw.below(Wide.size() - 1), 1));
            return text;
        }
        Q_FALLTHROUGH();
    default:
        return QString::fromLatin1(bytes.constData(), bytes.size());
    }
}

QByteArray digits(Draw &draw, int count)
{
    return pick(draw, count, "0123456789");
}

// One content for the symbology; some are refused, and the refusal is part of what is compared.
QVariant content(BarcodeType type, Draw &draw)
{
    const QByteArray upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QByteArray lower = "abcdefghijklmnopqrstuvwxyz";
    const QByteArray number = "0123456789";
    switch (type) {
    case TypeCode39:
        return textOrBytes(draw, runs(draw, length(draw, 60), {upper + number + "-. $/+%", lower, "*_"}), false);
    case TypeCode93:
        return textOrBytes(draw, runs(draw, length(draw, 60), {upper + number, range(0, 127), lower}), true);
    case TypeCode128:
        return textOrBytes(draw,
                           runs(draw, length(draw, 80), {number, range(0, 31), range(32, 127), range(128, 255)}),
                           true);
    case TypeEan13:
        return textOrBytes(draw, digits(draw, draw.between(11, 14)), false);
    case TypeEan8:
        return textOrBytes(draw, digits(draw, draw.between(6, 9)), false);
    case TypeUpcA:
        return textOrBytes(draw, digits(draw, draw.between(10, 13)), false);
    case TypeUpcE:
        return textOrBytes(draw, QByteArray(1, "01"[draw.below(2)]) + digits(draw, draw.between(5, 8)), false);
    case TypeItf:
        return textOrBytes(draw, runs(draw, length(draw, 60), {number, number, number + "A"}), false);
    case TypeCodabar: {
        const QByteArray guards = "ABCDabcd";
        const QByteArray body = runs(draw, length(draw, 50) - 1, {number + "-$:/.+", number});
        return textOrBytes(draw, guards.at(draw.below(8)) + body + guards.at(draw.below(8)), false);
    }
    default: // the matrix and stacked symbologies: any text or bytes
        return textOrBytes(draw,
                           runs(draw, length(draw, 300),
                                {upper + " ", lower + " ", number, number + ",.", " \r\n,.:", range(32, 126),
                                 range(0, 127), range(128, 255), range(0, 255)}),
                           true);
    }
}

// FNV-1a over the image's size and pixels; a null image hashes to its own constant.
quint64 imageHash(const QImage &image)
{
    quint64 hash = 0xCBF29CE484222325ull;
    const auto add = [&hash](quint32 value) {
        for (int k = 0; k < 4; ++k) {
            hash ^= (value >> (8 * k)) & 0xFF;
            hash *= 0x100000001B3ull;
        }
    };
    if (image.isNull())
        return hash;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    add(quint32(argb.width()));
    add(quint32(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            add(row[x]);
    }
    return hash;
}

constexpr int ContentsPerBatch = 500;
constexpr int Batches = 6; // 3000 contents per symbology

// Latin-1 text with C1 controls, which ISO 8859-1 does not define: zxing-cpp 1.4 wrote them into
// PDF417 as raw bytes, 2.x and later refuse them there, and Linvar then writes them behind the
// binary ECI. Left out of the PDF417 batches (drawn all the same, so that the others stay).
bool holdsC1Text(const QVariant &value)
{
    if (value.userType() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x80 && c.unicode() <= 0x9f; });
}

// The hash of one batch: every content's image hash folded in, in order.
quint64 batchHash(BarcodeType type, int batch)
{
    Draw draw(quint64(type) << 32 | quint64(batch));
    quint64 hash = 0;
    const std::unique_ptr<AbstractBarcode> barcode(createBarcode(type));
    for (int i = 0; i < ContentsPerBatch; ++i) {
        const QVariant value = content(type, draw);
        if (type == TypePdf417 && holdsC1Text(value))
            continue;
        if (value.userType() == QMetaType::QString)
            barcode->setData(value.toString());
        else
            barcode->setData(value.toByteArray());
        hash = (hash ^ imageHash(barcode->toImage(barcode->trueMinimumSize()))) * 0x100000001B3ull;
    }
    return hash;
}

struct Recorded {
    BarcodeType type;
    const char *name;
    quint64 hashes[Batches];
};

// clang-format off
const Recorded Table[] = {
    {TypeQRCode, "QR Code", {0x7e20c366a7703666ull, 0xabb577e22c187252ull, 0x8f08ece15eab7e17ull, 0x65a369ab523feabaull, 0x5b897bb1e6b48935ull, 0x87c21022667eb36cull}},
    {TypeDataMatrix, "Data Matrix", {0x13f613bbd131547bull, 0x6da881abdf6ab60eull, 0x70263a62935cfd2dull, 0x10a42ad66d6aba86ull, 0x71abf7baa1e3753aull, 0x569f76b8cf846234ull}},
    {TypeAztec, "TypeAztec", {0x7838120ad49264d8ull, 0xb322a25c676126f5ull, 0x8f608dcad12c0cb5ull, 0xca2fc5dee24bf52full, 0x90e5ba65e5455c11ull, 0x3ef6d76871783fc6ull}},
    {TypeCode39, "TypeCode39", {0x593e2713bad174aaull, 0x3b858f14656b6b26ull, 0xaebca708e8af7ae5ull, 0xa405295ced0ad66full, 0xfc7646d9922b3c6eull, 0xe262687c603c8518ull}},
    {TypeCode93, "TypeCode93", {0x5c33cccd9c1bf79aull, 0x103f48a30f23efeull, 0xe42d906ddf1c512cull, 0xd90e0eb5d32d6fabull, 0xec53143616ae1456ull, 0xeb92bdb25420cc32ull}},
    {TypeCode128, "TypeCode128", {0x4f069ca9d64459afull, 0x3c4787b3ce45a9b6ull, 0x606d18b396aae56aull, 0x4b0a0f3cccc27673ull, 0xc2c0ce5a75d01f76ull, 0x903b17218d74d86cull}},
    {TypePdf417, "TypePdf417", {0x573414d219394482ull, 0x123cdbc50f785649ull, 0x7d1bbc7bac4ecc4dull, 0x64ae2ce8c39e4393ull, 0xde6f34c23e014bb6ull, 0x3a9aeccf7830cull}},
    {TypeEan13, "TypeEan13", {0x1a82192352bcbb0full, 0xd818d9956f7fed3full, 0x783ebf102d93a615ull, 0x317c20f9a502c81cull, 0x3765bc7c56904959ull, 0x137668012ff46d04ull}},
    {TypeEan8, "TypeEan8", {0x41172272113d645cull, 0x3207aab78cda4890ull, 0x7d02e8cde007b508ull, 0xe1ec73ddde166568ull, 0xc10c91f10307e554ull, 0xac541621428d6960ull}},
    {TypeUpcA, "TypeUpcA", {0x36d64d1746e6b010ull, 0x665abfed3be9db0cull, 0x6b14808a60d425dcull, 0xd1b60ba38a32e2e4ull, 0x58a36dc6e02cd748ull, 0xd3d38e43dbd62b34ull}},
    {TypeUpcE, "TypeUpcE", {0x41095057482dcb5cull, 0x546bb4bb94a7322aull, 0x3ad92cc3d7092f6aull, 0xef3c724a736796e8ull, 0xc90e029c9c4757b0ull, 0x771edcce13fd3ef8ull}},
    {TypeItf, "TypeItf", {0xe82a1c0f7abcaa88ull, 0xdb355265840b3e77ull, 0xc14667af7f9ba72aull, 0x2ce879012856638eull, 0xd875d09ff301681eull, 0xfc7745a1357b002dull}},
    {TypeCodabar, "TypeCodabar", {0x3b053f9379f358cbull, 0x38aa79289ba96322ull, 0xb28506d496a8f1e8ull, 0xc3192920dd06d76dull, 0x67ae1697c3f7fd0aull, 0xe174bbf24800570ull}},
};
// clang-format on

} // namespace

class TestDefaultImages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Refused contents are drawn on purpose.
        QLoggingCategory::setFilterRules(QStringLiteral("zt.linvar.warning=false"));
        if (qEnvironmentVariableIsSet("LINVAR_PRINT_IMAGE_HASHES")) {
            const struct {
                BarcodeType type;
                const char *name;
            } all[] = {{TypeQRCode, "QR Code"},     {TypeDataMatrix, "Data Matrix"},
                       {TypeAztec, "TypeAztec"},    {TypeCode39, "TypeCode39"},
                       {TypeCode93, "TypeCode93"},  {TypeCode128, "TypeCode128"},
                       {TypePdf417, "TypePdf417"},  {TypeEan13, "TypeEan13"},
                       {TypeEan8, "TypeEan8"},      {TypeUpcA, "TypeUpcA"},
                       {TypeUpcE, "TypeUpcE"},      {TypeItf, "TypeItf"},
                       {TypeCodabar, "TypeCodabar"}};
            for (const auto &symbology : all) {
                QByteArray line = QByteArray("    {") + symbology.name + ", \"" + symbology.name + "\", {";
                for (int batch = 0; batch < Batches; ++batch)
                    line += (batch ? ", 0x" : "0x") + QByteArray::number(batchHash(symbology.type, batch), 16) + "ull";
                std::printf("%s}},\n", line.constData());
            }
        }
    }

    void sameAsRecorded_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(sizeof(Table) / sizeof(Table[0])); ++row)
            QTest::newRow(Table[row].name) << row;
    }

    void sameAsRecorded()
    {
        QFETCH(int, row);
        const Recorded &recorded = Table[row];
        for (int batch = 0; batch < Batches; ++batch) {
            QVERIFY2(batchHash(recorded.type, batch) == recorded.hashes[batch],
                     qPrintable(QStringLiteral("contents %1 to %2 give other images than recorded")
                                    .arg(batch * ContentsPerBatch)
                                    .arg((batch + 1) * ContentsPerBatch - 1)));
        }
    }
};

QTEST_GUILESS_MAIN(TestDefaultImages)
#include "tst_defaultimages.moc"
