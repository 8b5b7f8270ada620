// SPDX-License-Identifier: BSD-3-Clause
#include "quicktesthelper.h"
#include "decoder.h"
#include "framesource.h"
#include "zxingformats_p.h"

#include "abstractbarcode.h"
#include "barcodefactory.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>
#include <QtQml>

#include <memory>

namespace {

// A frame side: at least margin on each side of the symbol, rounded up to whole macroblocks
// so that every caps format takes the frame without padding.
int frameSide(int symbolSide, int margin)
{
    // Adding Block - 1 before the integer division rounds up: a side of 100 with margin 32 gives
    // 164, then 179 / 16 = 11 blocks, 176 pixels.
    constexpr int Block = 16;
    return (symbolSide + 2 * margin + Block - 1) / Block * Block;
}

} // namespace

// Runs writeSymbols with a list of one and adds its only rectangle as symbolRect. An empty map is
// passed on untouched, because inserting a key would make the failure look like a result.
QVariantMap QuickTestHelper::writeSymbol(int type, const QString &content, int moduleSize)
{
    const QVariantMap symbol{{QStringLiteral("type"), type}, {QStringLiteral("content"), content}};
    QVariantMap written = writeSymbols({symbol}, moduleSize, false);
    if (!written.isEmpty())
        written.insert(QStringLiteral("symbolRect"), written.value(QStringLiteral("symbolRects")).toList().value(0));
    return written;
}

// Works in two passes: the first draws every symbol and adds up the sizes, the second places them,
// since the frame cannot be made before the total is known. One entry that fails gives up the
// whole frame, and no file is written.
QVariantMap QuickTestHelper::writeSymbols(const QVariantList &symbols, int moduleSize, bool inverted)
{
    if (!m_dir.isValid())
        return {};
    QList<QImage> images;
    int width = 0;
    int height = 0;
    // Serves both as the space between symbols and as the least margin around them.
    const int gap = 8 * moduleSize;
    for (const QVariant &entry : symbols) {
        const QVariantMap symbol = entry.toMap();
        const auto type = Linvar::BarcodeType(symbol.value(QStringLiteral("type")).toInt());
        std::unique_ptr<Linvar::AbstractBarcode> barcode(Linvar::createBarcode(type));
        if (!barcode)
            return {};
        barcode->setData(symbol.value(QStringLiteral("content")).toString());
        const QImage image = TestSupport::enlarged(*barcode, moduleSize);
        if (image.isNull())
            return {};
        images << image;
        // The gap is counted before each symbol but the first. Widths 100 and 60 with a gap of 32
        // make 192, and the frame is then 192 + 64 = 256 wide.
        width += (images.size() > 1 ? gap : 0) + image.width();
        height = qMax(height, image.height());
    }

    QImage frame(frameSide(width, gap), frameSide(height, gap), QImage::Format_RGB32);
    frame.fill(Qt::white);
    QVariantList symbolRects;
    QPainter painter(&frame);
    // Centres the row as a whole; the rounding in frameSide can make the margin wider than gap. In
    // the 256 frame above, x starts at (256 - 192) / 2 = 32.
    int x = (frame.width() - width) / 2;
    for (const QImage &image : images) {
        const QRect symbolRect(QPoint(x, (frame.height() - image.height()) / 2), image.size());
        painter.drawImage(symbolRect.topLeft(), image);
        symbolRects << symbolRect;
        x += image.width() + gap;
    }
    // The painter has to let go of the image before its pixels are inverted and saved.
    painter.end();
    if (inverted)
        frame.invertPixels();
    // The counter is shared with writeBlank and encodeClip and goes up before use, so each file of
    // this helper gets a number of its own.
    const QString path = m_dir.filePath(QStringLiteral("symbol%1.png").arg(++m_fileCount));
    if (!frame.save(path, "PNG"))
        return {};
    return {
        {QStringLiteral("path"), path},
        {QStringLiteral("frameSize"), frame.size()},
        {QStringLiteral("symbolRects"), symbolRects},
    };
}

QString QuickTestHelper::writeBlank(int width, int height)
{
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(Qt::white);
    const QString path = m_dir.filePath(QStringLiteral("blank%1.png").arg(++m_fileCount));
    return m_dir.isValid() && frame.save(path, "PNG") ? path : QString();
}

// Each call gets a new folder, so the numbering starts at 0 without meeting frames of an earlier
// sequence.
QVariantMap QuickTestHelper::writeSequence(const QVariantList &images)
{
    const QString folder = QStringLiteral("sequence%1").arg(++m_sequenceCount);
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(folder))
        return {};
    // Must agree with the names written below, three digits padded with zeros: the eighth copy is
    // frame007.png. From 1000 on both forms simply grow longer.
    const QString pattern = m_dir.filePath(folder + QStringLiteral("/frame%03d.png"));
    int count = 0;
    for (const QVariant &entry : images) {
        const QVariantMap image = entry.toMap();
        const QString path = image.value(QStringLiteral("path")).toString();
        // An entry whose frames is missing, zero or negative adds no files. If that is true of all
        // entries, count stays 0, which encodeClip turns down.
        for (int i = image.value(QStringLiteral("frames")).toInt(); i > 0; --i) {
            const QString copy =
                m_dir.filePath(folder + QStringLiteral("/frame%1.png").arg(count++, 3, 10, QLatin1Char('0')));
            if (!QFile::copy(path, copy))
                return {};
        }
    }
    return {{QStringLiteral("pattern"), pattern}, {QStringLiteral("count"), count}};
}

