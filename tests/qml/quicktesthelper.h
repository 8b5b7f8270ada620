// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TESTS_QUICKTESTHELPER_H
#define LINVAR_TESTS_QUICKTESTHELPER_H

#include <QObject>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QVariantMap>

// What the QML tests cannot do in QML: write symbols to files and decode grabbed images.
// Available to every test as the context property "testHelper".
class QuickTestHelper : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Writes the symbol of content (a BarcodeType value) as a PNG file, moduleSize pixels a
    // module, centred on a white frame. Returns { path, frameSize, symbolRect }, or an empty
    // map when the content cannot be encoded.
    Q_INVOKABLE QVariantMap writeSymbol(int type, const QString &content, int moduleSize);

    // Decodes a QImage (a grab result's image): { valid, text, format (reader name), error }.
    Q_INVOKABLE QVariantMap decode(const QVariant &image) const;

private:
    QTemporaryDir m_dir;
    int m_fileCount = 0;
};

// Hands the helper to each test's engine.
class QuickTestSetup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine);
};

#endif
