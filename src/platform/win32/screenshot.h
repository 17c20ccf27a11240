// Screenshot mode: the window's own painting, pointed at an off-screen WIC
// bitmap of the client size, written as a PNG file.
#pragma once

#include <string>

#include "platform/win32/win32.h"
#include "ui/paint_window.h"

namespace zv {

class D2DCanvas;
class MainWindow;

// True when the PNG file was written completely. The file is new, or one of
// our own earlier shots (recognised by its mark); anything else already at
// the path is left as it was and refused ("existing file"). A failure or a
// refusal appends one line "SHOT_FAIL: <stage> hr=0x<HRESULT>" to
// shot_err.txt in the diagnostics folder. The canvas draws into the window
// again afterwards.
bool saveScreenshot(MainWindow& window, D2DCanvas& canvas, const WindowPictures& pictures, HWND hwnd,
                    const std::wstring& path);

// The failure line, as written to shot_err.txt.
std::string shotFailureLine(const char* stage, HRESULT hr);

}  // namespace zv
