// Shared pieces of the Windows layer's tests: whether they run under Wine,
// a real window with its core, and answering the modal boxes a test provokes.
#pragma once

#include <chrono>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/fs.h"
#include "platform/win32/natural_order.h"
#include "platform/win32/window.h"
#include "ui/main_window.h"

namespace zv::test {

// Wine's DirectWrite answers hit tests with garbage and lacks "Segoe UI";
// checks of those are only meaningful on Windows itself.
inline bool underWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The folder of photos and videos scripts/windows-test made with ffmpeg and
// exiftool (TOLVANE_FACTS_FIXTURES), with a separator at its end; empty
// when none is named.
inline std::wstring fixtures() {
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(L"TOLVANE_FACTS_FIXTURES", buffer, DWORD(std::size(buffer)));
    return n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) + L"\\" : std::wstring();
}

// The C library's local time zone set for as long as this lives.
class FixedZone {
public:
    explicit FixedZone(const char* zone) {
        _putenv_s("TZ", zone);
        _tzset();
    }
    ~FixedZone() {
        _putenv_s("TZ", "");
        _tzset();
    }
};

// The program's window and core, made as the program makes them.
struct LiveWindow {
    // The window's end posts WM_QUIT, as the program's loop wants; the next
    // test's modal boxes would take it as theirs and close at once. Declared
    // first, so it goes after the window.
    struct TakeQuit {
        ~TakeQuit() {
            MSG m;
            while (PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
        }
    } takeQuit;
    Win32WindowHost host;
    std::unique_ptr<MainWindow> core;
    bool created = false;

    LiveWindow() {
        created = host.create(GetModuleHandleW(nullptr));
        if (!created) return;
        core = std::make_unique<MainWindow>(host, platformFileSystem());
        core->setNameOrder(shellNaturalCompare);  // the list sorts as Explorer does
        host.attach(core.get());
        core->initialize();
        host.show(SW_SHOWNORMAL);
    }
    ~LiveWindow() {
        if (core) core->teardown();
        host.attach(nullptr);
        core.reset();
    }
    HWND hwnd() const { return host.handle(); }

    // Dispatches what is queued for this thread.
    static void pump() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    // Runs the window's messages (its workers post their results as
    // messages) until `done` holds or a minute has gone; `done` then.
    template <class Done>
    static bool pumpUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            pump();
        }
        return done();
    }
};

// Presses OK on every message box of this process that shows up while the
// object lives, remembering each box's caption and text.
class BoxAnswerer {
public:
    // Every box is answered with OK, or where it asks, No; with `yes`, Yes.
    explicit BoxAnswerer(bool yes = false) : yes(yes), worker([this] { run(); }) {}
    ~BoxAnswerer() {
        stop = true;
        worker.join();
    }
    std::vector<std::wstring> captions() {
        std::lock_guard<std::mutex> hold(lock);
        return seen;
    }
    std::vector<std::wstring> texts() {
        std::lock_guard<std::mutex> hold(lock);
        return bodies;
    }

private:
    static BOOL CALLBACK visit(HWND w, LPARAM p) {
        auto* self = reinterpret_cast<BoxAnswerer*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        wchar_t cls[64] = {};
        GetClassNameW(w, cls, 64);
        if (pid != GetCurrentProcessId() || std::wstring(cls) != L"#32770" || !IsWindowVisible(w)) return TRUE;
        {
            std::lock_guard<std::mutex> hold(self->lock);
            if (!self->answered.insert(w).second) return TRUE;
        }
        wchar_t caption[256] = {};
        GetWindowTextW(w, caption, 256);
        std::wstring body;
        EnumChildWindows(
            w,
            [](HWND child, LPARAM out) -> BOOL {
                wchar_t c[64] = {};
                GetClassNameW(child, c, 64);
                wchar_t t[1024] = {};
                GetWindowTextW(child, t, 1024);
                // The box's text is its static control that is not the icon.
                if (std::wstring(c) == L"Static" && t[0]) *reinterpret_cast<std::wstring*>(out) = t;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&body));
        {
            std::lock_guard<std::mutex> hold(self->lock);
            self->seen.push_back(caption);
            self->bodies.push_back(body);
        }
        if (HWND button = self->yes ? GetDlgItem(w, IDYES) : nullptr)
            PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), LPARAM(button));
        else PostMessageW(w, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    void run() {
        while (!stop) {
            EnumWindows(visit, reinterpret_cast<LPARAM>(this));
            Sleep(50);
        }
    }

    const bool yes;
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<std::wstring> seen, bodies;
    std::set<HWND> answered;
    std::thread worker;
};

}  // namespace zv::test
