// SPDX-License-Identifier: BSD-3-Clause
import QtQuick
import QtTest

// The Qt 6 example's QML loads and its bindings evaluate; there is no camera here.
TestCase {
    id: testCase
    name: "Example6"

    function test_example_loads() {
        var component = Qt.createComponent(Qt.resolvedUrl("../../../examples/scanner/qt6/main.qml"))
        compare(component.status, Component.Ready, component.errorString())
        var window = createTemporaryObject(component, testCase)
        verify(window !== null)

        var output = findChild(window.contentItem, "output")
        verify(output.videoSink !== null)
        var barcode = findChild(window.contentItem, "barcode")
        // The content encodes; valid also needs the width the window's layout gives, and
        // this window is never laid out here.
        compare(barcode.errorString, "")
        verify(barcode.minimumWidth > 0)
        compare(barcode.valid, barcode.width >= barcode.minimumWidth / 4)
        verify(barcode.implicitWidth > 0)
        var resultText = findChild(window.contentItem, "resultText")
        compare(resultText.text, "No camera available")
    }
}