#ifdef LINVAR_GST_LAUNCH
QVariantMap QuickTestHelper::encodeClip(const QVariantMap &sequence, int framesPerSecond)
{
    const int count = sequence.value(QStringLiteral("count")).toInt();
    if (count <= 0 || framesPerSecond <= 0)
        return {{QStringLiteral("error"), QStringLiteral("no sequence to encode")}};
    const QString clipPath = m_dir.filePath(QStringLiteral("clip%1.avi").arg(++m_fileCount));
    QString error;
    if (!TestSupport::encodeClip(sequence.value(QStringLiteral("pattern")).toString(), count, framesPerSecond,
                                 clipPath, &error))
        return {{QStringLiteral("error"), error}};
    // The duration is multiplied before it is divided, to keep the integer arithmetic from losing
    // whole seconds: 25 frames at 10 a second are 2500 ms.
    return {
        {QStringLiteral("url"), QUrl::fromLocalFile(clipPath)},
        {QStringLiteral("duration"), 1000 * count / framesPerSecond},
        {QStringLiteral("error"), QString()},
    };
}

// Blocks until gst-launch has ended, for 60 seconds at most. The pipeline reads numbered PNG
// files, converts them to I420 for the JPEG encoder and packs the result as AVI.
bool TestSupport::encodeClip(const QString &pattern, int count, int framesPerSecond, const QString &clipPath,
                             QString *error)
{
    QProcess gst;
    // Error output is merged in so that readAll below can report it.
    gst.setProcessChannelMode(QProcess::MergedChannels);
    // Each list element is one argument, and the "!" links stand alone. stop-index is inclusive,
    // hence count - 1 for frames numbered from 0.
    gst.start(QStringLiteral(LINVAR_GST_LAUNCH),
              {
                  QStringLiteral("-q"),
                  QStringLiteral("multifilesrc"),
                  QStringLiteral("location=") + pattern,
                  QStringLiteral("index=0"),
                  QStringLiteral("stop-index=%1").arg(count - 1),
                  QStringLiteral("caps=image/png,framerate=%1/1").arg(framesPerSecond),
                  QStringLiteral("!"),
                  QStringLiteral("pngdec"),
                  QStringLiteral("!"),
                  QStringLiteral("videoconvert"),
                  QStringLiteral("!"),
                  QStringLiteral("video/x-raw,format=I420"),
                  QStringLiteral("!"),
                  QStringLiteral("jpegenc"),
                  QStringLiteral("quality=95"),
                  QStringLiteral("!"),
                  QStringLiteral("avimux"),
                  QStringLiteral("!"),
                  QStringLiteral("filesink"),
                  QStringLiteral("location=") + clipPath,
              });
    if (!gst.waitForFinished(60000) || gst.exitStatus() != QProcess::NormalExit || gst.exitCode() != 0) {
        // Matters after a timeout, when the process is still running.
        gst.kill();
        *error = QStringLiteral("gst-launch-1.0 failed: ") + QString::fromLocal8Bit(gst.readAll());
        return false;
    }
    return true;
}
#endif

int QuickTestHelper::typeCount() const
{
    return int(Linvar::barcodeTypes().size());
}

// A variant that holds no image yields a null QImage, which is handed to the decoder as it is. The
// reader's format goes through the scanner's own table, so tests compare the names that QML sees.
QVariantMap QuickTestHelper::decode(const QVariant &image) const
{
    const TestSupport::Decoded decoded = TestSupport::decode(image.value<QImage>());
    return {
        {QStringLiteral("valid"), decoded.valid},
        {QStringLiteral("text"), decoded.text},
        {QStringLiteral("format"), Linvar::Format::name(Linvar::ZXingReader::toFormat(decoded.format))},
        {QStringLiteral("error"), decoded.error},
        {QStringLiteral("bytesHex"), QString::fromLatin1(decoded.bytes.toHex())},
        {QStringLiteral("symbologyIdentifier"), decoded.symbologyIdentifier},
        {QStringLiteral("ecLevel"), decoded.ecLevel},
    };
}

// Static so that another setup class can call it before adding its own context properties, as
// ClipSetup does.
void QuickTestSetup::setUp(QQmlEngine *engine)
{
    qmlRegisterType<FrameSource>("Linvar.Test", 1, 0, "FrameSource");
    // The video output's part of the scanner tests, in the QML of the Qt version built against.
    qmlRegisterType(QUrl(QStringLiteral("qrc:/linvartest/ScannerScene.qml")), "Linvar.Test", 1, 0, "ScannerScene");
    // The engine is the helper's parent and deletes it, and the helper's temporary directory goes
    // with it. Paths handed to a test are good for as long as its engine lives.
    engine->rootContext()->setContextProperty(QStringLiteral("testHelper"), new QuickTestHelper(engine));
}
