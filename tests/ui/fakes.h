// A host that records what the window core asks of the platform, and a
// canvas with fixed advances, so the core runs without a display.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/fs.h"
#include "support/temp_dir.h"
#include "ui/canvas.h"
#include "ui/host.h"
#include "ui/main_window.h"

namespace zv::test {

// Every UTF-16 unit is 7 pixels wide; lines are size × 1.4 high.
class FixedCanvas : public Canvas {
public:
    static constexpr float Advance = 7;

    void fillRoundRect(const BoxF&, Color, float) override {}
    void strokeRoundRect(const BoxF&, Color, float, float) override {}
    void drawLine(float, float, float, float, Color, float) override {}
    void drawRect(const BoxF&, Color, float) override {}
    void drawEllipse(float, float, float, float, Color, float) override {}
    void fillEllipse(float, float, float, float, Color) override {}
    void drawBitmap(const Bitmap&, const BoxF&) override {}
    void pushClip(const BoxF&) override {}
    void popClip() override {}
    void drawText(const std::wstring&, const BoxF&, Color, float, bool, TextAlign, ParaAlign) override {}
    void measureText(const std::wstring& text, float size, float& width, float& height) override {
        width = Advance * float(text.size());
        height = size * 1.4f;
    }
    int caretFromPoint(const std::wstring& text, float, float x, float) override {
        const int n = int(std::lround(x / Advance));
        return std::clamp(n, 0, int(text.size()));
    }
    std::unique_ptr<Bitmap> createBitmap(int, int, const uint8_t*) override { return nullptr; }
};

struct MessageBoxCall {
    std::wstring text;
    std::wstring caption;
    MessageIcon icon;
};

class FakeHost : public Host {
public:
    int width = InitialClientWidth;
    int height = InitialClientHeight;

    int invalidations = 0;
    std::vector<MessageBoxCall> boxes;
    // A clipboard that can be made unavailable.
    bool clipboardWorks = true;
    bool clipboardHasText = false;
    std::wstring clipboard;
    std::vector<std::wstring> dialogResult;
    int dialogCalls = 0;
    std::map<int, int> timers;  // id → period, while set
    std::vector<int> timersSet;
    std::vector<int> timersKilled;
    bool captured = false;
    int captures = 0;
    bool maximized = false;
    std::vector<std::string> windowCalls;
    bool darkMode = false;
    int darkModeCalls = 0;
    std::vector<std::string> diagnostics;  // "file: line"
    FixedCanvas fixedCanvas;

    void invalidate() override { ++invalidations; }
    void messageBox(const std::wstring& text, const std::wstring& caption, MessageIcon icon) override {
        boxes.push_back({text, caption, icon});
    }
    // Questions asked, each answered with `answer`.
    std::vector<MessageBoxCall> questions;
    bool answer = true;
    bool askYesNo(const std::wstring& text, const std::wstring& caption) override {
        questions.push_back({text, caption, MessageIcon::Warning});
        return answer;
    }
    bool setClipboardText(const std::wstring& text) override {
        if (!clipboardWorks) return false;
        clipboard = text;
        clipboardHasText = true;
        return true;
    }
    bool getClipboardText(std::wstring& text) override {
        if (!clipboardWorks || !clipboardHasText) return false;
        text = clipboard;
        return true;
    }
    void putClipboard(const std::wstring& text) {
        clipboard = text;
        clipboardHasText = true;
    }
    std::vector<std::wstring> openFilesDialog() override {
        ++dialogCalls;
        return dialogResult;
    }
    // The rule-set file dialogs: what they answer, and the name the save
    // dialog was offered.
    std::wstring ruleSetOpenResult, ruleSetSaveResult, ruleSetSuggested;
    std::wstring openRuleSetDialog() override { return ruleSetOpenResult; }
    std::wstring saveRuleSetDialog(const std::wstring& suggestedName) override {
        ruleSetSuggested = suggestedName;
        return ruleSetSaveResult;
    }
    bool setTimer(int id, int periodMs) override {
        timers[id] = periodMs;
        timersSet.push_back(id);
        return true;
    }
    void killTimer(int id) override {
        timers.erase(id);
        timersKilled.push_back(id);
    }
    void captureMouse() override {
        captured = true;
        ++captures;
    }
    void releaseMouse() override { captured = false; }
    bool hasMouseCapture() override { return captured; }
    void minimize() override { windowCalls.push_back("minimize"); }
    void maximize() override {
        windowCalls.push_back("maximize");
        maximized = true;
    }
    void restore() override {
        windowCalls.push_back("restore");
        maximized = false;
    }
    void close() override { windowCalls.push_back("close"); }
    void setDarkMode(bool dark) override {
        darkMode = dark;
        ++darkModeCalls;
    }
    void appendDiagnostics(const std::string& fileName, const std::string& line) override {
        diagnostics.push_back(fileName + ": " + line);
    }
    Canvas& canvas() override { return fixedCanvas; }
    // A host that paints in frames gets the preview after typing once a frame.
    bool framesPaced = false;
    bool pacesFrames() override { return framesPaced; }
    int memoryReleases = 0;
    void releaseMemory() override { ++memoryReleases; }
};

// A window over the real file system, initialised as at start-up: the
// platform tells the core its client size before anything else.
struct WindowFixture {
    FakeHost host;
    MainWindow win{host, platformFileSystem()};

