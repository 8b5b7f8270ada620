// SPDX-License-Identifier: BSD-3-Clause
import QtQuick
import QtMultimedia
import QtTest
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
                onResultContentChanged: function(scanResult) {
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
}
