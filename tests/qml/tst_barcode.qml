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
            { tag: "EAN-13", type: Barcode.TypeEan13, content: "590123412345", format: "EAN-13" },
        ]
    }

    // Laid out at its implicit size, the item shows a symbol that reads back.
    function test_types_byName(data) {
        var barcode = createTemporaryObject(barcodeComponent, testCase,
                                            { barcodeType: data.type, content: data.content })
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
            { tag: "9", value: 9 },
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

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
