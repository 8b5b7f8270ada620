// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_SCANNER_SCANOPTIONS_H
#define LINVAR_SCANNER_SCANOPTIONS_H

#include <QRectF>
#include <QString>

namespace Linvar {

/// How a frame is read, carried with the frame beside its formats. The defaults read what the
/// scanner has always read, and light-on-dark and mirrored symbols besides.
struct ScanOptions {
    /// How grey levels become dark and light modules.
    enum class Binarizer {
        LocalAverage,    ///< against the neighbourhood's average (linear symbols: histogram per row)
        GlobalHistogram, ///< against the valley between the two main peaks of the grey levels
        FixedThreshold,  ///< against the middle grey level
    };
    /// How ScanResult::content() gives what was read: as it is (Plain), or always as text in
    /// one of the reader's renderings (ScanResult::contentType() still says what it holds).
    enum class TextMode {
        Plain, ///< text as text, bytes as bytes, GS1 element strings with their separators
        /// as sent under the ECI protocol: the symbology identifier, then each segment after
        /// its ECI designator ("]L1\\000026café"), in its character set
        ECI,
        HumanReadable, ///< as people read it: GS1 element strings as "(01)…(10)…", and so on
        Escaped,       ///< with control characters by name ("<GS>", "<CR>")
        Hex,           ///< its bytes as hexadecimal digits, a space between bytes ("41 42")
    };

    bool tryHarder = true;        ///< look closer (more rows, more candidates) at a higher cost
    bool tryRotate = true;        ///< also read linear symbols turned by 90°, 180° and 270°
    bool tryDownscale = true;     ///< also read a reduced copy of large frames
    bool tryInvert = true;        ///< also read light symbols on dark ground
    bool tryMirror = true;        ///< also read two-dimensional symbols seen from behind
    bool code39FullAscii = false; ///< read Code 39 with the full-ASCII pairs ("+A" is 'a')
    /// The part of the frame searched, as fractions of its width and height as displayed (0 to
    /// 1); an empty rectangle searches the whole frame. Positions stay those of the whole frame.
    QRectF regionOfInterest;
    Binarizer binarizer = Binarizer::LocalAverage; ///< how modules are told apart
    int maxSymbols = 1;                            ///< symbols reported per frame, 1 to 255
    /// A still image rather than a video frame: every reading strategy is tried on it at once,
    /// instead of one more per frame while nothing is found.
    bool stillImage = false;
    /// Keep Codabar's start and stop characters (A, B, C or D) in the content, as the symbol
    /// holds them; by default they are left out.
    bool codabarStartStop = false;
    /// How the content is given; see TextMode.
    TextMode textMode = TextMode::Plain;
    /// The character set of content that names none (has no ECI), as IANA names it
    /// ("ISO-8859-1", "Shift_JIS", "UTF-8", …); empty, or a name the reader does not know,
    /// lets the reader guess from the bytes.
    QString characterSet;

    /// Whether every field equals other's.
    bool operator==(const ScanOptions &other) const
    {
        return tryHarder == other.tryHarder && tryRotate == other.tryRotate
            && tryDownscale == other.tryDownscale && tryInvert == other.tryInvert && tryMirror == other.tryMirror
            && code39FullAscii == other.code39FullAscii && regionOfInterest == other.regionOfInterest
            && binarizer == other.binarizer && maxSymbols == other.maxSymbols
            && stillImage == other.stillImage && codabarStartStop == other.codabarStartStop
            && textMode == other.textMode && characterSet == other.characterSet;
    }
    /// Whether any field differs from other's.
    bool operator!=(const ScanOptions &other) const { return !(*this == other); }
};

} // namespace Linvar

#endif
