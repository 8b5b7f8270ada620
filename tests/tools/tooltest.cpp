// SPDX-License-Identifier: BSD-3-Clause
#include "tooltest.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>

namespace ToolTest {

// Runs the command-line tool as a separate process and turns what it wrote back into pixels. A run
// collects exit code and both output streams, and tests hand the bytes of a written file, with its
// format, to the converter, which renders SVG and PDF first. A hand-built PNG header gives tests
// an image whose claimed size has no matching data behind it.
const QStringList AllLogging{QStringLiteral("QT_LOGGING_RULES=*.debug=true")};

Run runTool(const QStringList &arguments, const QStringList &environment, const QByteArray &input)
{
    QProcess process;
    process.setEnvironment(QProcess::systemEnvironment() + environment);
    process.start(QStringLiteral(LINVAR_TOOL), arguments);
    process.write(input);
    process.closeWriteChannel();
    Run run;
    // Returning the untouched Run keeps exitCode at -1 and the texts empty, so a crash or timeout
    // cannot pass for an exit code of the tool.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromLocal8Bit(run.outBytes);
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QByteArray pngClaiming(quint32 width, quint32 height)
{
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xffffffffu;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            // 0 - 1 wraps to all ones and 0 - 0 stays zero, so the polynomial is mixed in just
            // when the low bit was set.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    const auto be32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char(value >> (24 - 8 * i));
        return bytes;
    };
    const auto chunk = [&](const char *type, const QByteArray &data) -> QByteArray {
        const QByteArray typed = QByteArray(type) + data;
        // The length counts the data alone, while the CRC covers type and data, as PNG asks.
        return be32(quint32(data.size())) + typed + be32(crc32(typed));
    };
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x08\x00\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", header);
    // qCompress() puts a four-byte length before the zlib stream, which has no place in an IDAT
    // chunk.
    png += chunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4));
    png += chunk("IEND", QByteArray());
    return png;
}

QImage pixelsOf(const QByteArray &bytes, const QString &format, const QString &dir)
{
    if (format == QLatin1String("svg")) {
        QSvgRenderer renderer(bytes);
        if (!renderer.isValid())
            return QImage();
        QImage image(renderer.defaultSize() * 2, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    if (format == QLatin1String("pdf")) {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        QFile pdf(dir + QStringLiteral("/page.pdf"));
        if (pdftoppm.isEmpty() || !pdf.open(QIODevice::WriteOnly) || pdf.write(bytes) != bytes.size())
            return QImage();
        pdf.close();
        QProcess process;
        // With -singlefile pdftoppm adds no page number, so the result is page.png, the name read
        // below.
        process.start(pdftoppm,
                      {QStringLiteral("-r"), QStringLiteral("192"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf.fileName(), dir + QStringLiteral("/page")});
        process.waitForFinished(60000);
        return QImage(dir + QStringLiteral("/page.png"));
    }
    return QImage::fromData(bytes);
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ToolTest
