// SPDX-License-Identifier: BSD-3-Clause
import QtQuick
import QtMultimedia
import Linvar.Scanner 1.0
import Linvar.Test 1.0

// Linvar.Test.ScannerScene under Qt 6: a FrameSource into a VideoOutput whose sink a scanner
// reads, and what the QML tests need to know of Qt 6's output.
Item {
    readonly property alias output: output
    readonly property alias scanner: scanner
    readonly property alias frameSource: frameSource
    // The output's fill modes by name.
    readonly property int stretch: VideoOutput.Stretch
    readonly property int fit: VideoOutput.PreserveAspectFit
    readonly property int crop: VideoOutput.PreserveAspectCrop
    // The orientation that turns the picture a quarter clockwise, as Qt 6's output turns it.
    readonly property int quarterClockwise: 90
    width: 400
    height: 400

    // Whether the scanner sees the output's frames.
    function scans() {
        return output.videoSink !== null && scanner.videoSink === output.videoSink
    }

    VideoOutput {
        id: output
        anchors.fill: parent
    }
    VideoScanner { id: scanner; videoSink: output.videoSink }
    FrameSource { id: frameSource; videoSink: output.videoSink }
}
