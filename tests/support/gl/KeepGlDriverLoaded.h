// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Mesa's GL driver is unloaded at exit; a leak inside it then shows in the leak checker's
// report without a library name and cannot be suppressed by one. Call this once the GL
// work is done (a test's cleanupTestCase) to keep the driver, and its name, loaded.
void keepGlDriverLoaded();
