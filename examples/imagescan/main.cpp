// SPDX-License-Identifier: BSD-3-Clause
// linvar-imagescan-example IMAGE...: every symbol of every image, scanned on a thread pool,
// printed in the order of the images.
#include <LinvarScanner/imagescanner.h>

#include <QCoreApplication>
#include <QImageReader>
#include <QStringList>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    QTextStream out(stdout);
    if (files.isEmpty()) {
        QTextStream(stderr) << "usage: linvar-imagescan-example IMAGE...\n";
        return 2;
    }

    // Every image is decoded here and scanned on the pool while the next one is decoded.
    QList<QFuture<QList<Linvar::ScanResult>>> scans;
    QStringList errors;
    for (const QString &file : files) {
        QImageReader reader(file);
        const QImage image = reader.read();
        errors << (image.isNull() ? reader.errorString() : QString());
        scans << Linvar::ImageScanner::scanAsync(image);
    }

    int found = 0;
    for (int i = 0; i < files.size(); ++i) {
        const QList<Linvar::ScanResult> results = scans[i].result();
        if (!errors.at(i).isEmpty()) {
            out << files.at(i) << ": not read: " << errors.at(i) << '\n';
            continue;
        }
        out << files.at(i) << ": " << results.size() << " symbol(s)\n";
        for (const Linvar::ScanResult &result : results) {
            out << "  " << Linvar::Format::name(result.format()) << ' '
                << (result.hasText() ? result.text() : QString::fromLatin1(result.binaryData().toHex(' ')))
                << " at " << result.boundingRect().x() << ',' << result.boundingRect().y() << '\n';
        }
        found += results.size();
    }
    return found > 0 ? 0 : 1;
}
