// A host without a display, for the modes that only paint or measure: the
// screenshot and the caret hit-test self test. Same canvas and fonts as the
// window, a client size of our choosing, and no clipboard, dialogs or timers.
#pragma once

#include "platform/gtk/canvas_cairo.h"
#include "platform/gtk/desktop.h"
#include "ui/host.h"

namespace zv {

class HeadlessHost final : public Host {
public:
    int width = 900;
    int height = 680;
    bool maximized = false;

    void invalidate() override {}
    void messageBox(const std::wstring&, const std::wstring&, MessageIcon) override {}
    bool askYesNo(const std::wstring&, const std::wstring&) override { return false; }
    bool setClipboardText(const std::wstring&) override { return false; }
    bool getClipboardText(std::wstring&) override { return false; }
    std::vector<std::wstring> openFilesDialog() override { return {}; }
    bool setTimer(int, int) override { return true; }
    void killTimer(int) override {}
    void captureMouse() override {}
    void releaseMouse() override {}
    bool hasMouseCapture() override { return false; }
    void minimize() override {}
    void maximize() override { maximized = true; }
    void restore() override { maximized = false; }
    void close() override {}
    void setDarkMode(bool) override {}
    void appendDiagnostics(const std::string& fileName, const std::string& line) override {
        appendDiagnosticsFile(fileName, line);
    }
    Canvas& canvas() override { return drawing; }

private:
    CairoCanvas drawing;
};

}  // namespace zv
