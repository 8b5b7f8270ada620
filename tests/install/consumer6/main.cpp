// SPDX-License-Identifier: BSD-3-Clause
#include <LinvarScanner/videoscanner.h>

#include <QGuiApplication>
#include <QMediaPlayer>
#include <QQmlApplicationEngine>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

// videoconsumer CLIP TEXT: plays CLIP through the scene and exits with 0 once the scanner has
// read TEXT, with 1 when the clip ends or 30 s pass without it.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Exit code 2 stands for a setup that failed, apart from 1 for a text that was not read.
    if (arguments.size() != 3)
        return 2;
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/scene.qml")));
    // load() returns nothing, so an empty root list is how a scene that failed to load shows
    // itself.
    if (engine.rootObjects().isEmpty())
        return 2;
    QObject *root = engine.rootObjects().first();
    // Both objects are found by the objectName set in the scene; renaming one there ends the
    // program with 2.
    auto *scanner = root->findChild<Linvar::VideoScanner *>(QStringLiteral("scanner"));
    auto *player = root->findChild<QMediaPlayer *>(QStringLiteral("player"));
    if (!scanner || !player)
        return 2;

    QTextStream out(stdout);
    // Connected before play() so that an early result is not missed. Other texts are printed and
    // playback goes on.
    QObject::connect(scanner, &Linvar::VideoScanner::resultContentChanged, &app, [&](const Linvar::ScanResult &result) {
        out << "read: " << result.text() << Qt::endl;
        if (result.text() == arguments.at(2))
            app.exit(0);
    });
    // The 500 ms leave time for a result from the last frames to arrive and exit with 0 first.
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, &app, [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            QTimer::singleShot(500, &app, [&] { app.exit(1); });
    });
    QTimer::singleShot(30000, &app, [&] { app.exit(1); });
    player->setSource(QUrl::fromLocalFile(arguments.at(1)));
    player->play();
    return app.exec();
}
