// The Windows desktop layer's small services, each in its own file: the
// diagnostics folder, the single-instance mutex, message boxes, the file-open
// dialog, the clipboard and the window manager's attributes.
#pragma once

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

// instance.cpp — creates the named mutex (an ASCII name the program gives),
// asking for ownership. `alreadyRunning` tells whether another copy made it
// first. Null when no mutex could be made at all (the program then goes on).
HANDLE createInstanceMutex(const std::string& name, bool& alreadyRunning);
// A later copy hands its paths to the running one: WM_COPYDATA to the window
// of the "TolvaneMainWnd" class (found on this desktop only, so only the same
// user's session reaches it), waiting a few seconds for a window still being
// made. True once the running window confirmed every message. Without paths
// the one message only asks the window to come to the front.
bool sendPathsToRunningCopy(const std::vector<std::wstring>& paths);
// The running window's side: the paths of a hand-over message, or false when
// it is not one or malformed. Relative paths are left out.
bool readHandedPaths(const COPYDATASTRUCT* data, std::vector<std::wstring>& paths);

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
