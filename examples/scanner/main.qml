// SPDX-License-Identifier: BSD-3-Clause
import QtQuick 2.15
import QtQuick.Window 2.15
import Linvar 1.0
import Linvar.Scanner 1.0

// The camera with the scanner's findings drawn over it on the left, a symbol generator on the
// right. How the camera reaches the scanner differs between Qt 5 (a filter of the video output)
// and Qt 6 (the output's video sink): that is CameraView, from cameraview_qt5.qml or
// cameraview_qt6.qml.
Window {
    id: window
    width: 960
    height: 540
    visible: true
    title: "Linvar scanner"
    color: "#202020"

    VideoScanner {
        id: scanner
        maximumResults: 8
    }

    Item {
        id: scannerPane
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: parent.width * 0.6

        CameraView {
            id: cameraView
            objectName: "cameraView"
            anchors { fill: parent; bottomMargin: resultText.height + 16 }
            scanner: scanner

            // Each symbol's outline through its four corners, which ScanGeometry maps from frame
            // pixels to the output's coordinates with its fill mode and orientation applied.
            Repeater {
                model: scanner.results
                delegate: Canvas {
                    objectName: "outline"
                    readonly property var corners: {
                        // Named so that the outline follows the output's layout as well.
                        var output = cameraView.output
                        output.contentRect, output.sourceRect, output.orientation
                        return ScanGeometry.mapPointsToItem(output, [modelData.topLeft, modelData.topRight,
                                                                     modelData.bottomRight, modelData.bottomLeft])
                    }
                    anchors.fill: parent
                    onCornersChanged: requestPaint()
                    onPaint: {
                        var context = getContext("2d")
                        context.reset()
                        context.strokeStyle = "#40ff40"
                        context.lineWidth = 3
                        context.beginPath()
                        context.moveTo(corners[0].x, corners[0].y)
                        for (var i = 1; i < corners.length; ++i)
                            context.lineTo(corners[i].x, corners[i].y)
                        context.closePath()
                        context.stroke()
                    }
                }
            }
        }

        Text {
            id: resultText
            objectName: "resultText"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
            color: "white"
            font.pixelSize: 18
            wrapMode: Text.Wrap
            text: {
                var result = scanner.result
                if (!result.hasContent)
                    return cameraView.cameraAvailable ? "Point the camera at a barcode" : "No camera available"
                var content = result.hasText ? result.text : result.binaryData.byteLength + " bytes"
                return FormatNames.name(result.format) + ": " + content
            }
        }
    }

    Rectangle {
        id: generatorPane
        anchors { left: scannerPane.right; right: parent.right; top: parent.top; bottom: parent.bottom }
        color: "white"

        Column {
            anchors { fill: parent; margins: 12 }
            spacing: 12

            Rectangle {
                width: parent.width
                height: input.implicitHeight + 12
                border.color: "#808080"
                TextInput {
                    id: input
                    anchors { fill: parent; margins: 6 }
                    font.pixelSize: 18
                    text: "https://example.org"
                    clip: true
                }
            }

            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: [
                        { name: "QR", type: Barcode.TypeQRCode },
                        { name: "Aztec", type: Barcode.TypeAztec },
                        { name: "Data Matrix", type: Barcode.TypeDataMatrix },
                        { name: "PDF417", type: Barcode.TypePdf417 },
                        { name: "Code 128", type: Barcode.TypeCode128 },
                        { name: "Code 93", type: Barcode.TypeCode93 },
                        { name: "Code 39", type: Barcode.TypeCode39 },
                        { name: "EAN-13", type: Barcode.TypeEan13 },
                    ]
                    delegate: Rectangle {
                        width: label.implicitWidth + 16
                        height: label.implicitHeight + 8
                        radius: 4
                        color: barcode.barcodeType === modelData.type ? "#3060c0" : "#e0e0e0"
                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: modelData.name
                            color: barcode.barcodeType === modelData.type ? "white" : "black"
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: barcode.barcodeType = modelData.type
                        }
                    }
                }
            }

            Barcode {
                id: barcode
                objectName: "barcode"
                width: parent.width
                height: Math.max(implicitHeight, 120)
                content: input.text
                barcodeType: Barcode.TypeQRCode
            }

            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: barcode.valid ? "Needs at least " + barcode.minimumWidth + " × " + barcode.minimumHeight + " pixels"
                                    : (barcode.errorString !== "" ? barcode.errorString : "No symbol to show")
            }
        }
    }
}
