// The main window on Windows: one popup window with no system frame, painted
// entirely by the program through Direct2D. Implements the core's Host and
// turns window messages into the core's input calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "handoff/gather.h"
#include "platform/win32/canvas_d2d.h"
#include "platform/win32/desktop.h"
#include "platform/win32/win32.h"
#include "ui/host.h"
#include "ui/paint_window.h"

struct IRawElementProviderSimple;

namespace zv {

class MainWindow;
class DropTarget;
class AccessModel;
class UiaWindow;

inline constexpr const wchar_t* WindowClassName = L"TolvaneMainWnd";
// WS_POPUP | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX:
// resizable and minimisable by the system, but no caption or border of its own.
inline constexpr DWORD WindowStyle = 0x800F0000;

class Win32WindowHost final : public Host {
public:
    // Initialises OLE on this thread (drag and drop, the file dialog, WIC).
    Win32WindowHost();
    // Revokes drag and drop, releases the pictures, destroys the window if
    // it is still there, uninitialises OLE, then the drawing objects go.
    ~Win32WindowHost() override;
    Win32WindowHost(const Win32WindowHost&) = delete;
    Win32WindowHost& operator=(const Win32WindowHost&) = delete;

    // The window class, the window (not shown yet), the Direct2D and
    // DirectWrite factories, the window's render target, the pictures, the
    // window manager's attributes and the drop target. False when the window,
    // a factory or the render target could not be made.
    bool create(HINSTANCE instance);
    // The root of what screen readers are shown, a new reference; null
    // before a core is bound.
    IRawElementProviderSimple* accessibleRoot();
    // Binds the core, which must outlive the window's messages.
    // The core this window shows; it hears the size and state from now on.
    void attach(MainWindow* core);
    // Centres on the primary screen, shows and paints.
    void show(int showCommand);

    HWND handle() const { return hwnd; }
    D2DCanvas& drawing() { return canvasD2D; }
    const WindowPictures& pictures() const { return images; }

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
    void captureMouse() override;
    void releaseMouse() override;
    bool hasMouseCapture() override;
    void setPointerShape(PointerShape shape) override;
    void minimize() override;
    void maximize() override;
    void restore() override;
    void close() override;
    bool isMaximized();
    void setDarkMode(bool dark) override;
    void appendDiagnostics(const std::string& fileName, const std::string& line) override;
    Canvas& canvas() override { return canvasD2D; }

    // This start's own paths (from its command line or Explorer's drop),
    // gathered with those other starts hand over, so that starts made
    // together are taken in together, in the order they were started.
    void takeOwnPaths(const std::vector<std::wstring>& paths);
    // How many paths the gathering has given the core so far (repeats
    // included, were there any): for the list report of the tests.
    size_t givenPaths() const { return pathsGiven; }

    // The window procedure's work, once the window knows its host.
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Called by the window procedure when the window is being made.
    void bindHandle(HWND handle) { hwnd = handle; }

private:
    // Tells the core the client size and whether the window is maximised.
    void tellSize();
    LRESULT hitTest(LPARAM lParam);
    void paint();
    LRESULT receiveHandedPaths(LPARAM lParam);
    // Takes the gathered paths in when no start is still on its way (posted),
    // or looks again soon.
    void gatherCheck();
    void takeGatheredPaths();

    HWND hwnd = nullptr;
    HINSTANCE instance = nullptr;
    D2DCanvas canvasD2D;
    WindowPictures images;
    DropTarget* dropTarget = nullptr;
    handoff::Gatherer gathered;       // paths from this and other starts, until taken in
    PendingStarts startsOnTheirWay;  // shared by the copies of this session
    size_t pathsGiven = 0;
    MainWindow* window = nullptr;
    // What screen readers are shown of the core, and its providers.
    std::unique_ptr<AccessModel> access;
    std::unique_ptr<UiaWindow> uia;
    bool oleReady = false;
    PointerShape pointer = PointerShape::Arrow;
};

}  // namespace zv
