// SPDX-License-Identifier: BSD-3-Clause
import QtQuick
import QtQuick.Window
import QtMultimedia
import Linvar.Scanner 1.0

Window {
    width: 320
    height: 240
    visible: true
    property alias player: player

    MediaPlayer {
        id: player
        objectName: "player"
        videoOutput: videoOutput
    }
    VideoOutput {
        id: videoOutput
        anchors.fill: parent
    }
    VideoScanner {
        objectName: "scanner"
        videoSink: videoOutput.videoSink
    }
}
