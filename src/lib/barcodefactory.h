// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_BARCODEFACTORY_H
#define LINVAR_BARCODEFACTORY_H

#include "linvar_export.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace Linvar {

class AbstractBarcode;

/// The symbologies createBarcode() knows; the values are stable.
enum BarcodeType : qint32 {
    TypeNone = 0,
    TypeQRCode = 1,
    TypeDataMatrix = 2,
    TypeAztec = 3,
    TypeCode39 = 4,
    TypeCode93 = 5,
    TypeCode128 = 6,
    TypePdf417 = 7,
    TypeEan13 = 8,
    TypeEan8 = 9,
    TypeUpcA = 10,
    TypeUpcE = 11,
    TypeItf = 12,
    TypeCodabar = 13,
    // Through libzint (see ZintBarcode), except TypeUpuS10; a build without libzint gives their
    // generators, which refuse every content with errorString() saying so.
    TypeMicroQRCode = 14,
    TypeRMQRCode = 15,
    TypeMaxiCode = 16,
    TypeDataBar = 17, ///< GS1 DataBar Omnidirectional
    TypeDataBarStacked = 18,
    TypeDataBarStackedOmni = 19,
    TypeDataBarLimited = 20,
    TypeDataBarExpanded = 21,
    TypeDataBarExpandedStacked = 22,
    TypeGs1Composite = 23, ///< GS1-128 with a two-dimensional composite component
    TypeMicroPdf417 = 24,
    TypeCompactPdf417 = 25,
    TypeDotCode = 26,
    TypeHanXin = 27,
    TypeCode16K = 28,
    TypeCodablockF = 29,
    TypeCode11 = 30,
    TypeMsiPlessey = 31,
    TypeTelepen = 32,
    TypeTelepenNumeric = 33,
    TypePharmacode = 34,
    TypePharmacodeTwoTrack = 35,
    TypeHibcCode128 = 36,
    TypeHibcCode39 = 37,
    TypeHibcDataMatrix = 38,
    TypeHibcQRCode = 39,
    TypeHibcPdf417 = 40,
    TypeHibcMicroPdf417 = 41,
    TypeHibcCodablockF = 42,
    TypeHibcAztec = 43,
    TypeUspsIntelligentMail = 44,
    TypeRm4scc = 45,
    TypeMailmark = 46,
    TypeAustraliaPost = 47,
    TypeKix = 48,
    TypeJapanPost = 49,
    TypeUpuS10 = 50, ///< Code 128 with the UPU S10 item identifier, check digit verified or added
};

/// A new generator for type, owned by the caller, or nullptr for TypeNone and unknown values.
LINVAR_EXPORT AbstractBarcode *createBarcode(BarcodeType type);

/// Every type createBarcode() makes, in value order.
LINVAR_EXPORT QList<BarcodeType> barcodeTypes();
/// The short name of type ("qr", "ean13", "microqr"), as the linvar tool lists it; empty for
/// TypeNone and unknown values.
LINVAR_EXPORT QString barcodeTypeName(BarcodeType type);
/// The type a name means, compared without regard to case, '-', '_' and spaces: the short name,
/// the enumerator without "Type" ("MicroQRCode"), the scanner's format key ("EAN13"), the title
/// ("EAN-13", "Micro QR Code") or an alias ("QRCode", "rss14"); TypeNone for any other name.
LINVAR_EXPORT BarcodeType barcodeTypeFromName(const QString &name);
/// False for a type whose engine this build lacks (libzint): its generator refuses every content.
LINVAR_EXPORT bool isBarcodeTypeAvailable(BarcodeType type);

} // namespace Linvar

#endif
