// The main window on GTK 3: one undecorated GtkWindow holding one drawing
// area that the program paints entirely. Implements the core's Host and turns
// GTK events into the core's input calls.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/gtk/canvas_cairo.h"
#include "ui/host.h"
#include "ui/paint_window.h"

typedef struct _GtkWidget GtkWidget;

namespace zv {

class MainWindow;
class AccessModel;

class GtkWindowHost final : public Host {
public:
    GtkWindowHost();
    ~GtkWindowHost() override;
    GtkWindowHost(const GtkWindowHost&) = delete;
    GtkWindowHost& operator=(const GtkWindowHost&) = delete;

    // Builds the window (not shown yet); false when GTK could not make it.
    bool create();
    // Binds the core, which must outlive the window's events.
    // The core this window shows; it hears the size and state from now on.
    void attach(MainWindow* core);
    // Centres on the primary monitor and shows.
    void show();
    GtkWidget* widget() const { return top; }

    // Host
    void invalidate() override;
    // Client area in pixels.
    void clientSize(int& width, int& height);
    void messageBox(const std::wstring& text, const std::wstring& caption, MessageIcon icon) override;
    bool askYesNo(const std::wstring& text, const std::wstring& caption) override;
    bool setClipboardText(const std::wstring& text) override;
    bool getClipboardText(std::wstring& text) override;
    std::vector<std::wstring> openFilesDialog() override;
    std::wstring openRuleSetDialog() override;
    std::wstring saveRuleSetDialog(const std::wstring& suggestedName) override;
    bool setTimer(int id, int periodMs) override;
    void killTimer(int id) override;
    void captureMouse() override { captured = true; }
    void releaseMouse() override { captured = false; }
    bool hasMouseCapture() override { return captured; }
    void setPointerShape(PointerShape shape) override;
    void minimize() override;
    void maximize() override;
    void restore() override;
    void close() override;
    bool isMaximized() { return maximized; }
    void setDarkMode(bool dark) override;
    void appendDiagnostics(const std::string& fileName, const std::string& line) override;
    Canvas& canvas() override { return drawing; }
    bool pacesFrames() override { return true; }
    void releaseMemory() override;
    bool threadsWork() override { return true; }
    void postToWindow(std::function<void()> task) override;

    // Event handlers (called from the GTK signal trampolines).
    bool onDraw(void* cr);
    bool onButtonPress(void* event);
    bool onButtonRelease(void* event);
    bool onMotion(void* event);
    bool onLeave(void* event);
    bool onScroll(void* event);
    bool onKeyPress(void* event);
    void onSizeAllocate(int width, int height);
    void onCommit(const char* utf8);
    void onDrop(void* selectionData);
    bool onTimerTick(int id);
    bool onWindowState(void* event);
    bool onConfigure(void* event);
    // The window is gone (closed): forget its widgets.
    void onDestroyed() { top = area = nullptr; }
    // A close asked for from outside: true keeps the window while a run stops.
    bool onCloseRequest();

private:
    void toggleMaximize();
    // The window is maximised or not from now on; the core hears of it.
    void setMaximized(bool now);

    GtkWidget* top = nullptr;
    GtkWidget* area = nullptr;
    void* imContext = nullptr;
    MainWindow* window = nullptr;
    // What screen readers are shown of the core.
    std::unique_ptr<AccessModel> access;
    CairoCanvas drawing;
    WindowPictures pictures;
    std::map<int, unsigned> timers;  // our id → GLib source id
    bool painting = false;
    int width = 900;
    int height = 680;
    bool captured = false;
    // The window's real state: from the window manager's state events, or
    // set here when there is no manager and the window maximises itself.
    bool maximized = false;
    bool handMaximized = false;
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Rect frameRect;  // the latest rectangle while not maximised
    Rect normal;     // the rectangle a restore returns to
    // A press in the caption that becomes a move once the pointer travels.
    bool pendingMove = false;
    double pressRootX = 0, pressRootY = 0;
    // The last press in the caption, for telling a double click.
    bool captionClicked = false;
    unsigned captionClickTime = 0;
    double captionClickX = 0, captionClickY = 0;
};

}  // namespace zv
