// SPDX-License-Identifier: BSD-3-Clause
#ifndef LINVAR_TESTS_TOOLTEST_H
#define LINVAR_TESTS_TOOLTEST_H

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// What the tool tests share: running the tool as a process and reading back what it wrote.
namespace ToolTest {

// Every library message on: the tool must still show its own lines only.
extern const QStringList AllLogging;

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray outBytes; // stdout as written, for files written there
};

// The tool with arguments, environment added to the system's and input on stdin; exitCode -1
// when it crashed or did not end within a minute.
Run runTool(const QStringList &arguments, const QStringList &environment = {}, const QByteArray &input = {});

// A PNG of nothing but a header that claims width x height grey pixels and a few bytes of data;
// decoding it would take the whole claimed size.
QByteArray pngClaiming(quint32 width, quint32 height);

// The symbol in a file the tool wrote, as pixels: images as they are, SVG through Qt SVG, PDF
// through pdftoppm (a null image when it is not installed).
QImage pixelsOf(const QByteArray &bytes, const QString &format, const QString &dir);

QByteArray readFile(const QString &name);

} // namespace ToolTest

#endif
