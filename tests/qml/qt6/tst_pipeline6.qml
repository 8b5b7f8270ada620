// SPDX-License-Identifier: BSD-3-Clause
import QtQuick
import QtMultimedia
import QtTest
import Linvar 1.0
import Linvar.Scanner 1.0

// A clip of three symbols played by a real Qt 6 MediaPlayer into a VideoOutput, whose sink the
// scanner reads. No AudioOutput: without a sound device it stalls the pipeline.
TestCase {
    id: testCase
    name: "Pipeline6"
    when: windowShown
    width: 320
    height: 240

    Component {
        id: signalSpy
        SignalSpy {}
    }

    Component {
        id: sceneComponent
        Item {
            property alias player: player
            property alias scanner: scanner
            property var found: []
            // What resultContentChanged announced, in order, and how often the result emptied.
            property var contents: []
            property int losses: 0
            anchors.fill: parent
            MediaPlayer {
                id: player
                videoOutput: videoOutput
            }
            VideoOutput {
                id: videoOutput
                anchors.fill: parent
            }
            VideoScanner {
                id: scanner
                videoSink: videoOutput.videoSink
                onResultChanged: function(scanResult) {
                    if (!scanResult.hasContent)
                        ++losses
                }
                onResultContentChanged: function(scanResult) {
                    contents.push(scanResult.text)
                    if (scanResult.hasContent)
                        found.push({ text: scanResult.text, format: scanResult.format,
                                     rect: scanResult.boundingRect })
                }
            }
        }
    }

    function test_clip_data() {
        return [
            { tag: "every format", formats: Format.NoFormat },
            // The QR Code is shown but not searched for.
            { tag: "Aztec and EAN-13", formats: Format.Aztec | Format.EAN13 },
        ]
    }

    function test_clip(data) {
        compare(testClip.error, "", "the clip: " + JSON.stringify(testClip))
        var scene = createTemporaryObject(sceneComponent, testCase)
        verify(scene.scanner.videoSink !== null, "the scanner has the output's sink")
        var formatsChanged = signalSpy.createObject(scene, { target: scene.scanner, signalName: "formatsChanged" })
        scene.scanner.formats = data.formats
        compare(scene.scanner.formats, data.formats)
        compare(formatsChanged.count, data.formats === Format.NoFormat ? 0 : 1)
        var expected = testClip.symbols.filter(function(symbol) {
            return data.formats === Format.NoFormat || (data.formats & Format[symbol.format]) !== 0
        })
        scene.player.source = testClip.url
        scene.player.play()
        // Real time: the clip lasts testClip.duration; allow for a slow start.
        tryVerify(function() {
            return scene.player.mediaStatus === MediaPlayer.EndOfMedia || scene.player.error !== MediaPlayer.NoError
        }, testClip.duration + 20000, "the clip did not end")
        compare(scene.player.errorString, "")

        // Every symbol searched for read exactly, in the order shown, and nothing else.
        var texts = scene.found.map(function(result) { return result.text })
        compare(texts, expected.map(function(symbol) { return symbol.text }))
        for (var i = 0; i < expected.length; ++i) {
            var symbol = expected[i]
            var result = scene.found[i]
            compare(result.format, Format[symbol.format], symbol.text)
            // The reader's corners lie on the drawn symbol (quiet zone included, Aztec has none),
            // give or take a module of JPEG blur.
            var r = result.rect
            var m = 4
            var e = Qt.rect(symbol.rect.x - m, symbol.rect.y - m, symbol.rect.width + 2 * m, symbol.rect.height + 2 * m)
            verify(r.x >= e.x && r.y >= e.y && r.x + r.width <= e.x + e.width && r.y + r.height <= e.y + e.height,
                   symbol.text + ": (" + r.x + "," + r.y + " " + r.width + "x" + r.height + ") outside ("
                   + e.x + "," + e.y + " " + e.width + "x" + e.height + ")")
            verify(r.width > symbol.rect.width / 2, symbol.text + ": rectangle too narrow: " + r.width)
        }
        scene.player.stop()
    }

    // Plays the images [{ path, frames }] as a clip of 10 frames a second, to its end.
    function playImages(scene, images) {
        var clip = testHelper.encodeClip(testHelper.writeSequence(images), 10)
        compare(clip.error, "", "the clip")
        scene.player.source = clip.url
        scene.player.play()
        tryVerify(function() {
            return scene.player.mediaStatus === MediaPlayer.EndOfMedia || scene.player.error !== MediaPlayer.NoError
        }, clip.duration + 20000, "the clip did not end")
        compare(scene.player.errorString, "")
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
        playImages(scene, [{ path: symbols.path, frames: 10 }])
        compare(scene.scanner.results.length, drawn.length)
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
    }

    // Light on dark, as on a screen, read with the scanner's defaults.
    function test_invertedSymbol() {
        var symbols = testHelper.writeSymbols([{ type: Barcode.TypeQRCode, content: "light on dark" }], 4, true)
        verify(symbols.path !== undefined, "no symbol written")
        var scene = createTemporaryObject(sceneComponent, testCase)
        playImages(scene, [{ path: symbols.path, frames: 10 }])
        compare(scene.scanner.result.text, "light on dark")
        compare(scene.scanner.result.format, Format.QRCode)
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
        var scene = createTemporaryObject(sceneComponent, testCase)
        scene.scanner.holdTime = data.holdTime
        playImages(scene, [{ path: symbol.path, frames: 10 }, { path: blank, frames: 3 },
                           { path: symbol.path, frames: 10 }])
        compare(scene.contents, data.contents)
        compare(scene.losses, data.losses)
        compare(scene.scanner.result.text, "held over a gap")
    }
}
