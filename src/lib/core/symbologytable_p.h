// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SYMBOLOGYTABLE_P_H
#define LINVAR_SYMBOLOGYTABLE_P_H

// One row per symbology, for both libraries: liblinvar's BarcodeType and the scanner's Format
// are checked against it at build time, the names of both are parsed by it, and the tests check
// the QML enums, the tool, the fuzz targets (the build reads the rows) and the
// README's list against it. Header-only: the two libraries never link each other.

#include <QString>
#include <QStringList>

namespace Linvar {
namespace SymbologyTable {

enum class Engine { Own, Qrencode, Dmtx, ZXing, Zint };

enum Capability : unsigned {
    Linear = 0x01,        // one row of bars: scales each axis apart
    Matrix = 0x02,        // a two-dimensional symbol
    Stacked = 0x04,       // rows of bars, scaled as a matrix
    FourState = 0x08,     // postal bars of three heights, scaled as a matrix
    HumanReadable = 0x10, // has text under its bars (showText)
    Gs1 = 0x20,           // encodes GS1 element strings (setGs1)
    Gs1Only = 0x40,       // takes nothing but GS1 element strings (the DataBar omnidirectional,
                          // stacked and limited ones take a GTIN)
};

// X(TypeId, type value, FormatId, format value, engine, capabilities, title, aliases)
// TypeId names BarcodeType's Type<TypeId> (None without a generator); FormatId the scanner's
// Format key (NoFormat when the scanner does not report it). The title is the name people
// write; aliases are further names, the first of them the tool's short name. Keep each row's
// first five fields on its first line: the build reads them (cmake/LinvarSymbologies.cmake).
#define LINVAR_SYMBOLOGIES(X) \
    X(QRCode, 1, QRCode, 0x2000, Qrencode, Matrix | Gs1, "QR Code", "qr") \
    X(DataMatrix, 2, DataMatrix, 0x0080, Dmtx, Matrix | Gs1, "Data Matrix", "datamatrix|dm") \
    X(Aztec, 3, Aztec, 0x0001, Own, Matrix | Gs1, "Aztec Code", "aztec") \
    X(Code39, 4, Code39, 0x0004, Own, Linear | HumanReadable, "Code 39", "code39") \
    X(Code93, 5, Code93, 0x0008, Own, Linear | HumanReadable, "Code 93", "code93") \
    X(Code128, 6, Code128, 0x0010, Own, Linear | HumanReadable | Gs1, "Code 128", "code128") \
    X(Pdf417, 7, PDF417, 0x1000, ZXing, Matrix, "PDF417", "pdf417") \
    X(Ean13, 8, EAN13, 0x0200, ZXing, Linear | HumanReadable, "EAN-13", "ean13") \
    X(Ean8, 9, EAN8, 0x0100, ZXing, Linear | HumanReadable, "EAN-8", "ean8") \
    X(UpcA, 10, UPCA, 0x4000, ZXing, Linear | HumanReadable, "UPC-A", "upca") \
    X(UpcE, 11, UPCE, 0x8000, ZXing, Linear | HumanReadable, "UPC-E", "upce") \
    X(Itf, 12, ITF, 0x0400, ZXing, Linear | HumanReadable, "ITF", "itf|interleaved2of5") \
    X(Codabar, 13, Codabar, 0x0002, ZXing, Linear | HumanReadable, "Codabar", "codabar") \
    X(MicroQRCode, 14, MicroQRCode, 0x10000, Zint, Matrix, "Micro QR Code", "microqr") \
    X(RMQRCode, 15, RMQRCode, 0x20000, Zint, Matrix | Gs1, "rMQR", "rmqr|rectangularmicroqr") \
    X(MaxiCode, 16, MaxiCode, 0x0800, Zint, Matrix, "MaxiCode", "maxicode") \
    X(DataBar, 17, DataBar, 0x0020, Zint, Linear | HumanReadable, "GS1 DataBar Omnidirectional", \
      "databar|databaromni|databaromnidirectional|rss14") \
    X(DataBarStacked, 18, NoFormat, 0, Zint, Stacked, "GS1 DataBar Stacked", "databarstacked") \
    X(DataBarStackedOmni, 19, NoFormat, 0, Zint, Stacked, "GS1 DataBar Stacked Omnidirectional", "databarstackedomni") \
    X(DataBarLimited, 20, NoFormat, 0, Zint, Linear | HumanReadable, "GS1 DataBar Limited", "databarlimited") \
    X(DataBarExpanded, 21, DataBarExpanded, 0x0040, Zint, Linear | HumanReadable | Gs1Only, \
      "GS1 DataBar Expanded", "databarexpanded") \
    X(DataBarExpandedStacked, 22, NoFormat, 0, Zint, Stacked | Gs1Only, "GS1 DataBar Expanded Stacked", \
      "databarexpandedstacked") \
    X(Gs1Composite, 23, NoFormat, 0, Zint, Stacked | Gs1Only, "GS1 Composite", "gs1composite|gs1128cc") \
    X(MicroPdf417, 24, NoFormat, 0, Zint, Stacked, "MicroPDF417", "micropdf417") \
    X(CompactPdf417, 25, NoFormat, 0, Zint, Stacked, "Compact PDF417", "compactpdf417|truncatedpdf417") \
    X(DotCode, 26, NoFormat, 0, Zint, Matrix | Gs1, "DotCode", "dotcode") \
    X(HanXin, 27, NoFormat, 0, Zint, Matrix, "Han Xin Code", "hanxin") \
    X(Code16K, 28, NoFormat, 0, Zint, Stacked | Gs1, "Code 16K", "code16k") \
    X(CodablockF, 29, NoFormat, 0, Zint, Stacked, "Codablock-F", "codablockf") \
    X(Code11, 30, NoFormat, 0, Zint, Linear | HumanReadable, "Code 11", "code11") \
    X(MsiPlessey, 31, NoFormat, 0, Zint, Linear | HumanReadable, "MSI Plessey", "msiplessey|msi") \
    X(Telepen, 32, NoFormat, 0, Zint, Linear | HumanReadable, "Telepen", "telepen") \
    X(TelepenNumeric, 33, NoFormat, 0, Zint, Linear | HumanReadable, "Telepen Numeric", "telepennumeric") \
    X(Pharmacode, 34, NoFormat, 0, Zint, Linear, "Pharmacode", "pharmacode|pharma") \
    X(PharmacodeTwoTrack, 35, NoFormat, 0, Zint, FourState, "Pharmacode Two-Track", "pharmacodetwotrack") \
    X(HibcCode128, 36, NoFormat, 0, Zint, Linear | HumanReadable, "HIBC Code 128", "hibccode128|hibc128") \
    X(HibcCode39, 37, NoFormat, 0, Zint, Linear | HumanReadable, "HIBC Code 39", "hibccode39|hibc39") \
    X(HibcDataMatrix, 38, NoFormat, 0, Zint, Matrix, "HIBC Data Matrix", "hibcdatamatrix|hibcdm") \
    X(HibcQRCode, 39, NoFormat, 0, Zint, Matrix, "HIBC QR Code", "hibcqr") \
    X(HibcPdf417, 40, NoFormat, 0, Zint, Stacked, "HIBC PDF417", "hibcpdf417") \
    X(HibcMicroPdf417, 41, NoFormat, 0, Zint, Stacked, "HIBC MicroPDF417", "hibcmicropdf417") \
    X(HibcCodablockF, 42, NoFormat, 0, Zint, Stacked, "HIBC Codablock-F", "hibccodablockf") \
    X(HibcAztec, 43, NoFormat, 0, Zint, Matrix, "HIBC Aztec Code", "hibcaztec") \
    X(UspsIntelligentMail, 44, NoFormat, 0, Zint, FourState, "USPS Intelligent Mail", "uspsimail|intelligentmail|onecode") \
    X(Rm4scc, 45, NoFormat, 0, Zint, FourState, "Royal Mail 4-State Customer Code", "rm4scc") \
    X(Mailmark, 46, NoFormat, 0, Zint, FourState, "Royal Mail Mailmark", "mailmark") \
    X(AustraliaPost, 47, NoFormat, 0, Zint, FourState, "Australia Post", "auspost|australiapost") \
    X(Kix, 48, NoFormat, 0, Zint, FourState, "KIX", "kix") \
    X(JapanPost, 49, NoFormat, 0, Zint, FourState, "Japan Post", "japanpost") \
    X(UpuS10, 50, NoFormat, 0, Own, Linear | HumanReadable, "UPU S10", "upus10|s10")

struct Row {
    const char *typeId;   // BarcodeType's key without "Type" ("QRCode"); "None" without a generator
    qint32 type;          // BarcodeType value; 0 without a generator
    const char *formatId; // the scanner's Format key ("QRCode"); "NoFormat" when not reported
    int format;           // Format value, one bit; 0 when not reported
    Engine engine;        // what encodes it
    unsigned capabilities;
    const char *title;   // the name people write: "EAN-13", "Micro QR Code"
    const char *aliases; // further names, '|'-separated; the first is the tool's short name
};

#define LINVAR_SYMBOLOGY_ROW(typeId, type, formatId, format, engine, capabilities, title, aliases) \
    Row{#typeId, type, #formatId, format, Engine::engine, capabilities, title, aliases},
inline constexpr Row Rows[] = {LINVAR_SYMBOLOGIES(LINVAR_SYMBOLOGY_ROW)};
#undef LINVAR_SYMBOLOGY_ROW

inline constexpr int RowCount = int(sizeof(Rows) / sizeof(Rows[0]));

// BarcodeType values run from 1 without a gap, in row order, so that a type indexes its row.
constexpr bool typesInOrder()
{
    for (int i = 0; i < RowCount; ++i) {
        if (Rows[i].type != i + 1)
            return false;
    }
    return true;
}
static_assert(typesInOrder(), "BarcodeType values must be the row numbers, from 1");

// Each format is one bit and named by one row only.
constexpr bool formatsDistinct()
{
    for (int i = 0; i < RowCount; ++i) {
        const int bits = Rows[i].format;
        if (bits != 0 && (bits & (bits - 1)) != 0)
            return false;
        for (int j = i + 1; j < RowCount; ++j) {
            if (bits != 0 && Rows[j].format == bits)
                return false;
        }
    }
    return true;
}
static_assert(formatsDistinct(), "a Format value must be a single bit of one row");

// The row of a BarcodeType value, or nullptr.
inline const Row *forType(qint32 type)
{
    return type >= 1 && type <= RowCount ? &Rows[type - 1] : nullptr;
}

inline const Row *forFormat(int format)
{
    for (const Row &row : Rows) {
        if (format != 0 && row.format == format)
            return &row;
    }
    return nullptr;
}

// The tool's short name of a row: its first alias.
inline QString shortName(const Row &row)
{
    return QString::fromLatin1(row.aliases).section(QLatin1Char('|'), 0, 0);
}

// A name as the parser compares it: lower case, without '-', '_' and spaces (other white space
// stays, so that a line break inside a name does not pass).
inline QString folded(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char(' '))
            out.append(c.toLower());
    }
    return out;
}

// Every name a row answers to, unfolded: its type key, its format key, its title, its aliases.
inline QStringList names(const Row &row)
{
    QStringList out;
    if (row.type != 0)
        out.append(QString::fromLatin1(row.typeId));
    if (row.format != 0)
        out.append(QString::fromLatin1(row.formatId));
    out.append(QString::fromUtf8(row.title));
    out.append(QString::fromLatin1(row.aliases).split(QLatin1Char('|')));
    return out;
}

// The one name parser of both libraries: the row name means after folding, or nullptr.
inline const Row *find(const QString &name)
{
    const QString key = folded(name);
    if (key.isEmpty())
        return nullptr;
    for (const Row &row : Rows) {
        const QStringList rowNames = names(row);
        for (const QString &rowName : rowNames) {
            if (folded(rowName) == key)
                return &row;
        }
    }
    return nullptr;
}

} // namespace SymbologyTable
} // namespace Linvar

#endif
