// Everything the window core needs from the platform: the GTK and Win32
// layers implement it, tests use a recording fake. All calls come from the
// window's one thread, except postToWindow.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zv {

class Canvas;

enum class MessageIcon { Information, Warning, Error };

// The pointer's look over the client area.
enum class PointerShape { Arrow, ColumnResize };

// Timer ids given to setTimer.
enum TimerId : int {
    CaretTimer = 1,
    RunTimer = 2,
    // Repaints the progress of long work (a walk, a preview, a plan).
    WorkTimer = 3,
    // Takes the next part of a large walk's files into the list; a timer, so
    // that the window paints and answers between two parts.
    IntakeTimer = 4,
    // The pointer has rested on a cut-off name long enough to show it whole.
    TooltipTimer = 5,
};

class Host {
public:
    virtual ~Host() = default;

    // Repaint the whole client area (no erasing).
    virtual void invalidate() = 0;
    // (The client size and the maximised state are not asked for: the
    // platform tells the core of them, MainWindow::onResize and
    // onMaximizedChanged.)

    // Modal; returns when the user has closed the box.
    virtual void messageBox(const std::wstring& text, const std::wstring& caption, MessageIcon icon) = 0;
    // Modal warning with a yes and a no; true only when the user chose yes
    // (the no is the default).
    virtual bool askYesNo(const std::wstring& text, const std::wstring& caption) = 0;

    // Plain text (UTF-16). setClipboardText: false when the clipboard could not
    // be opened or written. getClipboardText: false when it holds no text or
    // cannot be opened.
    virtual bool setClipboardText(const std::wstring& text) = 0;
    virtual bool getClipboardText(std::wstring& text) = 0;

    // Several existing files; empty when cancelled or unavailable.
    virtual std::vector<std::wstring> openFilesDialog() = 0;
    // One file to read a rule set from, and a place to write one (the
    // dialog asks before an existing file is replaced); empty when cancelled
    // or unavailable.
    virtual std::wstring openRuleSetDialog() { return {}; }
    virtual std::wstring saveRuleSetDialog(const std::wstring& /*suggestedName*/) { return {}; }

    // Repeating timer delivered back as MainWindow::onTimer(id). false on failure.
    virtual bool setTimer(int id, int periodMs) = 0;
    virtual void killTimer(int id) = 0;

    // Mouse capture: a drag keeps reporting after the pointer leaves the window.
    virtual void captureMouse() = 0;
    virtual void releaseMouse() = 0;
    virtual bool hasMouseCapture() = 0;
    // The pointer's look from now on, until the next call.
    virtual void setPointerShape(PointerShape) {}

    virtual void minimize() = 0;
    virtual void maximize() = 0;
    virtual void restore() = 0;
    // Asks the window to close (as the system close does).
    virtual void close() = 0;

    // The window manager's dark title attribute.
    virtual void setDarkMode(bool dark) = 0;

    // Appends a line (UTF-8) to a file of the diagnostics folder; a failure
    // only loses the line.
    virtual void appendDiagnostics(const std::string& fileName, const std::string& line) = 0;

    // For text measuring and caret hit testing outside of painting.
    virtual Canvas& canvas() = 0;

    // True when the platform calls MainWindow::onFrame before it paints each
    // frame: the preview after a text change can then wait for the frame and
    // be computed once with the latest text, however fast the keys come.
    virtual bool pacesFrames() { return false; }
    // Gives memory the program no longer uses back to the system.
    virtual void releaseMemory() {}

    // True when the core may do long work on threads of its own and post
    // the results back with postToWindow; false, the work is done at once on
    // the window's thread (hosts without an event loop).
    virtual bool threadsWork() { return false; }
    // Runs `task` on the window's thread as soon as it is idle. Callable from
    // any thread. Without threads it runs the task at once.
    virtual void postToWindow(std::function<void()> task) { task(); }
};

}  // namespace zv
