// The two self tests of the diagnostic options: caret hit testing against the
// edit boxes' font, and copy/cut/paste through the real clipboard.
#pragma once

namespace zv {

class MainWindow;

// Each writes its report lines through the host's diagnostics file
// (hitdbg.txt, clipdbg.txt) and returns true when every case passed.
bool runHitTestSelfTest(MainWindow& window);
bool runClipboardSelfTest(MainWindow& window);

}  // namespace zv
