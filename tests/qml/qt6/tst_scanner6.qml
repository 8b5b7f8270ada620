// SPDX-License-Identifier: BSD-3-Clause
import QtQuick
import QtMultimedia
import QtTest
import Linvar.Scanner 1.0

// VideoScanner, ScanResult and Format as Qt 6 QML code sees them, loaded from the module's plugin.
TestCase {
    id: testCase
    name: "ScannerModule"

    Component {
        id: scannerComponent
        VideoScanner {}
    }

    Component {
        id: outputComponent
        VideoOutput {
            id: output
            property alias scanner: scanner
            VideoScanner { id: scanner; videoSink: output.videoSink }
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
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
        var changes = signalSpy.createObject(scanner, { target: scanner, signalName: "regionOfInterestChanged" })
        scanner.regionOfInterest = Qt.rect(0.25, 0.25, 0.5, 0.5)
        compare(scanner.regionOfInterest, Qt.rect(0.25, 0.25, 0.5, 0.5))
        compare(changes.count, 1)
        scanner.maximumResults = 4
        scanner.tryInvert = false
        scanner.maximumScanRate = 5
        scanner.holdTime = 300
        compare(scanner.maximumResults, 4)
        compare(scanner.tryInvert, false)
        compare(scanner.maximumScanRate, 5)
        compare(scanner.holdTime, 300)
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
        // Qt 6.4 hands a null QByteArray to QML as an ArrayBuffer without data, whose
        // byteLength throws; only hasBinaryData tells a result without bytes.
        verify(result.binaryData instanceof ArrayBuffer)
        compare(result.format, Format.NoFormat)
        compare(result.boundingRect.width, 0)
        compare(result.boundingRect.height, 0)
    }

    function test_scanner_readsTheOutputsSink() {
        var output = createTemporaryObject(outputComponent, testCase)
        verify(output.videoSink !== null)
        compare(output.scanner.videoSink, output.videoSink)
        var changes = signalSpy.createObject(output.scanner, { target: output.scanner, signalName: "videoSinkChanged" })
        output.scanner.videoSink = null
        compare(output.scanner.videoSink, null)
        compare(changes.count, 1)
    }
}
