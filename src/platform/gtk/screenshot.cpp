#include "platform/gtk/screenshot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "engine/text.h"
#include "platform/gtk/image_frame.h"
#include "ui/main_window.h"

namespace zv {

namespace {

constexpr const char* ShotErrorFile = "shot_err.txt";
constexpr uint32_t E_FAIL_ = 0x80004005u;
constexpr uint32_t E_OUTOFMEMORY_ = 0x8007000Eu;

void reportFailure(MainWindow& w, const char* stage, uint32_t hr) {
    char line[128];
    std::snprintf(line, sizeof line, "SHOT_FAIL: %s hr=0x%08lX\n", stage, static_cast<unsigned long>(hr));
    w.host.appendDiagnostics(ShotErrorFile, line);
}

}  // namespace

uint32_t hresultFromErrno(int error) {
    auto win32 = [](uint32_t code) { return 0x80070000u | code; };
    switch (error) {
    case ENOENT:
    case ENOTDIR: return win32(3);  // ERROR_PATH_NOT_FOUND
    case EACCES:
    case EPERM:
    case EROFS: return win32(5);  // ERROR_ACCESS_DENIED
    case ENOSPC: return win32(112);  // ERROR_DISK_FULL
    case ENAMETOOLONG: return win32(206);  // ERROR_FILENAME_EXCED_RANGE
    case EISDIR: return win32(5);
    case ENOMEM: return E_OUTOFMEMORY_;
    default: return E_FAIL_;
    }
}

bool saveScreenshot(MainWindow& window, const WindowPictures& pictures, const std::wstring& path) {
    int width = 0, height = 0;
    window.host.clientSize(width, height);
    ImageFrame frame(std::max(width, 1), std::max(height, 1));
    if (!frame.ok()) {
        reportFailure(window, "WIC bitmap", E_OUTOFMEMORY_);
        return false;
    }
    // The window is opaque: every pixel ends up with alpha 255.
    frame.clear(window.palette.background);
    paintWindow(window, frame.canvas(), pictures);

    const int error = frame.writePng(wideToUtf8(path));
    if (error != 0) {
        reportFailure(window, "PNG encode", hresultFromErrno(error));
        return false;
    }
    return true;
}

}  // namespace zv
