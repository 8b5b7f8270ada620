import QtQuick 2.15
import QtMultimedia 5.15
import QtTest 1.15
import Linvar.Scanner 1.0

// VideoScanner, ScanResult and Format as QML code sees them, loaded from the module's plugin.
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
            property alias scanner: scanner
            filters: [ scanner ]
            VideoScanner { id: scanner }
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

    // Before any frame the result is an empty value whose eight properties all read.
    function test_result_isReadableValue() {
        var scanner = createTemporaryObject(scannerComponent, testCase)
        var result = scanner.result
        compare(result.hasContent, false)
        compare(result.content, undefined)
        compare(result.hasText, false)
        compare(result.text, "")
        compare(result.hasBinaryData, false)
        compare(result.binaryData.byteLength, 0)
        compare(result.format, Format.NoFormat)
        compare(result.boundingRect.width, 0)
        compare(result.boundingRect.height, 0)
    }

    function test_scanner_isVideoOutputFilter() {
        var output = createTemporaryObject(outputComponent, testCase)
        compare(output.filters.length, 1)
        compare(output.filters[0], output.scanner)
        verify(output.scanner.active)
    }
}
