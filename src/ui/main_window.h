// The one object that owns the application's state: the file list, the rules,
// the engine, the run, the undo history and every piece of interface state.
// It receives input as plain calls and reaches the platform only through Host.
// Painters read the public members and never change them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/journal.h"
#include "engine/model.h"
#include "engine/undo.h"
#include "list/file_list.h"
#include "ui/canvas.h"
#include "ui/host.h"
#include "ui/keys.h"
#include "ui/layout.h"
#include "ui/paint_widgets.h"
#include "ui/theme.h"
#include "ui/widget_id.h"

namespace zv {

class FileSystem;

inline constexpr int32_t StepsPerTick = 10;
inline constexpr int RunTimerPeriodMs = 15;
inline constexpr int CaretTimerPeriodMs = 530;

// Mouse geometry of the case list and the file list.
inline constexpr float CaseListRowHeight = 22;
inline constexpr float CaseListRowOrigin = 2;
inline constexpr int32_t WheelNotch = 120;
inline constexpr int32_t WheelStep = 45;
// Passed as the point when the mouse leaves the window.
inline constexpr int LeavePoint = -1000;

// The decimal value of the text (leading blanks, one sign, digits up to the
// first non-digit), or `old` when there is no digit or it does not fit 32 bits.
int32_t parseIntOr(const std::wstring& text, int32_t old);
// Keeps digits, and '-' only as the very first unit; clamps the caret.
void filterNumeric(TextField& field);
// Left, Right, Home and End on a field's caret; with shift they extend the
// selection, without it Left and Right first collapse it to its start or end.
// False, and the field untouched, for any other key.
bool moveCaret(TextField& field, Key key, bool shift);

class MainWindow {
public:
    MainWindow(Host& host, FileSystem& fileSystem);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The portable part of window creation: seeds the text fields, starts the
    // caret timer, tells the window manager the theme, lays out and previews.
    void initialize();
    // Before the window goes: stops the caret timer.
    void teardown();

    // ---- input, in client pixels --------------------------------------
    void onMouseDown(int x, int y);
    void onMouseUp(int x, int y);
    void onMouseMove(int x, int y);
    void onMouseLeave() { onMouseMove(LeavePoint, LeavePoint); }
    void onWheel(int delta);
    void onKeyDown(Key key, bool ctrl, bool shift);
    void onChar(wchar_t unit);
    void onTimer(int id);
    // The client area changed size.
    void onResize();
    // Files and folders dropped on the window.
    void onDrop(const std::vector<std::wstring>& paths) { addPaths(paths); }

    // ---- hit testing and geometry --------------------------------------
    WidgetId hitTest(int x, int y) const;
    RectF widgetRect(WidgetId id) const { return layout.widgetRect(id); }
    // Reads the client size from the host and refills `layout`.
    void computeLayout();
    void placeComboDrop();
    int32_t caretFromMouse(WidgetId id, int x);

    // ---- text fields -----------------------------------------------------
    // The field's record, created empty on first use.
    TextField& field(WidgetId id) { return fields[id]; }
    // For readers that may not create records: an empty one when absent.
    const TextField& field(WidgetId id) const;
    void focusField(WidgetId id);
    void commitIfFocused();
    void commitFields();
    void copySelection();
    void cutSelection();
    void pasteClipboard();

    // ---- commands ----------------------------------------------------------
    void onClick(WidgetId id);
    void switchPage(int32_t page);
    void addFile(const std::wstring& path);
    void addFiles();
    void addPaths(const std::vector<std::wstring>& paths);
    void removeSelected();
    void clearList();
    void sortByColumn(int32_t column);
    void refreshPreview();
    // After a text change: the preview now, or before the next frame where
    // the host paces frames (several changes in one frame give one pass).
    void previewAfterEdit();
    // A preview still owed to a text change is computed now.
    void flushPreview() {
        if (previewPending) refreshPreview();
    }
    // The host is about to paint a frame.
    void onFrame() { flushPreview(); }
    void startRename();
    void requestCancel();
    // The window's own close: during a run, only once the run has stopped.
    void requestClose();
    void runTick();
    // The result box; `unsettled` are the items left under a temporary name.
    void showResults(const std::vector<JournalEntry>& unsettled);
    void undo();
    void toggleTheme();

    // ---- state (public: painters and tests read it) ------------------------
    Host& host;
    FileSystem& fs;

    Palette palette;
    int32_t themeMode = 0;

    int32_t activePage = 0;
    WidgetId focusId = WidgetId::None;
    WidgetId hoverId = WidgetId::None;
    bool pressed = false;
    WidgetId pressedId = WidgetId::None;
    int32_t dragAnchor = -1;
    bool mouseDebug = false;
    std::map<WidgetId, TextField> fields;
    bool caseListOpen = false;
    int32_t caseListHover = -1;
    RectF comboDropRect;

    // entries, pathKeys, displayOrder, sortColumn, sortAscending
    FileList list;
    int32_t selectedRow = -1;
    int32_t scrollY = 0;

    RuleSettings uiRules;
    RenameEngine engine;
    UndoHistory undoHistory;

    bool cancelRequested = false;
    bool running = false;
    std::vector<PlanItem> plan;
    // The plan's next item, and so the count of items done.
    int32_t nextStep = 0;
    // The per-user folder where each run keeps its planned moves until they
    // are settled, for recovery after a crash (set by the window's creator).
    // Empty: there is none, and the user is asked before a run goes ahead
    // without that protection.
    std::wstring stateFolder;
    // The journal of the run under way (its lock held while it runs), and
    // the note its moves leave there before reserving a name.
    RunJournalFile journal;
    ReservationNote runNote;
    // The window asked to close during a run: it closes once the run has
    // stopped at an item boundary and settled its journal.
    bool closeAfterRun = false;

    int caretTimer = 0;
    bool caretVisible = true;
    // A text changed and its preview waits for the next frame.
    bool previewPending = false;

    Layout layout;

private:
    // The keys of the focused field (editing, then caret movement); false
    // when the key is neither.
    bool fieldKey(Key key, bool ctrl, bool shift);
    // Select all, the clipboard, Back and Delete.
    bool editKey(TextField& f, Key key, bool ctrl);
    void tabToNextField();
    void moveListSelection(int32_t delta);
    void eraseSelection(TextField& f);
    // False for a widget its switch has turned off: the letter-case options
    // without letter codes, the range fields without the range.
    bool isLive(WidgetId id) const;
    void mouseDebugLine(const char* format, int x, int y, WidgetId id);
};

}  // namespace zv
