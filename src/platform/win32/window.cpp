#include "platform/win32/window.h"

#include <windowsx.h>

#include <algorithm>

#include "platform/win32/accessible.h"
#include "platform/win32/desktop.h"
#include "platform/win32/drop.h"
#include "platform/win32/images.h"
#include "ui/accessibility.h"
#include "ui/frame_hit_test.h"
#include "ui/keys.h"
#include "ui/layout.h"
#include "ui/main_window.h"
#include "ui/texts.h"

namespace zv {

namespace {

constexpr int IconPictureSize = 48;
// Posted to ourselves to take in what later copies handed over.
constexpr UINT TakeHandedPaths = WM_APP + 17;
// While handed paths wait for starts still on their way: a look every 50 ms.
// Far from the core's timer ids (ui/host.h).
constexpr UINT_PTR GatherTimer = 0x4748;
constexpr UINT GatherTimerMs = 50;
constexpr int CodePictureSize = 256;

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // Bound before anything else arrives, so the messages sent during
        // creation already reach the host.
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* host = static_cast<Win32WindowHost*>(create->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
        if (host) host->bindHandle(hwnd);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    auto* host = reinterpret_cast<Win32WindowHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!host) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return host->onMessage(message, wParam, lParam);
    }
    return host->onMessage(message, wParam, lParam);
}

bool keyHeld(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// The render target takes the client area's new size.
void fitTargetToClient(HWND hwnd, D2DCanvas& canvas) {
    if (!canvas.hasWindowTarget()) return;
    RECT r{};
    GetClientRect(hwnd, &r);
    canvas.resize(UINT(std::max<LONG>(r.right - r.left, 0)), UINT(std::max<LONG>(r.bottom - r.top, 0)));
}

// The smallest size the layout fits in, and the work area (not the whole
// monitor) when maximised.
void setSizeLimits(HWND hwnd, MINMAXINFO& info) {
    info.ptMinTrackSize.x = MinClientWidth;
    info.ptMinTrackSize.y = MinClientHeight;
    HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (monitor && GetMonitorInfoW(monitor, &mi)) {
        // The maximised position is taken relative to the monitor, so a
        // window maximised on a second monitor lands on its work area.
        info.ptMaxPosition.x = mi.rcWork.left - mi.rcMonitor.left;
        info.ptMaxPosition.y = mi.rcWork.top - mi.rcMonitor.top;
        info.ptMaxSize.x = mi.rcWork.right - mi.rcWork.left;
        info.ptMaxSize.y = mi.rcWork.bottom - mi.rcWork.top;
    }
}

// Asks for a WM_MOUSELEAVE when the pointer leaves the window.
void trackMouseLeave(HWND hwnd) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hwnd;
    track.dwHoverTime = 0;
    TrackMouseEvent(&track);
}

// Keys and the mouse, handed to the core. False for any other message.
bool forwardInput(HWND hwnd, MainWindow* window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);  // for the mouse messages
    switch (message) {
    case WM_KEYDOWN:
        // Key values are the virtual-key codes, passed through as they are.
        if (window) window->onKeyDown(static_cast<Key>(int32_t(wParam)), keyHeld(VK_CONTROL), keyHeld(VK_SHIFT));
        return true;
    case WM_CHAR:
        if (window) window->onChar(static_cast<wchar_t>(wParam));
        return true;
    case WM_SYSKEYDOWN:
        // Alt and a letter: the access key of a button. Anything else
        // (Alt+F4, Alt+Space) is the system's.
        if (wParam < 'A' || wParam > 'Z' || keyHeld(VK_CONTROL)) return false;
        if (window) window->onAccessKey(static_cast<Key>(int32_t(wParam)));
        return true;
    case WM_SYSCHAR:
        // The letter of an access key taken above: no menu to look for it in.
        return (wParam >= 'a' && wParam <= 'z') || (wParam >= 'A' && wParam <= 'Z');
    case WM_MOUSEMOVE:
        trackMouseLeave(hwnd);
        if (window) window->onMouseMove(x, y);
        return true;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (window) window->onMouseDown(x, y);
        return true;
    case WM_LBUTTONUP:
        if (window) window->onMouseUp(x, y);
        return true;
    case WM_MOUSEWHEEL:
        if (window) window->onWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return true;
    case WM_MOUSELEAVE:
        if (window) window->onMouseLeave();
        return true;
    default:
        return false;
    }
}

}  // namespace

Win32WindowHost::Win32WindowHost() { oleReady = SUCCEEDED(OleInitialize(nullptr)); }

Win32WindowHost::~Win32WindowHost() {
    if (dropTarget) {
        if (hwnd) RevokeDragDrop(hwnd);
        dropTarget->Release();
        dropTarget = nullptr;
    }
    window = nullptr;
    images.icon.reset();
    images.about1.reset();
    images.about2.reset();
    if (hwnd) DestroyWindow(hwnd);
    hwnd = nullptr;
    if (oleReady) OleUninitialize();
    // canvasD2D goes last (a member): formats, target, factories.
}

