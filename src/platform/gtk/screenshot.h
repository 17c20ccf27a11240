// The screenshot mode's capture: the window painted once, exactly as on the
// screen, into an off-screen image written as PNG.
#pragma once

#include <cstdint>
#include <string>

#include "ui/paint_window.h"

namespace zv {

class MainWindow;

// True when the PNG file was written completely. The file is new, or one of
// our own earlier shots (recognised by its mark); anything else already at
// the path is left as it was and refused ("existing file"). A failure or a
// refusal appends one line "SHOT_FAIL: <stage> hr=0x<8 hex digits>" to
// shot_err.txt through the window's host (its diagnostics folder) and
// returns false.
bool saveScreenshot(MainWindow& window, const WindowPictures& pictures, const std::wstring& path);

// The error code reported for a failed write, in the other platform's terms
// (HRESULT_FROM_WIN32 of the matching error, else E_FAIL).
uint32_t hresultFromErrno(int error);

}  // namespace zv
