// SPDX-License-Identifier: BSD-3-Clause
import QtQuick
import QtMultimedia

// The example's CameraView under Qt 6: a capture session's camera into a video output whose
// sink the scanner reads. Children go over the picture, in the output's coordinates.
Item {
    id: view

    // The VideoScanner the frames go to.
    property QtObject scanner
    // The video output, for ScanGeometry.
    readonly property alias output: output
    readonly property bool cameraAvailable: devices.videoInputs.length > 0
    default property alias content: output.data

    // Shows source's frames (anything with a videoSink to fill) in place of the camera's; the
    // capture session lets go of the output, since it may hand the sink blank frames of its own.
    function showSource(source) {
        session.videoOutput = null
        source.videoSink = output.videoSink
    }

    // Whether the scanner sees the output's frames.
    function scans() {
        return scanner !== null && output.videoSink !== null && scanner.videoSink === output.videoSink
    }

    MediaDevices {
        id: devices
    }

    CaptureSession {
        id: session
        camera: Camera {
            active: devices.videoInputs.length > 0
        }
        videoOutput: output
    }

    VideoOutput {
        id: output
        objectName: "output"
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }

    Binding {
        target: view.scanner
        when: view.scanner !== null
        property: "videoSink"
        value: output.videoSink
    }
}
