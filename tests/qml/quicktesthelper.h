// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TESTS_QUICKTESTHELPER_H
#define LINVAR_TESTS_QUICKTESTHELPER_H

#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QVariantMap>

// What the QML tests cannot do in QML: write symbols to files (and, for players, image
// sequences and clips) and decode grabbed images.
// Available to every test as the context property "testHelper".
class QuickTestHelper : public QObject
{
    Q_OBJECT
    // How many BarcodeType values have a generator (1 to typeCount, one a symbology).
    Q_PROPERTY(int typeCount READ typeCount CONSTANT)

public:
    using QObject::QObject;

    // Writes the symbol of content (a BarcodeType value) as a PNG file, moduleSize pixels a
    // module, centred on a white frame. Returns { path, frameSize, symbolRect }, or an empty
    // map when the content cannot be encoded.
    Q_INVOKABLE QVariantMap writeSymbol(int type, const QString &content, int moduleSize);
    // Writes the symbols of [{ type, content }] side by side, 8 modules apart and from the edge,
    // as one PNG frame; inverted makes it light on dark. Returns { path, frameSize, symbolRects },
    // or an empty map when a content cannot be encoded.
    Q_INVOKABLE QVariantMap writeSymbols(const QVariantList &symbols, int moduleSize, bool inverted);
    // Writes a white PNG frame of that size; returns its path, empty on failure.
    Q_INVOKABLE QString writeBlank(int width, int height);
    // Copies [{ path, frames }] into a new folder as one numbered image sequence, each image
    // frames times. Returns { pattern (a printf pattern of the files' paths), count }.
    Q_INVOKABLE QVariantMap writeSequence(const QVariantList &images);
#ifdef LINVAR_GST_LAUNCH
    // Encodes writeSequence's sequence at framesPerSecond into a Motion JPEG AVI clip with
    // gst-launch-1.0. Returns { url, duration (ms), error }.
    Q_INVOKABLE QVariantMap encodeClip(const QVariantMap &sequence, int framesPerSecond);
#endif

    // Decodes a QImage (a grab result's image): { valid, text, format (reader name), error }.
    Q_INVOKABLE QVariantMap decode(const QVariant &image) const;

    int typeCount() const;

private:
    QTemporaryDir m_dir;
    int m_fileCount = 0;
    int m_sequenceCount = 0;
};

#ifdef LINVAR_GST_LAUNCH
namespace TestSupport {
// Encodes the count PNG files of the printf pattern (from 0) at framesPerSecond into a Motion
// JPEG AVI at clipPath; on failure, error says why.
bool encodeClip(const QString &pattern, int count, int framesPerSecond, const QString &clipPath, QString *error);
} // namespace TestSupport
#endif

// Hands the helper to each test's engine, and registers Linvar.Test's FrameSource and
// ScannerScene.
class QuickTestSetup : public QObject
{
    Q_OBJECT

public:
    static void setUp(QQmlEngine *engine);

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine) { setUp(engine); }
};

#endif