bool Win32WindowHost::create(HINSTANCE moduleInstance) {
    instance = moduleInstance;

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = 0;
    wc.lpfnWndProc = windowProcedure;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IconGroup));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WindowClassName;
    RegisterClassExW(&wc);  // a second registration fails harmlessly

    const HWND made = CreateWindowExW(0, WindowClassName, uitext::WindowTitle, WindowStyle, CW_USEDEFAULT,
                                      CW_USEDEFAULT, InitialClientWidth, InitialClientHeight, nullptr, nullptr,
                                      instance, this);
    if (!made) {
        hwnd = nullptr;
        return false;
    }
    hwnd = made;

    if (FAILED(canvasD2D.createFactories())) return false;
    RECT client{};
    GetClientRect(hwnd, &client);
    if (FAILED(canvasD2D.createWindowTarget(hwnd, UINT(std::max<LONG>(client.right - client.left, 0)),
                                            UINT(std::max<LONG>(client.bottom - client.top, 0)))))
        return false;

    images.icon = loadIconBitmap(canvasD2D, instance, IconPictureSize);
    images.about1 = loadSvgBitmap(canvasD2D, instance, CodePicture1, CodePictureSize);
    images.about2 = loadSvgBitmap(canvasD2D, instance, CodePicture2, CodePictureSize);

    applyWindowAttributes(hwnd, false);

    dropTarget = new DropTarget([this](const std::vector<std::wstring>& paths) {
        if (window) window->onDrop(paths);
    });
    RegisterDragDrop(hwnd, dropTarget);
    return true;
}

void Win32WindowHost::show(int showCommand) {
    if (!hwnd) return;
    RECT r{};
    GetWindowRect(hwnd, &r);
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - int(r.right - r.left)) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - int(r.bottom - r.top)) / 2);
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
}

// ---- Host ---------------------------------------------------------------------

void Win32WindowHost::invalidate() {
    if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
    if (uia) uia->changed();
}

void Win32WindowHost::clientSize(int& width, int& height) {
    RECT r{};
    if (hwnd && GetClientRect(hwnd, &r)) {
        width = int(r.right - r.left);
        height = int(r.bottom - r.top);
    } else {
        width = InitialClientWidth;
        height = InitialClientHeight;
    }
}

void Win32WindowHost::messageBox(const std::wstring& text, const std::wstring& caption, MessageIcon icon) {
    showMessageBox(hwnd, text, caption, icon);
}

bool Win32WindowHost::askYesNo(const std::wstring& text, const std::wstring& caption) {
    return showQuestionBox(hwnd, text, caption);
}

bool Win32WindowHost::setClipboardText(const std::wstring& text) { return zv::setClipboardText(hwnd, text); }
bool Win32WindowHost::getClipboardText(std::wstring& text) { return zv::getClipboardText(hwnd, text); }

std::vector<std::wstring> Win32WindowHost::openFilesDialog() { return runOpenFilesDialog(hwnd); }
std::wstring Win32WindowHost::openRuleSetDialog() { return runRuleSetFileDialog(hwnd, false, {}); }
std::wstring Win32WindowHost::saveRuleSetDialog(const std::wstring& suggestedName) {
    return runRuleSetFileDialog(hwnd, true, suggestedName);
}

bool Win32WindowHost::setTimer(int id, int periodMs) {
    return hwnd && SetTimer(hwnd, UINT_PTR(id), UINT(std::max(periodMs, 1)), nullptr) != 0;
}

void Win32WindowHost::killTimer(int id) {
    if (hwnd) KillTimer(hwnd, UINT_PTR(id));
}

void Win32WindowHost::captureMouse() {
    if (hwnd) SetCapture(hwnd);
}

void Win32WindowHost::releaseMouse() {
    if (hwnd && GetCapture() == hwnd) ReleaseCapture();
}

void Win32WindowHost::setPointerShape(PointerShape shape) {
    pointer = shape;
    SetCursor(LoadCursorW(nullptr, shape == PointerShape::ColumnResize ? IDC_SIZEWE : IDC_ARROW));
}

bool Win32WindowHost::hasMouseCapture() { return hwnd && GetCapture() == hwnd; }

void Win32WindowHost::minimize() {
    if (hwnd) ShowWindow(hwnd, SW_MINIMIZE);
}

void Win32WindowHost::maximize() {
    if (hwnd) ShowWindow(hwnd, SW_MAXIMIZE);
}

void Win32WindowHost::restore() {
    if (hwnd) ShowWindow(hwnd, SW_RESTORE);
}

