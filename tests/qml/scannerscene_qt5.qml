// SPDX-License-Identifier: BSD-3-Clause
import QtQuick 2.15
import QtMultimedia 5.15
import Linvar.Scanner 1.0
import Linvar.Test 1.0

// Linvar.Test.ScannerScene under Qt 5: a FrameSource into a VideoOutput that runs a scanner as
// its filter, and what the QML tests need to know of Qt 5's output.
Item {
    readonly property alias output: output
    readonly property alias scanner: scanner
    readonly property alias frameSource: frameSource
    // The output's fill modes by name.
    readonly property int stretch: VideoOutput.Stretch
    readonly property int fit: VideoOutput.PreserveAspectFit
    readonly property int crop: VideoOutput.PreserveAspectCrop
    // The orientation that turns the picture a quarter clockwise: Qt 5's turns it the other way.
    readonly property int quarterClockwise: 270
    width: 400
    height: 400

    // Whether the scanner sees the output's frames.
    function scans() {
        return output.filters.length === 1 && output.filters[0] === scanner && scanner.active
    }

    VideoOutput {
        id: output
        anchors.fill: parent
        source: frameSource
        filters: [ scanner ]
    }
    VideoScanner { id: scanner }
    FrameSource { id: frameSource }
}
