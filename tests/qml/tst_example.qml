// SPDX-License-Identifier: BSD-3-Clause
import QtQuick 2.15
import QtTest 1.15
import Linvar 1.0
import Linvar.Test 1.0

// The example application's QML, from the resource the example is built with (its CameraView
// that of the Qt version built against), loads and its bindings evaluate; there is no camera
// here.
TestCase {
    id: testCase
    name: "Example"

    Component {
        id: frameSourceComponent
        FrameSource {}
    }

    function test_example_loads() {
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = createTemporaryObject(component, testCase)
        verify(window !== null)

        var cameraView = findChild(window.contentItem, "cameraView")
        verify(cameraView.scans(), "the scanner reads the output's frames")
        var barcode = findChild(window.contentItem, "barcode")
        // The content encodes; valid also needs the width the window's layout gives, and
        // this window is never laid out here.
        compare(barcode.errorString, "")
        verify(barcode.minimumWidth > 0)
        compare(barcode.valid, barcode.width >= barcode.minimumWidth / 4)
        verify(barcode.implicitWidth > 0)
        var resultText = findChild(window.contentItem, "resultText")
        compare(resultText.text, cameraView.cameraAvailable ? "Point the camera at a barcode" : "No camera available")
    }

    // Two symbols shown to the example's output: each gets an outline where it is drawn.
    function test_example_outlinesEverySymbol() {
        var symbols = testHelper.writeSymbols([
            { type: Barcode.TypeQRCode, content: "outlined QR Code" },
            { type: Barcode.TypeDataMatrix, content: "outlined Data Matrix" },
        ], 4, false)
        verify(symbols.path !== undefined, "no symbols written")
        var component = Qt.createComponent("qrc:/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        var window = createTemporaryObject(component, testCase)
        var output = findChild(window.contentItem, "output")
        // Made as a child of the test, the window waits to be shown.
        window.show()
        tryVerify(function() { return output.width > 0 && output.height > 0 }, 5000, "the output is laid out")
        var source = createTemporaryObject(frameSourceComponent, testCase)
        findChild(window.contentItem, "cameraView").showSource(source)
        // The scanner reads frames as they come; show the picture until both are found.
        tryVerify(function() {
            source.showImage(symbols.path)
            return findOutlines(window).length === 2
        }, 20000, "two outlines")

        // Fitted into contentRect at one scale. The reader's corners lie on the symbol, inside
        // its quiet zone: each outline's, taken back to frame pixels, within one drawn
        // rectangle (a module of slack) and spanning most of it.
        var frame = symbols.frameSize
        var content = output.contentRect
        var scale = content.width / frame.width
        fuzzyCompare(content.height / frame.height, scale, 0.001, "one scale")
        var outlines = findOutlines(window)
        var matched = 0
        for (var s = 0; s < symbols.symbolRects.length; ++s) {
            var r = symbols.symbolRects[s]
            for (var o = 0; o < outlines.length; ++o) {
                var corners = outlines[o].corners
                var inside = true
                var left = Infinity, right = -Infinity
                for (var c = 0; c < 4; ++c) {
                    var x = (corners[c].x - content.x) / scale
                    var y = (corners[c].y - content.y) / scale
                    inside = inside && x >= r.x - 4 && x <= r.x + r.width + 4 && y >= r.y - 4 && y <= r.y + r.height + 4
                    left = Math.min(left, x)
                    right = Math.max(right, x)
                }
                if (inside && right - left > r.width / 2)
                    ++matched
            }
        }
        compare(matched, 2, "each symbol has an outline on it")

        // The first symbol is named by its reader name, as the tool and the module name it.
        var resultText = findChild(window.contentItem, "resultText")
        verify(/^(QRCode: outlined QR Code|DataMatrix: outlined Data Matrix)$/.test(resultText.text), resultText.text)

        // And the outline is painted: the middle of a symbol's top edge is green. Only where
        // the output has a video sink (Qt 6): Qt 5's grabImage gives an empty image for an item
        // of a window other than the test's.
        if (output.videoSink === undefined)
            return
        waitForRendering(outlines[0])
        var image = grabImage(outlines[0])
        var top = outlines[0].corners
        var pixel = image.pixel(Math.round((top[0].x + top[1].x) / 2), Math.round((top[0].y + top[1].y) / 2))
        verify(pixel.g > 0.8 && pixel.r < 0.5, "no green outline there: " + pixel)
    }

    function findOutlines(window) {
        var outlines = []
        var visit = function(item) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (child.objectName === "outline")
                    outlines.push(child)
                visit(child)
            }
        }
        visit(window.contentItem)
        return outlines
    }
}
