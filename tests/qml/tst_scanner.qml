// SPDX-License-Identifier: BSD-3-Clause
import QtQuick 2.15
import QtTest 1.15
import Linvar.Scanner 1.0
import Linvar.Test 1.0

// VideoScanner, ScanResult and Format as QML code sees them, loaded from the module's plugin,
// under either Qt version: the video output's part is Linvar.Test's ScannerScene, from
// scannerscene_qt5.qml or scannerscene_qt6.qml.
TestCase {
    id: testCase
    name: "ScannerModule"
    // The outputs lay out their picture only in a shown window.
    when: windowShown
    width: 400
    height: 400

    Component {
        id: scannerComponent
        VideoScanner {}
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    Component {
        id: sceneComponent
        ScannerScene {}
    }

    function test_format_namesAndFlags() {
        compare(Format.NoFormat, 0)
        compare(Format.Aztec, 0x0001)
        compare(Format.EAN13, 0x0200)
        compare(Format.QRCode, 0x2000)
        compare(Format.UPCE, 0x8000)

        var scanner = createTemporaryObject(scannerComponent, testCase)
        var changes = signalSpy.createObject(scanner, { target: scanner, signalName: "formatsChanged" })
        compare(scanner.formats, Format.NoFormat)
        scanner.formats = Format.QRCode | Format.EAN13
        compare(scanner.formats, 0x2200)
        verify(scanner.formats & Format.EAN13)
        verify(!(scanner.formats & Format.Aztec))
        compare(changes.count, 1)
        scanner.formats = Format.EAN13 | Format.QRCode
        compare(changes.count, 1)
    }

    function test_formatNames_data() {
        return [
            { tag: "QRCode", format: Format.QRCode, name: "QRCode", parsed: "QRCode" },
            { tag: "EAN13 in lower case", format: Format.EAN13, name: "EAN13", parsed: "ean13" },
            { tag: "DataBarExpanded", format: Format.DataBarExpanded, name: "DataBarExpanded",
              parsed: "DataBarExpanded" },
        ]
    }

    function test_formatNames(data) {
        compare(FormatNames.name(data.format), data.name)
        compare(FormatNames.fromName(data.parsed), data.format)
    }

    function test_formatNames_unknown() {
        compare(FormatNames.fromName("Code11"), Format.NoFormat)
        compare(FormatNames.name(Format.QRCode | Format.Aztec), "")
    }

    // The reader's options, the scan rate and the hold time are plain properties in QML.
    function test_scanner_optionsFromQml() {
        var scanner = createTemporaryObject(scannerComponent, testCase)
        compare(scanner.results.length, 0)
        compare(scanner.maximumResults, 1)
        compare(scanner.tryInvert, true)
        compare(scanner.maximumScanRate, 0)
        compare(scanner.holdTime, 0)
        compare(scanner.textMode, 0)
        compare(scanner.characterSet, "")
        var changes = signalSpy.createObject(scanner, { target: scanner, signalName: "regionOfInterestChanged" })
        scanner.regionOfInterest = Qt.rect(0.25, 0.25, 0.5, 0.5)
        compare(scanner.regionOfInterest, Qt.rect(0.25, 0.25, 0.5, 0.5))
        compare(changes.count, 1)
        scanner.maximumResults = 4
        scanner.tryInvert = false
        scanner.maximumScanRate = 5
        scanner.holdTime = 300
        scanner.textMode = 2
        scanner.characterSet = "Shift_JIS"
        compare(scanner.maximumResults, 4)
        compare(scanner.tryInvert, false)
        compare(scanner.maximumScanRate, 5)
        compare(scanner.holdTime, 300)
        compare(scanner.textMode, 2)
        compare(scanner.characterSet, "Shift_JIS")
        // A number that names no mode leaves the mode as it was.
        scanner.textMode = 5
        compare(scanner.textMode, 2)
        scanner.textMode = -1
        compare(scanner.textMode, 2)
    }

    // Before any frame the result is an empty value whose eight properties all read.
    function test_result_isReadableValue() {
        var scanner = createTemporaryObject(scannerComponent, testCase)
        var result = scanner.result
        compare(result.hasContent, false)
        compare(result.content, undefined)
        compare(result.hasText, false)
        compare(result.text, "")
        compare(result.hasBinaryData, false)
        verify(result.binaryData instanceof ArrayBuffer)
        // Qt 6.4 hands a null QByteArray to QML as an ArrayBuffer without data, whose
        // byteLength throws; only hasBinaryData tells a result without bytes there.
        var scene = createTemporaryObject(sceneComponent, testCase)
        if (scene.output.videoSink === undefined)
            compare(result.binaryData.byteLength, 0)
        compare(result.frameTime, -1)
        compare(result.format, Format.NoFormat)
        compare(result.boundingRect.width, 0)
        compare(result.boundingRect.height, 0)
    }

    // Qt 5: the scanner is the output's filter; Qt 6: it reads the output's sink, which it can
    // let go of.
    function test_scanner_seesTheOutputsFrames() {
        var scene = createTemporaryObject(sceneComponent, testCase)
        verify(scene.scans())
        if (scene.output.videoSink === undefined)
            return
        var changes = signalSpy.createObject(scene.scanner, { target: scene.scanner, signalName: "videoSinkChanged" })
        scene.scanner.videoSink = null
        compare(scene.scanner.videoSink, null)
        compare(changes.count, 1)
        verify(!scene.scans())
    }

    function comparePoint(actual, expected, what) {
        fuzzyCompare(actual.x, expected.x, 0.01, what + " x")
        fuzzyCompare(actual.y, expected.y, 0.01, what + " y")
    }

    function compareRect(actual, expected, what) {
        comparePoint(actual, expected, what)
        fuzzyCompare(actual.width, expected.width, 0.01, what + " width")
        fuzzyCompare(actual.height, expected.height, 0.01, what + " height")
    }

    // The output takes in a frame's size on its own time, and lays out the picture after it.
    function showFrame(scene, width, height, content) {
        verify(scene.frameSource.showFrame(width, height), "no frame shown")
        tryCompare(scene.output, "sourceRect", Qt.rect(0, 0, width, height), 5000)
        tryVerify(function() {
            var r = scene.output.contentRect
            return Math.abs(r.x - content.x) < 0.01 && Math.abs(r.y - content.y) < 0.01
                    && Math.abs(r.width - content.width) < 0.01 && Math.abs(r.height - content.height) < 0.01
        }, 5000, "the picture is not laid out in " + content)
    }

    // Frame pixels to item coordinates of a 400 × 400 output. The frame point (40, 30) and the
    // rectangle from it to (120, 90) are an eighth and three eighths of a 320 × 240 frame across
    // and down; the expected positions are worked out from where the output draws the frame:
    // fitted into content, cropped out of it, and turned (each version's output turns the other
    // way for one orientation, so the rows name the direction).
    function test_scanGeometry_data() {
        return [
            { tag: "stretch", fillMode: "stretch", turn: "none", frame: [320, 240],
              content: Qt.rect(0, 0, 400, 400),
              point: Qt.point(50, 50), rect: Qt.rect(50, 50, 100, 100) },
            { tag: "fit", fillMode: "fit", turn: "none", frame: [320, 240],
              content: Qt.rect(0, 50, 400, 300),
              point: Qt.point(50, 87.5), rect: Qt.rect(50, 87.5, 100, 75) },
            { tag: "crop", fillMode: "crop", turn: "none", frame: [320, 240],
              content: Qt.rect(-66.667, 0, 533.333, 400),
              point: Qt.point(0, 50), rect: Qt.rect(0, 50, 133.333, 100) },
            // Fitted into (100, 0, 200 × 400) at 1.25 output pixels a frame pixel.
            { tag: "fit, tall frame", fillMode: "fit", turn: "none", frame: [160, 320],
              content: Qt.rect(100, 0, 200, 400),
              point: Qt.point(150, 37.5), rect: Qt.rect(150, 37.5, 100, 75) },
            // A quarter clockwise: the frame's top edge goes down the right side.
            { tag: "fit, a quarter clockwise", fillMode: "fit", turn: "clockwise", frame: [320, 240],
              content: Qt.rect(50, 0, 300, 400),
              point: Qt.point(312.5, 50), rect: Qt.rect(237.5, 50, 75, 100) },
            { tag: "fit, turned 180", fillMode: "fit", turn: "half", frame: [320, 240],
              content: Qt.rect(0, 50, 400, 300),
              point: Qt.point(350, 312.5), rect: Qt.rect(250, 237.5, 100, 75) },
            { tag: "fit, a quarter counter-clockwise", fillMode: "fit", turn: "counter-clockwise", frame: [320, 240],
              content: Qt.rect(50, 0, 300, 400),
              point: Qt.point(87.5, 350), rect: Qt.rect(87.5, 250, 75, 100) },
            // A quarter back is three forward.
            { tag: "fit, a quarter back", fillMode: "fit", turn: "back", frame: [320, 240],
              content: Qt.rect(50, 0, 300, 400),
              point: Qt.point(87.5, 350), rect: Qt.rect(87.5, 250, 75, 100) },
            { tag: "crop, a quarter clockwise", fillMode: "crop", turn: "clockwise", frame: [320, 240],
              content: Qt.rect(0, -66.667, 400, 533.333),
              point: Qt.point(350, 0), rect: Qt.rect(250, 0, 100, 133.333) },
        ]
    }

    // The orientation that turns scene's output as turn says.
    function orientationOf(scene, turn) {
        var turns = { "none": 0, "clockwise": scene.quarterClockwise, "half": 180,
                      "counter-clockwise": (scene.quarterClockwise + 180) % 360, "back": -scene.quarterClockwise }
        return turns[turn]
    }

    function test_scanGeometry(data) {
        var scene = createTemporaryObject(sceneComponent, testCase)
        scene.output.fillMode = scene[data.fillMode]
        scene.output.orientation = orientationOf(scene, data.turn)
        showFrame(scene, data.frame[0], data.frame[1], data.content)
        comparePoint(ScanGeometry.mapPointToItem(scene.output, Qt.point(40, 30)), data.point, "point")
        compareRect(ScanGeometry.mapRectToItem(scene.output, Qt.rect(40, 30, 80, 60)), data.rect, "rect")
        // Integer points, as a ScanResult's corners are, map alike.
        var corners = ScanGeometry.mapPointsToItem(scene.output, [Qt.point(40, 30), Qt.point(120, 90)])
        compare(corners.length, 2)
        comparePoint(corners[0], data.point, "first of the list")
        comparePoint(corners[1], ScanGeometry.mapPointToItem(scene.output, Qt.point(120, 90)), "second of the list")
    }

    // The frame's corners land on the corners of the fitted picture, turned a quarter clockwise.
    function test_scanGeometry_frameCorners() {
        var scene = createTemporaryObject(sceneComponent, testCase)
        scene.output.orientation = orientationOf(scene, "clockwise")
        showFrame(scene, 320, 240, Qt.rect(50, 0, 300, 400))
        var corners = ScanGeometry.mapPointsToItem(scene.output,
                                                   [Qt.point(0, 0), Qt.point(320, 0), Qt.point(320, 240), Qt.point(0, 240)])
        compare(corners.length, 4)
        // Fitted into (50, 0, 300 × 400), the top-left corner at the top right.
        comparePoint(corners[0], Qt.point(350, 0), "top-left")
        comparePoint(corners[1], Qt.point(350, 400), "top-right")
        comparePoint(corners[2], Qt.point(50, 400), "bottom-right")
        comparePoint(corners[3], Qt.point(50, 0), "bottom-left")
    }

    // An output that knows its frame but has no room to draw it maps nothing; given room, it maps.
    function test_scanGeometry_beforeRoomToDraw() {
        var scene = createTemporaryObject(sceneComponent, testCase, { height: 0 })
        verify(scene.frameSource.showFrame(320, 240), "no frame shown")
        tryCompare(scene.output, "sourceRect", Qt.rect(0, 0, 320, 240), 5000)
        compare(scene.output.contentRect.width * scene.output.contentRect.height, 0, "room to draw")
        compare(ScanGeometry.mapPointToItem(scene.output, Qt.point(40, 30)), Qt.point(0, 0))
        compare(ScanGeometry.mapRectToItem(scene.output, Qt.rect(40, 30, 80, 60)), Qt.rect(0, 0, 0, 0))
        compare(ScanGeometry.mapPointsToItem(scene.output, [Qt.point(40, 30)]), [Qt.point(0, 0)])
        scene.height = 400
        tryVerify(function() { return scene.output.contentRect.height === 300 }, 5000, "no room after resizing")
        comparePoint(ScanGeometry.mapPointToItem(scene.output, Qt.point(40, 30)), Qt.point(50, 87.5), "point")
    }

    function test_scanGeometry_withoutFrame() {
        var scene = createTemporaryObject(sceneComponent, testCase)
        // No frame yet, no output, and an item that is no output: nothing to map to.
        var outputs = [scene.output, null, scene]
        for (var i = 0; i < outputs.length; ++i) {
            compare(ScanGeometry.mapPointToItem(outputs[i], Qt.point(40, 30)), Qt.point(0, 0), "output " + i)
            compare(ScanGeometry.mapRectToItem(outputs[i], Qt.rect(40, 30, 80, 60)), Qt.rect(0, 0, 0, 0), "output " + i)
            compare(ScanGeometry.mapPointsToItem(outputs[i], [Qt.point(1, 2)]), [Qt.point(0, 0)], "output " + i)
        }
        compare(ScanGeometry.mapPointsToItem(scene.output, []).length, 0)
    }
}
