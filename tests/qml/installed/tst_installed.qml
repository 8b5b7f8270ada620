// SPDX-License-Identifier: BSD-3-Clause
import QtQuick 2.15
import QtTest 1.15
import Linvar 1.0
import Linvar.Scanner 1.0

// Both modules load from an installed prefix and their types work.
TestCase {
    id: testCase
    name: "Installed"

    Component {
        id: barcodeComponent
        Barcode { barcodeType: Barcode.TypeCode128; content: "installed" }
    }

    Component {
        id: scannerComponent
        VideoScanner { formats: Format.QRCode | Format.EAN13 }
    }

    function test_modules() {
        var barcode = createTemporaryObject(barcodeComponent, testCase)
        verify(barcode.valid)
        verify(barcode.implicitWidth > 0)
        var scanner = createTemporaryObject(scannerComponent, testCase)
        compare(scanner.formats, Format.QRCode | Format.EAN13)
        compare(scanner.result.hasContent, false)
    }
}
