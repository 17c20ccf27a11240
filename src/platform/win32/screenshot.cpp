#include "platform/win32/screenshot.h"

#include <algorithm>
#include <cstdio>

#include "ui/shot_file.h"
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

// The file the shot goes to, open for writing and empty: a new file, or one
// of our own earlier shots. Anything else already at the path (a document,
// someone's picture, a pipe or device) is left alone and `refused` set;
// INVALID_HANDLE_VALUE with `hr` for other failures.
HANDLE openShotTarget(const std::wstring& path, bool& refused, HRESULT& hr) {
    refused = false;
    hr = S_OK;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) return file;
            error = GetLastError();
        }
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) refused = true;  // appeared meanwhile
        else hr = HRESULT_FROM_WIN32(error);
        return INVALID_HANDLE_VALUE;
    }
    std::string head(shotfile::HeadBytes, '\0');
    DWORD got = 0;
    bool ours = GetFileType(file) == FILE_TYPE_DISK;
    if (ours) {
        size_t total = 0;
        while (total < head.size() && ReadFile(file, head.data() + total, DWORD(head.size() - total), &got, nullptr) &&
               got > 0)
            total += got;
        head.resize(total);
        ours = shotfile::isOurs(head);
    }
    if (!ours) {
        refused = true;
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) {
        hr = HRESULT_FROM_WIN32(GetLastError());
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

HRESULT writeAll(HANDLE file, const std::string& bytes) {
    HRESULT hr = S_OK;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 30));
        if (!WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
            hr = HRESULT_FROM_WIN32(GetLastError());
            if (SUCCEEDED(hr)) hr = E_FAIL;
            break;
        }
        done += wrote;
    }
    if (!CloseHandle(file) && SUCCEEDED(hr)) hr = HRESULT_FROM_WIN32(GetLastError());
    return hr;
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
    canvas.clear(window.palette().background);
    canvas.beginDraw();
    paintWindow(window, canvas, pictures);
    canvas.endDraw();
    canvas.useTarget(windowTarget);

    std::string png;
    const char* stage = nullptr;
    HRESULT hr = frame.encodePng(png, stage);
    if (FAILED(hr)) return fail(stage ? stage : "PNG encode", hr);
    png = shotfile::mark(png);
    if (png.empty()) return fail("PNG encode", E_FAIL);

    bool refused = false;
    HANDLE file = openShotTarget(path, refused, hr);
    if (refused) return fail(shotfile::RefusedStage, HRESULT(shotfile::RefusedCode));
    if (file == INVALID_HANDLE_VALUE) return fail("PNG encode", hr);
    hr = writeAll(file, png);
    if (FAILED(hr)) return fail("PNG encode", hr);
    return true;
}

}  // namespace zv
