// SPDX-License-Identifier: BSD-3-Clause
#include "videoplayback.h"
#include "cli.h"

#include "scanoutput.h"
#include "videoscanner.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QUrl>

using namespace Linvar;

namespace {

// How much faster than the clip's pace it is played without --realtime.
constexpr qreal FastRate = 16.0;

QString timeText(qint64 microseconds)
{
    if (microseconds < 0)
        return QStringLiteral("?");
    return QString::number(microseconds / 1e6, 'f', 3);
}

QString describe(const ScanResult &result)
{
    if (!result.hasContent())
        return QStringLiteral("no barcode");
    const QString format = ScanOutput::formatName(result.format());
    if (result.hasText())
        return QStringLiteral("%1 text: %2").arg(format, Cli::escaped(result.text()));
    return QStringLiteral("%1 bytes: %2").arg(format, QString::fromLatin1(result.binaryData().toHex(' ')));
}

} // namespace

void VideoPlayback::printResults(VideoScanner &scanner, bool json, bool *found)
{
    QObject::connect(&scanner, &VideoScanner::resultContentChanged, [json, found](const ScanResult &result) {
        *found = *found || result.hasContent();
        const qint64 time = result.frameTime();
        if (json) {
            QJsonObject object = ScanOutput::json(result);
            object.insert(QStringLiteral("time"), time < 0 ? QJsonValue() : QJsonValue(time / 1e6));
            ScanOutput::printJson(object);
            return;
        }
        Cli::print(QStringLiteral("%1 s: %2").arg(timeText(time), describe(result)));
    });
}

int VideoPlayback::run(const Session &session, const QString &fileName, bool json)
{
    VideoScanner &scanner = session.scanner;
    QMediaPlayer &player = session.player;

    bool found = false;
    printResults(scanner, json, &found);
    QEventLoop loop;
    bool ended = false;
    // Every applied result, an unchanged one too, so the last frame's is seen.
    QObject::connect(
        &scanner, &VideoScanner::frameScanned, &loop,
        [&] {
            if (ended)
                loop.quit();
        },
        Qt::QueuedConnection);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
        if (status != QMediaPlayer::EndOfMedia)
            return;
        // The last frame taken may still be in the scanner; its result comes first.
        ended = true;
        if (!scanner.isScanning())
            loop.quit();
    });
    const QUrl url = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, [&] { loop.exit(ExitUsage); });
    player.setSource(url);
#else
    QObject::connect(&player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), &loop,
                     [&] { loop.exit(ExitUsage); });
    player.setMedia(url);
#endif
    // Unless asked to keep the clip's pace, frames come as fast as the player decodes them at
    // sixteen times its speed; their times stay those of the clip.
    if (!session.realtime) {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        player.setPlaybackRate(FastRate);
#else
        // Qt 6 takes the rate only once the clip is buffered, and ignores one set before.
        QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::BufferedMedia)
                player.setPlaybackRate(FastRate);
        });
#endif
    }
    player.play();
    const int exit = loop.exec();
    if (session.finished)
        session.finished();
    if (exit == ExitUsage)
        return Cli::fail(QStringLiteral("cannot play '%1': %2").arg(fileName, player.errorString()));
    return found ? ExitOk : ExitNotFound;
}
