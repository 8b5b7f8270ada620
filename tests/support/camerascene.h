// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TESTS_CAMERASCENE_H
#define LINVAR_TESTS_CAMERASCENE_H

#include "barcodefactory.h"
#include "pixellayout_p.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVector>

#include <QVideoFrame>

#include <BarcodeFormat.h>

#include <array>

// Synthetic camera frames of the library's own symbols under named conditions, each with the
// truth of where every symbol lies and what it holds. Everything is deterministic from the
// seed, so a frame that a reader misses can be made again and looked at. A lone symbol lies
// near the frame's centre, as whoever holds one to a camera aims at it; several lie anywhere.
namespace CameraScene {

// The symbologies the scenes hold, each its generator's BarcodeType.
enum class Symbology {
    QRCode = Linvar::TypeQRCode,
    Aztec = Linvar::TypeAztec,
    DataMatrix = Linvar::TypeDataMatrix,
    Pdf417 = Linvar::TypePdf417,
    Code128 = Linvar::TypeCode128,
    Ean13 = Linvar::TypeEan13,
};

const QList<Symbology> &symbologies();
const char *symbologyName(Symbology symbology);
// The reader's name for the symbology, to restrict a search and to check what it found.
ZXing::BarcodeFormat readerFormat(Symbology symbology);

enum class Condition {
    Plain,       // upright, sharp, even light
    Rotation,    // turned by up to ±180° × severity
    Perspective, // corners moved at random by up to 30 % × severity of the label's shorter side
    Blur,        // Gaussian blur, sigma 3 px × severity
    Noise,       // Gaussian sensor noise, sigma 40 grey levels × severity
    UnevenLight, // a shadow gradient and a vignette, down to 1 - 0.8 × severity of the light
    LowContrast, // dark and light pulled together, contrast 1 - 0.9 × severity
    Inverted,    // light modules on a dark label; severity unused
    Mirrored,    // the symbol seen from behind (flipped left to right); severity unused
    Several,     // 2 to 4 symbols (2 + 2 × severity), turned by up to ±10° × severity, apart
};

const QList<Condition> &conditions();
const char *conditionName(Condition condition);

struct Parameters {
    Condition condition = Condition::Plain;
    double severity = 0.5; // 0 (barely) to 1 (the hardest this condition gets)
    // The symbology of the one symbol, or of the first of several; the others follow in the
    // order of symbologies(). Ignored when symbolCount is 0.
    Symbology symbology = Symbology::QRCode;
    int symbolCount = 1; // 0 for a frame without a symbol; Several picks its own count
    quint32 seed = 1;
    QSize size{640, 480};
    // Frame of a symbol held in front of the camera: 0 is the scene itself, every later frame
    // moves it by a few pixels and a degree or so and draws new sensor noise.
    int frame = 0;
};

struct SymbolTruth {
    Symbology symbology;
    QString content;
    // Where the symbol's own top-left, top-right, bottom-right and bottom-left corners lie in
    // the frame, in pixels: the outer edges of its modules (bars), without the quiet zone. A
    // mirrored symbol therefore has them in counter-clockwise order.
    std::array<QPointF, 4> corners;
};

struct Scene {
    QImage image; // Format_Grayscale8
    QVector<SymbolTruth> symbols;

    // The frame in 32-bit RGB (Format_RGB32), grey in every channel.
    QImage rgb() const;
    // The frame as a camera delivers it, in pixelFormat (NV12, YUV420P, YUYV, ...).
    QVideoFrame videoFrame(Linvar::VideoPixelFormat pixelFormat) const;
};

Scene make(const Parameters &parameters);

} // namespace CameraScene

#endif