    WindowFixture() {
        win.onResize(host.width, host.height);
        win.initialize();
    }

    // The client area is now w × h, as the platform pushes it.
    void resize(int w, int h) {
        host.width = w;
        host.height = h;
        win.onResize(w, h);
    }
    // The rules as they are with `change` made, loaded into the window.
    template <class Change>
    void changeRules(Change change) {
        RuleSettings r = win.rules();
        change(r);
        win.loadRules(r);
    }
    // The mouse moved to the centre of a widget.
    void hover(WidgetId id) {
        const RectF r = rect(id);
        win.onMouseMove(cx(r), cy(r));
    }
    // A press on a row the list view shows; false when it did not select it.
    bool pickRow(int32_t row) {
        const RectF body = win.layout().listBodyRect;
        const float y = body.y + float(row) * ListRowHeight - float(win.view().scrollY) + ListRowHeight / 2;
        click(int(body.x) + 20, int(y));
        return win.view().selectedRow == row;
    }
    // n files p00.txt, p01.txt, … in `dir`, listed, a prefix rule that moves
    // each one, and a run of them started without a tick. With no state
    // folder set, the host agrees to go on without a journal.
    void startRun(const TempDir& dir, int n) {
        std::vector<std::wstring> paths;
        for (int i = 0; i < n; ++i) {
            const std::string name = (i < 10 ? "p0" : "p") + std::to_string(i) + ".txt";
            dir.write(name, name);
            paths.push_back(dir.wat(name));
        }
        win.addPaths(paths);
        changeRules([](RuleSettings& r) { r.prefix = L"run_"; });
        win.startRename();
    }

    RectF rect(WidgetId id) const { return win.layout().widgetRect(id); }
    static int cx(const RectF& r) { return int(r.x + r.w / 2); }
    static int cy(const RectF& r) { return int(r.y + r.h / 2); }

    void click(int x, int y) {
        win.onMouseDown(x, y);
        win.onMouseUp(x, y);
    }
    void click(WidgetId id) {
        const RectF r = rect(id);
        click(cx(r), cy(r));
    }
    // Focuses a text field with a press at its text's start.
    void focus(WidgetId id) {
        const RectF r = rect(id);
        click(int(r.x) + 2, cy(r));
    }
    void type(const std::wstring& s) {
        for (wchar_t c : s) win.onChar(c);
    }
    void key(Key k, bool ctrl = false, bool shift = false) { win.onKeyDown(k, ctrl, shift); }
    // x of the boundary before unit n in a field's text.
    int textX(WidgetId id, int n) const { return int(rect(id).x + TextInset + FixedCanvas::Advance * float(n)); }
};

}  // namespace zv::test
