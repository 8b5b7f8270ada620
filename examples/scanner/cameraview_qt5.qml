// SPDX-License-Identifier: BSD-3-Clause
import QtQuick 2.15
import QtMultimedia 5.15

// The example's CameraView under Qt 5: the camera into a video output that runs the scanner as
// its filter. Children go over the picture, in the output's coordinates.
Item {
    id: view

    // The VideoScanner the frames go to.
    property QtObject scanner
    // The video output, for ScanGeometry.
    readonly property alias output: output
    readonly property bool cameraAvailable: camera.availability === Camera.Available
    default property alias content: output.data

    // Shows source's frames (anything a VideoOutput takes as its source) in place of the camera's.
    function showSource(source) {
        output.source = source
    }

    // Whether the scanner sees the output's frames.
    function scans() {
        return scanner !== null && output.filters.length === 1 && output.filters[0] === scanner
    }

    // Qt's GStreamer camera needs camerabin, from GStreamer's "bad" plugins.
    Camera {
        id: camera
    }

    VideoOutput {
        id: output
        objectName: "output"
        anchors.fill: parent
        source: camera
        autoOrientation: true
        fillMode: VideoOutput.PreserveAspectFit
        filters: view.scanner ? [ view.scanner ] : []
    }
}
