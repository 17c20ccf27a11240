#include "platform/win32/screenshot.h"

#include <algorithm>
#include <cstdio>

#include "platform/win32/canvas_d2d.h"
#include "platform/win32/desktop.h"
#include "platform/win32/image_frame.h"
#include "ui/main_window.h"

namespace zv {

namespace {

constexpr const char* ShotErrorFile = "shot_err.txt";

bool fail(const char* stage, HRESULT hr) {
    appendDiagnosticsFile(ShotErrorFile, shotFailureLine(stage, hr));
    return false;
}

}  // namespace

std::string shotFailureLine(const char* stage, HRESULT hr) {
    char line[160];
    std::snprintf(line, sizeof line, "SHOT_FAIL: %s hr=0x%08lX\n", stage, static_cast<unsigned long>(uint32_t(hr)));
    return line;
}

bool saveScreenshot(MainWindow& window, D2DCanvas& canvas, const WindowPictures& pictures, HWND hwnd,
                    const std::wstring& path) {
    if (!canvas.target()) return fail("d2d not ok", E_FAIL);
    RECT client{};
    if (hwnd) GetClientRect(hwnd, &client);
    const int w = std::max<int>(client.right - client.left, 1);
    const int h = std::max<int>(client.bottom - client.top, 1);

    ImageFrame frame(canvas, w, h);
    if (!frame.ok()) return fail(frame.failedStage(), frame.status());

    // Every painter now draws into the bitmap: same layout, palette, fonts
    // and pictures, no scaling.
    ID2D1RenderTarget* windowTarget = canvas.useTarget(frame.target());
    canvas.clear(window.palette.background);
    canvas.beginDraw();
    paintWindow(window, canvas, pictures);
    canvas.endDraw();
    canvas.useTarget(windowTarget);

    const char* stage = nullptr;
    const HRESULT hr = frame.writePng(path, stage);
    if (FAILED(hr)) return fail(stage ? stage : "PNG encode", hr);
    return true;
}

}  // namespace zv