// Posted, not sent: the window goes after the click that asked for it has
// been handled, not in the middle of it.
void Win32WindowHost::close() {
    if (hwnd) PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

bool Win32WindowHost::isMaximized() { return hwnd && IsZoomed(hwnd); }

void Win32WindowHost::setDarkMode(bool dark) { setDarkTitle(hwnd, dark); }

void Win32WindowHost::appendDiagnostics(const std::string& fileName, const std::string& line) {
    appendDiagnosticsFile(fileName, line);
}

// ---- paths from other starts ----------------------------------------------------------

void Win32WindowHost::takeOwnPaths(const std::vector<std::wstring>& paths) {
    if (paths.empty()) return;
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    handoff::PartId own;
    own.started = uint64_t(created.dwHighDateTime) << 32 | created.dwLowDateTime;
    own.sender = GetCurrentProcessId();
    gathered.add(own, paths, handoff::Gatherer::Clock::now());
    gatherCheck();
}

// A later copy's paths: confirmed at once, taken in once the sender has its
// answer (posted, or the gathering timer's), so it never waits for the intake.
LRESULT Win32WindowHost::receiveHandedPaths(LPARAM lParam) {
    std::vector<std::wstring> paths;
    std::string token;
    if (!readHandedPaths(reinterpret_cast<const COPYDATASTRUCT*>(lParam), paths, &token)) return FALSE;
    const auto added = gathered.add(handoff::parsePartToken(token), std::move(paths), handoff::Gatherer::Clock::now());
    // Its paths are in our hands: the sender is no longer on its way.
    if (added == handoff::Gatherer::Added::SenderComplete) startsOnTheirWay.remove();
    gatherCheck();
    return TRUE;
}

void Win32WindowHost::gatherCheck() {
    if (!hwnd) return;
    if (gathered.due(startsOnTheirWay.count(), handoff::Gatherer::Clock::now())) {
        KillTimer(hwnd, GatherTimer);
        PostMessageW(hwnd, TakeHandedPaths, 0, 0);
    } else if (!gathered.empty()) {
        SetTimer(hwnd, GatherTimer, GatherTimerMs, nullptr);
    }
}

// The window comes to the front (also for a later start without paths) and
// takes the gathered paths in as a drop.
void Win32WindowHost::takeGatheredPaths() {
    if (gathered.empty()) return;
    std::vector<std::wstring> paths = gathered.take();
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);
    if (paths.empty()) return;
    pathsGiven += paths.size();
    if (window) window->onDrop(paths);
}

// ---- the window procedure ---------------------------------------------------------

void Win32WindowHost::attach(MainWindow* core) {
    window = core;
    uia.reset();
    access = core ? std::make_unique<WindowAccess>(*core) : nullptr;
    if (access && hwnd) uia = std::make_unique<UiaWindow>(hwnd, access.get());
    tellSize();
}

IRawElementProviderSimple* Win32WindowHost::accessibleRoot() { return uia ? uia->root() : nullptr; }

void Win32WindowHost::tellSize() {
    if (!window) {
        invalidate();
        return;
    }
    int w = 0, h = 0;
    clientSize(w, h);
    window->onMaximizedChanged(isMaximized());
    window->onResize(w, h);
}

LRESULT Win32WindowHost::hitTest(LPARAM lParam) {
    const LRESULT r = DefWindowProcW(hwnd, WM_NCHITTEST, 0, lParam);
    if (r != HTCLIENT) return r;
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(hwnd, &p);
    int w = 0, h = 0;
    clientSize(w, h);
    static const Layout noLayout{};
    const Layout& layout = window ? window->layout() : noLayout;
    return LRESULT(frameHitTest(layout, int(p.x), int(p.y), w, h));
}

void Win32WindowHost::paint() {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    if (window && canvasD2D.hasWindowTarget()) {
        canvasD2D.beginDraw();
        paintWindow(*window, canvasD2D, images);
        // A failed frame is simply lost; the next invalidation paints again.
        canvasD2D.endDraw();
    }
    EndPaint(hwnd, &ps);
}

LRESULT Win32WindowHost::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (forwardInput(hwnd, window, message, wParam, lParam)) return 0;
    switch (message) {
    case WM_CLOSE:
        // During a run the window closes once the run has stopped between two files.
        if (window && window->running()) {
            window->requestClose();
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_DESTROY:
        uia.reset();
        PostQuitMessage(0);
        return 0;
    case WM_GETOBJECT: {
        LRESULT answer = 0;
        if (uia && uia->onGetObject(wParam, lParam, answer)) return answer;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case AccessCatchUp:
        if (uia) uia->onCatchUp(wParam, lParam);
        return 0;
    case WM_NCDESTROY:
        hwnd = nullptr;
        return 0;
    case WM_SIZE:
        fitTargetToClient(hwnd, canvasD2D);
        tellSize();
        return 0;
    case WM_GETMINMAXINFO:
        setSizeLimits(hwnd, *reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_NCCALCSIZE:
        // The whole window is client area: the program draws its own frame.
        return 0;
    case WM_NCHITTEST:
        return hitTest(lParam);
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, LOWORD(lParam) == HTCLIENT && pointer == PointerShape::ColumnResize ? IDC_SIZEWE
                                                                                                          : IDC_ARROW));
        return TRUE;
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        if (wParam == GatherTimer) {
            gatherCheck();
            return 0;
        }
        if (window) window->onTimer(int(wParam));
        return 0;
    case WM_COPYDATA:
        return receiveHandedPaths(lParam);
    case TakeHandedPaths:
        takeGatheredPaths();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace zv
