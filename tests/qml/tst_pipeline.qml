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
                onResultContentChanged: contents.push(scanResult.text)
                onResultChanged: if (!scanResult.hasContent) ++losses
            }
            // What resultContentChanged announced, in order, and how often the result emptied.
            property var contents: []
            property int losses: 0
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

    // Decoded frames at the rate imagefreeze or multifilesrc gives them. The source is a URL:
    // a "%" of the pipeline is written "%25".
    function playPipeline(scene, source) {
        scene.player.source = "gst-pipeline: " + source.replace(/%/g, "%25")
                + " ! videoconvert ! video/x-raw,format=I420 ! qtvideosink"
        scene.player.play()
    }

    // Several symbols of a frame, each read once and located where it is drawn.
    function test_severalSymbols() {
        var drawn = [
            { type: Barcode.TypeQRCode, content: "first of three", format: Format.QRCode },
            { type: Barcode.TypeDataMatrix, content: "second of three", format: Format.DataMatrix },
            { type: Barcode.TypeCode128, content: "THIRD", format: Format.Code128 },
        ]
        var symbols = testHelper.writeSymbols(drawn, 3, false)
        verify(symbols.path !== undefined, "no symbols written")
        var scene = createTemporaryObject(sceneComponent, testCase)
        scene.scanner.maximumResults = 8
        playPipeline(scene, "filesrc location=" + symbols.path + " ! pngdec ! imagefreeze")
        tryVerify(function() {
            return scene.scanner.results.length === drawn.length || scene.player.error !== MediaPlayer.NoError
        }, 15000, "not every symbol read")
        compare(scene.player.errorString, "")
        compare(scene.scanner.result.text, scene.scanner.results[0].text)
        for (var i = 0; i < drawn.length; ++i) {
            var found = scene.scanner.results.filter(function(result) { return result.text === drawn[i].content })
            compare(found.length, 1, drawn[i].content)
            compare(found[0].format, drawn[i].format)
            var r = symbols.symbolRects[i]
            var b = found[0].boundingRect
            verify(b.x >= r.x - 6 && b.x + b.width <= r.x + r.width + 6, drawn[i].content + ": columns " + b.x + "+" + b.width)
            verify(b.y >= r.y - 6 && b.y + b.height <= r.y + r.height + 6, drawn[i].content + ": rows " + b.y + "+" + b.height)
        }
        scene.player.stop()
    }

    // Light on dark, as on a screen, read with the scanner's defaults.
    function test_invertedSymbol() {
        var symbols = testHelper.writeSymbols([{ type: Barcode.TypeQRCode, content: "light on dark" }], 4, true)
        verify(symbols.path !== undefined, "no symbol written")
        var scene = createTemporaryObject(sceneComponent, testCase)
        playPipeline(scene, "filesrc location=" + symbols.path + " ! pngdec ! imagefreeze")
        tryVerify(function() {
            return scene.scanner.result.hasContent || scene.player.error !== MediaPlayer.NoError
        }, 15000, "no result from the inverted symbol")
        compare(scene.player.errorString, "")
        compare(scene.scanner.result.text, "light on dark")
        compare(scene.scanner.result.format, Format.QRCode)
        scene.player.stop()
    }

    // A symbol, three blank frames (300 ms), the symbol again: within the hold time the gap is
    // no loss and the symbol is not new again; without it, both are announced.
    function test_holdTime_data() {
        return [
            { tag: "held", holdTime: 3000, contents: ["held over a gap"], losses: 0 },
            { tag: "not held", holdTime: 0, contents: ["held over a gap", "", "held over a gap"], losses: 1 },
        ]
    }

    function test_holdTime(data) {
        var symbol = testHelper.writeSymbol(Barcode.TypeQRCode, "held over a gap", 4)
        verify(symbol.path !== undefined, "no symbol written")
        var blank = testHelper.writeBlank(symbol.frameSize.width, symbol.frameSize.height)
        var sequence = testHelper.writeSequence([{ path: symbol.path, frames: 10 }, { path: blank, frames: 3 },
                                                 { path: symbol.path, frames: 10 }])
        verify(sequence.count === 23, "no sequence written")
        var scene = createTemporaryObject(sceneComponent, testCase)
        scene.scanner.holdTime = data.holdTime
        playPipeline(scene, "multifilesrc location=" + sequence.pattern + " index=0 stop-index="
                     + (sequence.count - 1) + " caps=image/png,framerate=10/1 ! pngdec")
        tryVerify(function() {
            return scene.player.status === MediaPlayer.EndOfMedia || scene.player.error !== MediaPlayer.NoError
        }, 30000, "the sequence did not end")
        compare(scene.player.errorString, "")
        compare(scene.contents, data.contents)
        compare(scene.losses, data.losses)
        compare(scene.scanner.result.text, "held over a gap")
    }
}
