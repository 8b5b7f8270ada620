// SPDX-License-Identifier: BSD-3-Clause
#include "quicktesthelper.h"

#include <QtQuickTest>

// Expands to the main() that runs the QML test cases as linvar_quick, with a QuickTestSetup object
// receiving the setup callbacks.
QUICK_TEST_MAIN_WITH_SETUP(linvar_quick, QuickTestSetup)
