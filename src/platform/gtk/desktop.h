// The Linux desktop layer's small services, each in its own file: message
// boxes, the file-open dialog, the clipboard and dropped URIs (the
// single-instance lock and channel: instance.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/diagnostics.h"
#include "ui/host.h"
#include "ui/theme.h"

typedef struct _GtkWindow GtkWindow;
typedef struct _GtkSelectionData GtkSelectionData;

namespace zv {

// dialogs.cpp — modal boxes and the file-open dialog (several files, files only).
// A box without a palette is painted in the light theme.
void showMessageBox(GtkWindow* owner, const std::wstring& text, const std::wstring& caption, MessageIcon icon,
                    const Palette* palette = nullptr);
// A question with Yes and No; true for Yes.
bool showQuestionBox(GtkWindow* owner, const std::wstring& text, const std::wstring& caption,
                     const Palette* palette = nullptr);
std::vector<std::wstring> runOpenFilesDialog(GtkWindow* owner);
// One rule-set file to read, or where to write one (suggestedName first;
// replacing a file is asked first). Empty when cancelled.
std::wstring runRuleSetFileDialog(GtkWindow* owner, bool save, const std::wstring& suggestedName);

// appearance.cpp — the desktop's light or dark preference, for the theme
// the window starts in.
bool desktopPrefersDark();

// clipboard.cpp — the CLIPBOARD selection as UTF-16 text.
bool setClipboardText(const std::wstring& text);
bool getClipboardText(std::wstring& text);

// drop.cpp — local paths of a text/uri-list drop, in the drop's order; URIs
// that are not local files are left out.
std::vector<std::wstring> droppedPaths(GtkSelectionData* data);
// A path as the window takes it in from file-system bytes (a drop's, the
// command line's, a later copy's): every byte kept.
std::wstring pathFromFileName(std::string_view bytes);

}  // namespace zv
