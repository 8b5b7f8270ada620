// SPDX-License-Identifier: BSD-3-Clause
#include "decoder.h"
#include "quicktesthelper.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>
#include <QtQuickTest>

#include <memory>

namespace {

constexpr int FramesPerSymbol = 8;
constexpr int FramesPerSecond = 10;
const QSize FrameSize(320, 240);

struct ClipSymbol {
    Linvar::BarcodeType type;
    QString content;  // what the generator is given
    QString expected; // what the reader must return
    QString format;   // the key of Linvar.Scanner's Format
    int moduleSize;
};

// EAN-13 gets the check digit appended by the generator: 5901234123457.
const ClipSymbol ClipSymbols[] = {
    {Linvar::TypeQRCode, QStringLiteral("QR Code through Qt 6"), QStringLiteral("QR Code through Qt 6"),
     QStringLiteral("QRCode"), 4},
    {Linvar::TypeAztec, QStringLiteral("Aztec through Qt 6"), QStringLiteral("Aztec through Qt 6"),
     QStringLiteral("Aztec"), 4},
    {Linvar::TypeEan13, QStringLiteral("590123412345"), QStringLiteral("5901234123457"), QStringLiteral("EAN13"), 2},
};

} // namespace

// Makes the clip the pipeline test plays: each symbol of ClipSymbols, drawn by the library's
// generators, for FramesPerSymbol frames, encoded as Motion JPEG in AVI by gst-launch-1.0.
// Hands it to the test as the context property "testClip": { url, symbols: [{ text, format,
// rect }], error }, next to the shared "testHelper".
class ClipSetup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QuickTestSetup::setUp(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("testClip"), makeClip());
    }

private:
    QVariantMap makeClip()
    {
        if (!m_dir.isValid())
            return {{QStringLiteral("error"), QStringLiteral("no temporary directory")}};
        QVariantList symbols;
        int frameNumber = 0;
        for (const ClipSymbol &symbol : ClipSymbols) {
            std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(symbol.type));
            barcode->setData(symbol.content);
            const QImage image = TestSupport::enlarged(*barcode, symbol.moduleSize);
            if (image.isNull() || image.width() > FrameSize.width() || image.height() > FrameSize.height())
                return {{QStringLiteral("error"), QString(QStringLiteral("cannot draw ") + symbol.content)}};
            QImage frame(FrameSize, QImage::Format_RGB32);
            frame.fill(Qt::white);
            const QPoint position((FrameSize.width() - image.width()) / 2, (FrameSize.height() - image.height()) / 2);
            QPainter(&frame).drawImage(position, image);
            for (int i = 0; i < FramesPerSymbol; ++i) {
                if (!frame.save(m_dir.filePath(
                        QStringLiteral("frame%1.png").arg(frameNumber++, 3, 10, QLatin1Char('0')))))
                    return {{QStringLiteral("error"), QStringLiteral("cannot write a frame")}};
            }
            symbols << QVariantMap{
                {QStringLiteral("text"), symbol.expected},
                {QStringLiteral("format"), symbol.format},
                {QStringLiteral("rect"), QRect(position, image.size())},
            };
        }

        const QString clipPath = m_dir.filePath(QStringLiteral("clip.avi"));
        QString error;
        if (!TestSupport::encodeClip(m_dir.filePath(QStringLiteral("frame%03d.png")), frameNumber,
                                     FramesPerSecond, clipPath, &error))
            return {{QStringLiteral("error"), error}};
        return {
            {QStringLiteral("url"), QUrl::fromLocalFile(clipPath)},
            {QStringLiteral("symbols"), symbols},
            {QStringLiteral("duration"), 1000 * frameNumber / FramesPerSecond},
            {QStringLiteral("error"), QStringLiteral("")},
        };
    }

    QTemporaryDir m_dir;
};

QUICK_TEST_MAIN_WITH_SETUP(linvar_quick6, ClipSetup)

#include "tst_quick6.moc"
