// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_AZTECBARCODE_H
#define LINVAR_AZTECBARCODE_H

#include "abstractbarcode.h"
#include "bitvector.h"

namespace Linvar {

class AztecBarcodePrivate;

/// Aztec code (ISO/IEC 24778), compact 1 to 4 or full 4 to 32 layers, chosen as the smallest
/// that leaves room for error correction. Text within Latin-1 is encoded as Latin-1; other text
/// as UTF-8 behind the ECI 26 designator. The image has one pixel per module and no quiet zone;
/// it is opaque (RGB32) when both colours are, and keeps their alpha (ARGB32) otherwise.
///
/// The encoding steps are public so that each can be checked on its own; applications need
/// none of them (toImage() runs them all) and should not call them. aztecEncode gives
/// the high-level bit stream, bitStuffAndPad cuts it into code words, and the paint members
/// place finder, grid, data and mode message on a canvas of the largest size of the format
/// (27 × 27 compact, 151 × 151 full) that the crop members then cut down to the symbol. A
/// canvas of another size or a layer count out of range is left alone (crop: a null image),
/// with a warning.
class LINVAR_EXPORT AztecBarcode : public AbstractBarcode
{
public:
    /// How the content becomes the high-level bit stream.
    enum EncodingMode : quint8 {
        EncodingGreedy = 0,  ///< greedy with one element of look-ahead, the default
        EncodingOptimal = 1, ///< the shortest stream over every mode, latch, shift and binary run
    };

    AztecBarcode(); ///< An Aztec generator with the default settings.
    ~AztecBarcode() override;

    /// The fewest layers the symbol may have, 1 to 32 (compact sizes count for 1 to 4); more when
    /// the content needs them; 0, the default, for the smallest size. Other values are ignored.
    int minimumLayers() const;
    /// Sets minimumLayers().
    void setMinimumLayers(int layers);
    /// Share of the symbol's capacity kept for check words and stuffing, 5 to 90 percent;
    /// 23, the default, is the usual choice. Other values are ignored.
    int errorCorrectionPercent() const;
    /// Sets errorCorrectionPercent().
    void setErrorCorrectionPercent(int percent);

    /// The encoding of the content; EncodingGreedy by default. The optimal stream is never
    /// longer, so its symbol is never larger, at some cost in encoding time.
    EncodingMode encodingMode() const;
    /// Sets encodingMode(); other values are ignored.
    void setEncodingMode(EncodingMode mode);

    /// The bytes as Aztec character-mode codes, latches, shifts and binary-shift runs.
    BitVector aztecEncode(const QByteArray &data) const;
    /// data in code words of codeWordSize (2 to 16) bits, none of them all zeros or all ones;
    /// empty for another codeWordSize.
    BitVector bitStuffAndPad(const BitVector &data, int codeWordSize) const;

    /// Paints the fixed patterns of a full symbol (finder, orientation marks, reference grid) in
    /// the foreground colour.
    void paintFullGrid(QImage *img) const;
    /// data: exactly the capacity of layerCount (1 to 32) full layers, in placement order.
    void paintFullData(QImage *img, const BitVector &data, int layerCount) const;
    /// modeData: the 40 bits of the full mode message.
    void paintFullModeMessage(QImage *img, const BitVector &modeData) const;
    /// The full symbol of layerCount (1 to 32) layers cut out of the canvas, one pixel a module.
    QImage cropAndScaleFull(QImage *img, int layerCount);

    /// Paints the fixed patterns of a compact symbol (finder, orientation marks) in the
    /// foreground colour.
    void paintCompactGrid(QImage *img) const;
    /// data: exactly the capacity of layerCount (1 to 4) compact layers, in placement order.
    void paintCompactData(QImage *img, const BitVector &data, int layerCount) const;
    /// modeData: the 28 bits of the compact mode message.
    void paintCompactModeMessage(QImage *img, const BitVector &modeData) const;
    /// The compact symbol of layerCount (1 to 4) layers cut out of the canvas, one pixel a module.
    QImage cropAndScaleCompact(QImage *img, int layerCount);

protected:
    QImage paintImage(const QSizeF &size) override;

private:
    Q_DISABLE_COPY(AztecBarcode)
    AztecBarcodePrivate *const d_ptr;
};

} // namespace Linvar

#endif
