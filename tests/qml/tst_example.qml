// SPDX-License-Identifier: BSD-3-Clause
import QtQuick 2.15
import QtTest 1.15

// The example application's QML loads and its bindings evaluate; there is no camera here.
TestCase {
    id: testCase
    name: "Example"

    function test_example_loads() {
        var component = Qt.createComponent(Qt.resolvedUrl("../../examples/scanner/main.qml"))
        compare(component.status, Component.Ready, component.errorString())
        var window = createTemporaryObject(component, testCase)
        verify(window !== null)

        var output = findChild(window.contentItem, "output")
        compare(output.filters.length, 1)
        var barcode = findChild(window.contentItem, "barcode")
        // The content encodes; valid also needs the width the window's layout gives, and
        // this window is never laid out here.
        compare(barcode.errorString, "")
        verify(barcode.minimumWidth > 0)
        compare(barcode.valid, barcode.width >= barcode.minimumWidth / 4)
        verify(barcode.implicitWidth > 0)
        var resultText = findChild(window.contentItem, "resultText")
        verify(resultText.text.length > 0)
    }
}
