// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TESTS_FRAMESOURCE_H
#define LINVAR_TESTS_FRAMESOURCE_H

#include <QObject>
#include <QPointer>
#include <QString>

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QAbstractVideoSurface>
#else
#include <QVideoSink>
#endif

class QImage;

// Hands a VideoOutput frames of a known size without a player, as the QML type
// Linvar.Test.FrameSource: under Qt 5 it is the output's source (the output sets videoSurface),
// under Qt 6 it is given the output's videoSink.
class FrameSource : public QObject
{
    Q_OBJECT
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    Q_PROPERTY(QAbstractVideoSurface *videoSurface READ videoSurface WRITE setVideoSurface)
#else
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink)
#endif

public:
    using QObject::QObject;
    ~FrameSource() override;

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QAbstractVideoSurface *videoSurface() const
    {
        return m_surface;
    }
    void setVideoSurface(QAbstractVideoSurface *surface);
#else
    QVideoSink *videoSink() const
    {
        return m_sink;
    }
    void setVideoSink(QVideoSink *sink)
    {
        m_sink = sink;
    }
#endif

    // Shows a grey frame of that size; false when there is nothing to show it on.
    Q_INVOKABLE bool showFrame(int width, int height);
    // Shows the image file (a PNG the test helper wrote) as one frame.
    Q_INVOKABLE bool showImage(const QString &path);

private:
    bool show(const QImage &image);

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QPointer<QAbstractVideoSurface> m_surface;
#else
    QPointer<QVideoSink> m_sink;
#endif
};

#endif
