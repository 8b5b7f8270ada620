// SPDX-License-Identifier: BSD-3-Clause
import QtQuick 2.15
import QtTest 1.15
import Linvar 1.0

// The Barcode item as QML code sees it, loaded from the module's plugin.
TestCase {
    id: testCase
    name: "Barcode"
    when: windowShown
    width: 400
    height: 300

    Component {
        id: barcodeComponent
        Barcode {}
    }

    function test_types_byName_data() {
        return [
            { tag: "QR Code", type: Barcode.TypeQRCode, content: "qml://linvar", format: "QRCode" },
            { tag: "Aztec", type: Barcode.TypeAztec, content: "Aztec from QML", format: "Aztec" },
            { tag: "Code 128", type: Barcode.TypeCode128, content: "Code128 QML", format: "Code128" },
            { tag: "EAN-13", type: Barcode.TypeEan13, content: "590123412345", format: "EAN13" },
            { tag: "Micro QR Code", type: Barcode.TypeMicroQRCode, content: "12345", format: "MicroQRCode" },
            { tag: "MaxiCode", type: Barcode.TypeMaxiCode, content: "MaxiCode QML", format: "MaxiCode" },
            { tag: "UPU S10", type: Barcode.TypeUpuS10, content: "RR123456785CH", format: "Code128" },
        ]
    }

    // Laid out at its implicit size, the item shows a symbol that reads back.
    function test_types_byName(data) {
        var barcode = createTemporaryObject(barcodeComponent, testCase,
                                            { barcodeType: data.type, content: data.content })
        if (!barcode.valid && barcode.errorString.indexOf("without libzint") >= 0)
            skip("built without libzint")
        verify(barcode.valid)
        verify(barcode.implicitWidth > 0 && barcode.implicitHeight > 0)
        compare(barcode.width, barcode.implicitWidth)
        verify(barcode.minimumWidth > 0 && barcode.minimumWidth <= barcode.implicitWidth)

        var decoded = null
        verify(barcode.grabToImage(function(result) { decoded = testHelper.decode(result.image) }))
        tryVerify(function() { return decoded !== null }, 5000)
        verify(decoded.valid, decoded.error)
        compare(decoded.format, data.format)
        compare(decoded.text.substr(0, data.content.length), data.content)
    }

    // Bindings see validity and sizes change with the content.
    function test_validity_followsContent() {
        var barcode = createTemporaryObject(barcodeComponent, testCase, { barcodeType: Barcode.TypeQRCode })
        var changes = signalSpy.createObject(barcode, { target: barcode, signalName: "symbolChanged" })
        compare(barcode.valid, false)
        compare(barcode.implicitWidth, 0)
        compare(barcode.minimumWidth, -1)

        barcode.content = "now valid"
        compare(barcode.valid, true)
        verify(barcode.implicitWidth > 0)
        compare(changes.count, 1)

        barcode.barcodeType = Barcode.TypeEan13
        compare(barcode.valid, false)
        compare(barcode.implicitHeight, 0)
        compare(changes.count, 2)
    }

    function test_unknownType_givesNoSymbol_data() {
        return [
            { tag: "one past the last type", value: testHelper.typeCount + 1 },
            { tag: "-1", value: -1 },
            { tag: "2^31-1", value: 2147483647 },
        ]
    }

    // Any integer may be assigned; unknown types draw nothing and a known one draws again.
    function test_unknownType_givesNoSymbol(data) {
        var barcode = createTemporaryObject(barcodeComponent, testCase, { content: "unknown type" })
        verify(barcode.valid)
        barcode.barcodeType = data.value
        compare(barcode.barcodeType, data.value)
        compare(barcode.valid, false)
        compare(barcode.implicitWidth, 0)
        compare(barcode.errorString, "")
        barcode.barcodeType = Barcode.TypeAztec
        verify(barcode.valid)
    }

    // The reason is read-only, empty for a valid symbol, and has a change signal to bind to.
    function test_errorString_readOnly() {
        var barcode = createTemporaryObject(barcodeComponent, testCase, { content: "valid" })
        compare(barcode.errorString, "")
        var changes = signalSpy.createObject(barcode, { target: barcode, signalName: "errorStringChanged" })
        verify(changes.valid)
        var refused = false
        try {
            barcode.errorString = "set from QML"
        } catch (e) {
            refused = true
        }
        verify(refused)
        compare(barcode.errorString, "")
    }

    // Reads the item as shown and hands the reader's result to check.
    function readBack(barcode) {
        var decoded = null
        verify(barcode.grabToImage(function(result) { decoded = testHelper.decode(result.image) }))
        tryVerify(function() { return decoded !== null }, 5000)
        verify(decoded.valid, decoded.error)
        return decoded
    }

    // Bytes from an ArrayBuffer reach the generator as they are, zero and high bytes included.
    function test_binaryContent() {
        var barcode = createTemporaryObject(barcodeComponent, testCase, { barcodeType: Barcode.TypeQRCode })
        barcode.binaryContent = new Uint8Array([0x00, 0x01, 0x7f, 0xff, 0x41]).buffer
        verify(barcode.valid)
        compare(readBack(barcode).bytesHex, "00017fff41")
        // Text set afterwards takes over.
        barcode.content = "text again"
        compare(readBack(barcode).bytesHex, "7465787420616761696e") // "text again"
    }

    function test_options_data() {
        return [
            { tag: "QR Code level H", props: { barcodeType: Barcode.TypeQRCode, errorCorrection: 4, content: "level" },
              key: "ecLevel", expected: "H" },
            { tag: "QR Code level L", props: { barcodeType: Barcode.TypeQRCode, errorCorrection: 1, content: "level" },
              key: "ecLevel", expected: "L" },
            { tag: "PDF417 level 6", props: { barcodeType: Barcode.TypePdf417, errorCorrection: 6, content: "level" },
              key: "ecLevel", expected: "94%" }, // 128 of its 136 code words correct errors
            { tag: "GS1-128", props: { barcodeType: Barcode.TypeCode128, gs1: true, content: "(01)09501101530003" },
              key: "symbologyIdentifier", expected: "]C1" },
            { tag: "GS1 Data Matrix", props: { barcodeType: Barcode.TypeDataMatrix, gs1: true, content: "(01)09501101530003" },
              key: "symbologyIdentifier", expected: "]d2" },
            { tag: "GS1 Aztec", props: { barcodeType: Barcode.TypeAztec, gs1: true, content: "(01)09501101530003" },
              key: "symbologyIdentifier", expected: "]z1" },
            { tag: "UPC-E", props: { barcodeType: Barcode.TypeUpcE, content: "0425261" },
              key: "text", expected: "04252614" },
            { tag: "Codabar", props: { barcodeType: Barcode.TypeCodabar, content: "A40156B" },
              key: "text", expected: "A40156B" },
        ]
    }

    // Each option reaches the generator and shows in what the reader sees.
    function test_options(data) {
        var barcode = createTemporaryObject(barcodeComponent, testCase, data.props)
        verify(barcode.valid, barcode.errorString)
        compare(readBack(barcode)[data.key], data.expected)
    }

    // Quiet zone, bar height and minimum version change the preferred size; the options stay
    // when the type changes, and apply where they fit.
    function test_sizeOptions() {
        var barcode = createTemporaryObject(barcodeComponent, testCase, { barcodeType: Barcode.TypeQRCode, content: "size" })
        var plain = barcode.implicitWidth
        var changes = signalSpy.createObject(barcode, { target: barcode, signalName: "optionsChanged" })
        barcode.quietZone = 0
        compare(changes.count, 1)
        compare(barcode.implicitWidth, plain - 8 * 4)
        barcode.minimumVersion = 3
        compare(barcode.implicitWidth, (17 + 4 * 3) * 4)
        barcode.barcodeType = Barcode.TypeCode128
        compare(barcode.quietZone, 0)
        barcode.barHeight = 80
        compare(barcode.implicitHeight, 80)
        compare(readBack(barcode).text, "size")
    }

    // The optimal Aztec encoding takes letters and digits in turn as one binary run: a smaller
    // symbol for the same content, read back the same.
    function test_aztecEncodingMode() {
        var content = "a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1"
        var barcode = createTemporaryObject(barcodeComponent, testCase, { barcodeType: Barcode.TypeAztec, content: content })
        compare(barcode.aztecEncodingMode, 0)
        compare(barcode.implicitWidth, 41 * 4)
        var changes = signalSpy.createObject(barcode, { target: barcode, signalName: "optionsChanged" })
        barcode.aztecEncodingMode = 1
        compare(changes.count, 1)
        compare(barcode.implicitWidth, 37 * 4)
        compare(readBack(barcode).text, content)
        barcode.aztecEncodingMode = 5 // not a mode: ignored
        compare(barcode.aztecEncodingMode, 1)
        compare(changes.count, 1)
    }

    function test_gs1Refusal() {
        var barcode = createTemporaryObject(barcodeComponent, testCase,
                                            { barcodeType: Barcode.TypeCode128, gs1: true, content: "(01)09501101530004" })
        compare(barcode.valid, false)
        compare(barcode.errorString, "The check digit of AI (01) 0950110153000 is 3, not 4.")
        barcode.gs1 = false
        verify(barcode.valid)
        compare(barcode.errorString, "")
    }

    // Too small an item shows no symbol, and says so.
    function test_valid_falseWhileTooSmall() {
        var barcode = createTemporaryObject(barcodeComponent, testCase, { barcodeType: Barcode.TypeQRCode, content: "small" })
        verify(barcode.valid)
        var changes = signalSpy.createObject(barcode, { target: barcode, signalName: "symbolChanged" })
        barcode.width = 10
        compare(barcode.valid, false)
        compare(changes.count, 1)
        barcode.width = barcode.implicitWidth
        verify(barcode.valid)
        compare(changes.count, 2)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
