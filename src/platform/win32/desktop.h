// The Windows desktop layer's small services, each in its own file: the
// diagnostics folder, the single instance and the hand-over of paths to it,
// message boxes, the file-open dialog, the clipboard and the window manager's
// attributes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32.h"
#include "ui/host.h"

namespace zv {

// diagnostics.cpp — a per-user folder, %LOCALAPPDATA%\Tolvane\diagnostics,
// made on first use. Empty when there is none.
std::wstring diagnosticsFolder();
// Appends bytes to a file of that folder. False on failure.
bool appendDiagnosticsFile(const std::string& fileName, const std::string& bytes);

// instance.cpp — the single-instance lock: a named mutex (an ASCII name the
// program gives), held by the copy that shows the window for as long as it
// runs. Made without being held.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();  // lets go when held
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // Takes the lock, waiting at most `waitMs` for it: true once it is ours,
    // also when its last holder ended without letting go, and when no lock
    // could be made at all (the program then goes on alone).
    bool take(DWORD waitMs);

private:
    HANDLE mutex = nullptr;
    bool owned = false;
};

// The starts of this session that have paths on their way to the window: a
// count in memory shared by every copy, up by one for each start with paths,
// down by one once the window holds that start's paths (the window counts a
// sender off when its last message arrives) or the start gave up. Never
// below zero; zero when there is no shared memory.
class PendingStarts {
public:
    PendingStarts();
    ~PendingStarts();
    PendingStarts(const PendingStarts&) = delete;
    PendingStarts& operator=(const PendingStarts&) = delete;
    void add();
    void remove();
    int64_t count() const;

private:
    HANDLE mapping = nullptr;
    volatile LONG* value = nullptr;
};

// A start's paths on their way to the running window: WM_COPYDATA to the
// window of the "TolvaneMainWnd" class (found on this desktop only, so only
// the same user's session reaches it), in messages that each carry the
// start's identity (its process creation time and id) and their place among
// its messages, so that one sent again after its wait ran out is still taken
// once (handoff/gather.h). Without paths: one message of the token alone, which
// only brings the window to the front.
class PathHandOver {
public:
    explicit PathHandOver(const std::vector<std::wstring>& paths);
    // Sends the messages not confirmed yet, when a window is there now. True
    // once the window confirmed every message.
    bool send();
    bool done() const;
    // The paths of the messages not confirmed, in their order.
    std::vector<std::wstring> unsentPaths() const;

private:
    struct Part {
        std::string message;
        std::vector<std::wstring> paths;
        bool confirmed = false;
    };
    std::vector<Part> parts;
};

enum class StartOutcome {
    OwnWindow,     // the lock is ours: this start shows the window
    HandedOver,    // the running window confirmed every path
    NotHandedOver  // a copy holds the lock, and its window did not take the paths in time
};
// A start with paths, however many copies start at once: exactly one of them
// ends up holding the lock, and every other hands its paths to that one's
// window as soon as it is there. A start whose lock holder ends before taking
// its paths takes the lock (and its paths) itself. `rest`: the paths this
// start still has to take in itself (OwnWindow) or could not hand over.
StartOutcome handOverOrClaim(InstanceLock& lock, const std::vector<std::wstring>& paths,
                             std::chrono::milliseconds patience, std::vector<std::wstring>& rest);
// Hands paths to the running window, waiting a few seconds for a window still
// being made. True once the window confirmed every message. Without paths the
// one message only asks the window to come to the front.
bool sendPathsToRunningCopy(const std::vector<std::wstring>& paths);
// The running window's side: the paths of a hand-over message (and its token),
// or false when it is not one or malformed. Relative paths are left out.
bool readHandedPaths(const COPYDATASTRUCT* data, std::vector<std::wstring>& paths, std::string* token = nullptr);

// dialogs.cpp — a modal box (no owner when `owner` is null) and the shell's
// file-open dialog: several existing files, no folders; empty when cancelled.
void showMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, MessageIcon icon);
bool showQuestionBox(HWND owner, const std::wstring& text, const std::wstring& caption);
std::vector<std::wstring> runOpenFilesDialog(HWND owner);
// One rule-set file to read, or where to write one (suggestedName first;
// replacing a file is asked first). Empty when cancelled.
std::wstring runRuleSetFileDialog(HWND owner, bool save, const std::wstring& suggestedName);

// clipboard.cpp — CF_UNICODETEXT, opened and closed within each call.
bool setClipboardText(HWND owner, const std::wstring& text);
bool getClipboardText(HWND owner, std::wstring& text);

// dwm.cpp — the three attributes set at creation (dark title, square
// corners, no non-client rendering) and the dark title alone; results are
// ignored, as a missing attribute only changes looks.
void applyWindowAttributes(HWND hwnd, bool dark);
void setDarkTitle(HWND hwnd, bool dark);

}  // namespace zv
