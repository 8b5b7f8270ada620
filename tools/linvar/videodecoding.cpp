// SPDX-License-Identifier: BSD-3-Clause
#include "videodecoding.h"
#include "cli.h"
#include "videodecoder.h"
#include "videoplayback.h"

#include "videoscanner.h"

#include <QEventLoop>

using namespace Linvar;

int VideoDecoding::run(VideoScanner &scanner, const Offer &offer, const QString &fileName, bool json)
{
    bool found = false;
    VideoPlayback::printResults(scanner, json, &found);

    VideoDecoder decoder;
    if (!decoder.open(fileName))
        return Cli::fail(QStringLiteral("cannot play '%1': %2").arg(fileName, decoder.errorString()));
    // The scanner takes no frame while it reads one; each waits here for the one before to be
    // answered, and the next is decoded meanwhile.
    QEventLoop waiting;
    QObject::connect(&scanner, &VideoScanner::frameScanned, &waiting, &QEventLoop::quit);
    QVideoFrame frame = decoder.nextFrame();
    while (frame.isValid()) {
        offer(frame);
        const bool taken = scanner.isScanning();
        frame = decoder.nextFrame();
        if (taken)
            waiting.exec();
    }
    if (!decoder.errorString().isEmpty())
        return Cli::fail(QStringLiteral("cannot play '%1': %2").arg(fileName, decoder.errorString()));
    return found ? ExitOk : ExitNotFound;
}
