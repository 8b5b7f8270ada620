// SPDX-License-Identifier: BSD-3-Clause
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    // Installed modules are found on Qt's own import path; these are the ones of the build.
    if (QDir(QStringLiteral(LINVAR_QML_IMPORT_DIR)).exists())
        engine.addImportPath(QStringLiteral(LINVAR_QML_IMPORT_DIR));
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
