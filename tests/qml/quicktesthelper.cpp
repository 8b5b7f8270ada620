// SPDX-License-Identifier: BSD-3-Clause
#include "quicktesthelper.h"
#include "decoder.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQmlEngine>

#include <memory>

namespace {

// A frame side: at least margin on each side of the symbol, rounded up to whole macroblocks
// so that every caps format takes the frame without padding.
int frameSide(int symbolSide, int margin)
{
    constexpr int Block = 16;
    return (symbolSide + 2 * margin + Block - 1) / Block * Block;
}

} // namespace

QVariantMap QuickTestHelper::writeSymbol(int type, const QString &content, int moduleSize)
{
    std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(Linvar::BarcodeType(type)));
    if (!barcode || !m_dir.isValid())
        return {};
    barcode->setData(content);
    const QImage symbol = TestSupport::enlarged(*barcode, moduleSize);
    if (symbol.isNull())
        return {};

    const int margin = 8 * moduleSize;
    QImage frame(frameSide(symbol.width(), margin), frameSide(symbol.height(), margin), QImage::Format_RGB32);
    frame.fill(Qt::white);
    const QRect symbolRect(QPoint((frame.width() - symbol.width()) / 2, (frame.height() - symbol.height()) / 2),
                           symbol.size());
    QPainter(&frame).drawImage(symbolRect.topLeft(), symbol);
    const QString path = m_dir.filePath(QStringLiteral("symbol%1.png").arg(++m_fileCount));
    if (!frame.save(path, "PNG"))
        return {};
    return {
        {QStringLiteral("path"), path},
        {QStringLiteral("frameSize"), frame.size()},
        {QStringLiteral("symbolRect"), symbolRect},
    };
}

QVariantMap QuickTestHelper::decode(const QVariant &image) const
{
    const TestSupport::Decoded decoded = TestSupport::decode(image.value<QImage>());
    return {
        {QStringLiteral("valid"), decoded.valid},
        {QStringLiteral("text"), decoded.text},
        {QStringLiteral("format"), QString::fromLatin1(ZXing::ToString(decoded.format))},
        {QStringLiteral("error"), decoded.error},
        {QStringLiteral("bytesHex"), QString::fromLatin1(decoded.bytes.toHex())},
        {QStringLiteral("symbologyIdentifier"), decoded.symbologyIdentifier},
        {QStringLiteral("ecLevel"), decoded.ecLevel},
    };
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    engine->rootContext()->setContextProperty(QStringLiteral("testHelper"), new QuickTestHelper(engine));
}
