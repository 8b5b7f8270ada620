// SPDX-License-Identifier: BSD-3-Clause
import QtQuick 2.15
import QtMultimedia 5.15
import QtTest 1.15
import Linvar 1.0
import Linvar.Scanner 1.0

// A PNG of each symbology played by a real MediaPlayer through GStreamer, with the pixel format
// forced in the caps, into a VideoOutput whose filter is the scanner.
TestCase {
    id: testCase
    name: "Pipeline"
    when: windowShown
    width: 320
    height: 240

    Component {
        id: sceneComponent
        Item {
            property alias player: player
            property alias scanner: scanner
            anchors.fill: parent
            MediaPlayer {
                id: player
                muted: true
            }
            VideoOutput {
                anchors.fill: parent
                source: player
                filters: [ scanner ]
            }
            VideoScanner {
                id: scanner
            }
        }
    }

    readonly property var symbologies: [
        { name: "QR Code", type: Barcode.TypeQRCode, format: Format.QRCode, content: "QR through %1" },
        { name: "Aztec", type: Barcode.TypeAztec, format: Format.Aztec, content: "Aztec through %1" },
        { name: "EAN-13", type: Barcode.TypeEan13, format: Format.EAN13, content: "4006381333%1" },
    ]
    // RGB16 goes through the scanner's conversion to grey; the others are read in place.
    readonly property var capsFormats: ["I420", "NV12", "YUY2", "UYVY", "BGRx", "BGRA", "RGB16"]

    function test_scan_data() {
        var rows = []
        for (var s = 0; s < symbologies.length; ++s) {
            for (var c = 0; c < capsFormats.length; ++c) {
                var symbology = symbologies[s]
                // Every row has content of its own, so a result can only come from its own clip.
                var unique = symbology.type === Barcode.TypeEan13 ? String(10 + c) : capsFormats[c]
                rows.push({ tag: symbology.name + " " + capsFormats[c], type: symbology.type,
                            format: symbology.format, caps: capsFormats[c],
                            content: symbology.content.arg(unique) })
            }
        }
        return rows
    }

    function test_scan(data) {
        var symbol = testHelper.writeSymbol(data.type, data.content, 4)
        verify(symbol.path !== undefined, "no symbol written for " + data.content)

        var scene = createTemporaryObject(sceneComponent, testCase)
        scene.player.source = "gst-pipeline: filesrc location=" + symbol.path
                + " ! pngdec ! imagefreeze ! videoconvert ! video/x-raw,format=" + data.caps
                + " ! qtvideosink"
        scene.player.play()
        tryVerify(function() {
            return scene.scanner.result.hasContent || scene.player.error !== MediaPlayer.NoError
        }, 30000, "no result from the pipeline")
        compare(scene.player.errorString, "")

        // EAN-13 results carry the check digit the generator appended.
        tryVerify(function() { return scene.scanner.result.text.indexOf(data.content) === 0 }, 10000,
                  "read '" + scene.scanner.result.text + "'")
        var result = scene.scanner.result
        compare(result.format, data.format)
        compare(result.hasText, true)

        // The symbol's rectangle in the frame holds the reader's corners, within a module or two.
        var expected = symbol.symbolRect
        var found = result.boundingRect
        verify(found.x >= expected.x - 8 && found.x + found.width <= expected.x + expected.width + 8,
               "columns " + found.x + "+" + found.width + " outside " + expected.x + "+" + expected.width)
        verify(found.y >= expected.y - 8 && found.y + found.height <= expected.y + expected.height + 8,
               "rows " + found.y + "+" + found.height + " outside " + expected.y + "+" + expected.height)
        verify(found.width > expected.width / 2, "rectangle too narrow: " + found.width)
        scene.player.stop()
    }
}
