// The one object that owns the application's state: the file list, the rule
// editor, the engine, the run, the undo history and the view. Its state is
// private and grouped into named parts; the platform pushes input, size and
// window state in as plain calls and is reached only through Host; painters
// and tests read the parts through const views.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/folder_index.h"
#include "engine/journal.h"
#include "engine/run.h"
#include "engine/model.h"
#include "engine/store.h"
#include "engine/undo.h"
#include "list/file_list.h"
#include "ui/canvas.h"
#include "ui/host.h"
#include "ui/keys.h"
#include "ui/layout.h"
#include "ui/paint_widgets.h"
#include "ui/theme.h"
#include "ui/widget_id.h"
#include "ui/worker.h"

namespace zv {

class FileSystem;

inline constexpr int32_t StepsPerTick = 10;
inline constexpr int RunTimerPeriodMs = 15;
inline constexpr int CaretTimerPeriodMs = 530;
inline constexpr int WorkTimerPeriodMs = 100;
// Files a walk adds to the list between two looks at the window's input.
inline constexpr size_t IntakePart = 20000;
// Long work shows its progress once it has taken this long.
inline constexpr std::chrono::milliseconds ShowProgressAfter{300};

// Mouse geometry of the case list and the file list.
inline constexpr float CaseListRowHeight = 22;
inline constexpr float CaseListRowOrigin = 2;
inline constexpr int32_t WheelNotch = 120;
// A notch of the wheel scrolls three rows; finer deltas (touchpads, smooth
// wheels) scroll their share of that.
inline constexpr int32_t WheelRows = 3;
inline constexpr int32_t WheelStep = WheelRows * int32_t(ListRowHeight);
// How long the pointer rests on a cut-off name before its whole text shows.
inline constexpr int TipDelayMs = 500;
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
// Up, Down, Home and End on the row an open list points at (-1: none yet),
// among rows 0..last. False, and `hover` untouched, for any other key.
bool moveHover(int32_t& hover, Key key, int32_t last);
// The rule a check box switches on and off by itself; null for the rest.
bool RuleSettings::*toggledFlag(WidgetId id);

// The rule pages' text fields and the rules they commit to. Fields become
// rules in one place (commitFields); rules become fields in one place
// (loadRules).
struct RuleEditor {
    std::map<WidgetId, TextField> fields;
    RuleSettings rules;
    // Each field's own undo and redo: the states before its edits, newest
    // last. A run of typed characters (or of erasures) is one step; it ends
    // where the caret moves or the focus leaves.
    enum class EditRun { None, Typing, Erasing };
    struct FieldHistory {
        std::vector<TextField> undo, redo;
        EditRun growing = EditRun::None;
    };
    std::map<WidgetId, FieldHistory> history;
};
// The steps of typing each field keeps.
inline constexpr size_t FieldUndoSteps = 100;
// An undo of more files than this asks first.
inline constexpr size_t UndoAsksAbove = 20;

// The rules a window starts with when it has none to restore.
RuleSettings windowRuleDefaults();

// The page the tabs show, in tab order.
enum class Page : int32_t { Whole = 0, Replace = 1, Add = 2, Delete = 3, About = AboutPage };

// A name the list cuts at its column's edge, shown whole near the pointer
// once the pointer has rested on it.
struct ListTip {
    int32_t row = -1;     // display row, -1 for none
    int32_t column = -1;  // 0..2
    bool shown = false;
    std::wstring text;
    float x = 0, y = 0;   // where the pointer rested
};

// How many files the list holds, how many the run would rename, and how many
// it would leave out, by reason.
struct ListCounts {
    int32_t listed = 0;
    int32_t willChange = 0;
    int32_t conflicts = 0;  // the name is taken, in the folder or by another row
    int32_t refused = 0;    // no file may have the name
    int32_t undecided = 0;  // the preview could not work it out
    int32_t marked() const { return conflicts + refused + undecided; }
};

// What the window shows and where the user is in it.
struct ViewState {
    Page page = Page::Whole;
    // The control the keys go to: a text field, another tab stop, or none
    // (then the list's keys act on the list).
    WidgetId focus = WidgetId::None;
    // The focus was last moved by the keyboard: its ring is drawn.
    bool focusShown = false;
    WidgetId hover = WidgetId::None;
    bool pressed = false;
    WidgetId pressedId = WidgetId::None;
    // The caret position a mouse drag in a field started from.
    int32_t dragAnchor = -1;
    bool caseListOpen = false;
    int32_t caseListHover = -1;
    RectF comboDropRect;
    // The template page's menu of tokens (ui/token_menu.cpp).
    bool tokenMenuOpen = false;
    int32_t tokenMenuHover = -1;
    int32_t selectedRow = -1;
    int32_t scrollY = 0;
    // Wheel units not yet turned into whole pixels.
    int32_t wheelRest = 0;
    // Dragging the list's scroll thumb: where in the thumb it was taken
    // (-1: not dragging); or one of the column dividers (-1: none).
    float thumbGrab = -1;
    int32_t dividerDrag = -1;
    ListTip tip;
    PointerShape pointer = PointerShape::Arrow;
    bool caretVisible = true;
    ThemeMode theme = ThemeMode::Light;
    Palette palette;
    // The client area and whether the window is maximised, as the platform
    // last told them.
    int width = 0;
    int height = 0;
    bool maximized = false;
    Layout layout;
};

// What a run on the worker has done that the window has not shown yet.
struct RunFeed {
    std::mutex lock;
    std::vector<StepOutcome> outcomes;
    int32_t done = 0;
    bool ended = false;  // the run is over and its journal settled
};

// The run under way and what the window does around it.
struct RunState {
    // The run under way, or the last one until the next starts (its result
    // box reads it).
    std::unique_ptr<RenameRun> run;
    bool running = false;
    // The plan of a run the user started is being made.
    bool planning = false;
    std::chrono::steady_clock::time_point planningSince;
    // The newest batch is being moved back on the worker.
    bool undoing = false;
    std::chrono::steady_clock::time_point undoingSince;
    int32_t undoCount = 0;
    // Start was asked for while the preview was not current: the run starts
    // once it is.
    bool startWhenCurrent = false;
    // The run's progress as the window shows it, and what the worker sends.
    int32_t shownDone = 0;
    int32_t total = 0;
    std::shared_ptr<RunFeed> feed;
    // The window asked to close during a run: it closes once the run has
    // stopped at an item boundary and settled its journal.
    bool closeAfterRun = false;
    // Why the last run left these entries as they were (entry → the reason,
    // as the result column shows it), until the list loses an entry, an
    // undo moves files back or the next run starts.
    std::unordered_map<int32_t, std::wstring> notes;
    // The per-user folder where each run keeps its planned moves until they
    // are settled, for recovery after a crash (set by the window's creator).
    // Empty: there is none, and the user is asked before a run goes ahead
    // without that protection.
    std::wstring stateFolder;
};

// Long work under way off the window's thread: folder walks and preview passes.
struct WorkState {
    // Preview passes are numbered; only the newest asked for is shown.
    uint64_t previewAsked = 0;
    uint64_t previewShown = 0;
    std::chrono::steady_clock::time_point previewSince;
    // What the shown pass made of the regular expression, and whether it
    // was cut short (rows left Undecided).
    PatternReport pattern;
    bool previewCutShort = false;
    // How far the newest pass has come where it reads the files (their
    // metadata or times), of how many; empty where it reads none. Esc may
    // stop such a pass: its unread rows are then left undecided.
    std::shared_ptr<std::atomic<int64_t>> previewReached;
    std::shared_ptr<std::atomic<bool>> previewStopReading;
    int64_t previewTotal = 0;
    // Drops and hand-overs taken in one after another: how many are still
    // walking or waiting, and the files found so far by the one walking.
    int32_t walks = 0;
    std::chrono::steady_clock::time_point walkSince;
    std::shared_ptr<std::atomic<int64_t>> found;
    // Raised when walks are stopped: results of older walks are dropped.
    uint64_t walkEpoch = 0;
    // A walk's files going into the list a part at a time (a large one would
    // hold the window for seconds in one go), and the list's length before
    // them, to go back to when the walk is stopped meanwhile.
    std::vector<std::wstring> intake;
    size_t intakeDone = 0;
    size_t sizeBeforeIntake = 0;
    bool intakeUnderWay = false;
    int32_t intakeWalks = 0;  // the walks whose files these are
    // What the walks since the last notice could not take in.
    IntakeReport intakeReport;
    uint64_t planEpoch = 0;
    // The folders the previews have read, kept from pass to pass until a
    // run, an undo or F5 may have changed the disk.
    std::shared_ptr<FolderIndex> folders;
};

// What the rule-set menu can do, one row each.
enum class RuleSetAction : int32_t { Load, Save, Rename, Delete, Export, Import, Defaults, RestoreOption };
struct RuleSetMenuItem {
    RuleSetAction action = RuleSetAction::Load;
    std::wstring label;
    std::wstring name;  // of Load: the set
    bool enabled = true;
    bool checked = false;  // of RestoreOption
};

// What is kept between runs: the files (null until the window's creator
// opens them), the set last loaded or saved, and the menu.
struct RememberedWork {
    std::unique_ptr<Store> store;
    std::wstring chosen;
    bool menuOpen = false;
    int32_t menuHover = -1;
};

// What the progress card shows, if anything.
enum class BusyCard { None, Walk, Plan, Run, Undo };

class MainWindow {
public:
    MainWindow(Host& host, FileSystem& fileSystem);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The portable part of window creation: seeds the text fields, starts the
    // caret timer, tells the window manager the theme, lays out and previews.
    void initialize();
    // Where the template's tokens read the files' facts (before initialize;
    // without it no file gives any). What is read is kept for the window's
    // life and read again only for a file that changed.
    void useFacts(FactsSource& source) {
        factsCache = std::make_unique<FactsCache>(source);
        engine.useFacts(factsCache.get());
    }
    // Before the window goes: stops the caret timer.
    void teardown();

    // ---- what the window's creator sets --------------------------------------
    void setStateFolder(std::wstring folder) { runState.stateFolder = std::move(folder); }
    void setTheme(ThemeMode mode);
    void setMouseDebug(bool on) { mouseDebug = on; }
    // The order of the name column (the platform's own where it has one).
    void setNameOrder(NameOrder order);

    // ---- what is kept between runs (rule_sets.cpp) --------------------------
    // Reads the rule sets, the settings and the undo history kept in these
    // folders (either may be empty): the last rules come back when the
    // option is on, the undo history is offered again, and what could not
    // be read is said once.
    void openStore(std::wstring configFolder, std::wstring stateFolder);
    void runRuleSetAction(const RuleSetMenuItem& item);
    // The saved rule set of that name into every rule field, then a preview.
    bool loadRuleSet(const std::wstring& name);
    // The current rules kept under the name field's text.
    void saveRuleSet();
    void restoreDefaultRules();
    // The menu's rows as they stand now.
    std::vector<RuleSetMenuItem> ruleSetMenu() const;
    const RememberedWork& remembered() const { return rememberedWork; }

    // ---- input, in client pixels --------------------------------------
    void onMouseDown(int x, int y);
    void onMouseUp(int x, int y);
    void onMouseMove(int x, int y);
    void onMouseLeave() { onMouseMove(LeavePoint, LeavePoint); }
    void onWheel(int delta);
    void onKeyDown(Key key, bool ctrl, bool shift);
    void onChar(wchar_t unit);
    void onTimer(int id);
    // The client area is now this size.
    void onResize(int width, int height);
    // The window was maximised or restored.
    void onMaximizedChanged(bool maximized);
    // Files and folders dropped on the window.
    void onDrop(const std::vector<std::wstring>& paths) { addPaths(paths); }

    // ---- hit testing and geometry --------------------------------------
    WidgetId hitTest(int x, int y) const;
    RectF widgetRect(WidgetId id) const { return viewState.layout.widgetRect(id); }
    int32_t caretFromMouse(WidgetId id, int x);

    // ---- text fields -----------------------------------------------------
    // The field's record; an empty one when absent.
    const TextField& field(WidgetId id) const;
    void focusField(WidgetId id);
    // Focuses the field and puts it in this state, as typing and selecting
    // with the mouse would.
    void setField(WidgetId id, const TextField& state);
    void commitIfFocused();
    void copySelection();
    void cutSelection();
    void pasteClipboard();

    // ---- commands ----------------------------------------------------------
    void onClick(WidgetId id);
    void switchPage(Page page);
    void addFile(const std::wstring& path);
    void addFiles();
    void addPaths(const std::vector<std::wstring>& paths);
    // The row of the list view, or -1 for none (clamped to the list).
    void selectRow(int32_t row);
    void removeSelected();
    void clearList();
    void sortByColumn(int32_t column);
    // Every rule field and the rules replaced by these, then a preview.
    void loadRules(const RuleSettings& rules);
    void refreshPreview();
    // Esc while a pass reads the files: it stops there (see WorkState).
    void stopPreviewReading();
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
    // Stops what the progress card shows: a run at its next item boundary,
    // a walk or a plan at once (the list stays as it was).
    void requestCancel();
    // The window's own close: during a run, only once the run has stopped.
    void requestClose();
    void runTick();
    void undo();
    // Ctrl+Z away from the fields: the last run back, after asking when it
    // moves more than a handful of files.
    void askToUndo();
    // The focused field's typing: one step back (or forward again).
    void undoFieldEdit(bool redo);
    // Alt and a letter: the bar's buttons by the letters in their labels.
    void onAccessKey(Key letter);
    void toggleTheme();

    // ---- keyboard focus ------------------------------------------------------
    // The focus on this control (None: nowhere), with the page that shows it.
    void setFocus(WidgetId id);
    // False for a bar button that would do nothing now; the painters grey it.
    bool isEnabled(WidgetId id) const;
    // False for a widget its switch has turned off: the letter-case options
    // without letter codes, the range fields without the range.
    bool isLive(WidgetId id) const;

    // ---- read-only views (painters, the platform, tests) -------------------
    const ViewState& view() const { return viewState; }
    const Palette& palette() const { return viewState.palette; }
    const Layout& layout() const { return viewState.layout; }
    const RuleEditor& editor() const { return ruleEditor; }
    const RuleSettings& rules() const { return ruleEditor.rules; }
    const FileList& files() const { return list; }
    // The new name and conflict mark of each entry, in list order.
    const std::vector<PreviewRow>& preview() const { return previewRows; }
    const UndoHistory& history() const { return undoHistory; }
    bool running() const { return runState.running; }
    // The run under way, or the last one; null before the first.
    const RenameRun* lastRun() const { return runState.run.get(); }
    bool previewOwed() const { return previewPending; }
    // The list's figures for the status line, for the preview shown.
    ListCounts counts() const;
    // The text of a cell as the list paints it: 0 the name, 1 the new name,
    // 2 the result or the reason a row is marked.
    std::wstring cellText(int32_t row, int32_t column) const;
    // The shown preview is of the rules and the list as they are now.
    bool previewCurrent() const {
        return !previewPending && workState.previewShown == workState.previewAsked && workState.walks == 0;
    }
    // A preview pass has been under way long enough to say so.
    bool previewBusy() const;
    // Such a pass reads the files: how many it has come to, of how many.
    bool previewReading() const { return previewBusy() && workState.previewReached != nullptr; }
    int64_t previewReadDone() const { return workState.previewReached ? workState.previewReached->load() : 0; }
    int64_t previewReadTotal() const { return workState.previewTotal; }
    const PatternReport& pattern() const { return workState.pattern; }
    bool previewCutShort() const { return workState.previewCutShort; }
    // The progress card, and what it counts: items done of all, or files found.
    BusyCard busyCard() const;
    int64_t filesFound() const { return workState.found ? workState.found->load() : 0; }
    int32_t runDone() const { return runState.shownDone; }
    int32_t runTotal() const { return runState.total; }
    bool planning() const { return runState.planning; }
    bool undoing() const { return runState.undoing; }
    // What the result column says of an entry: why the last run failed or
    // skipped it, else why its new name cannot be had as it stands, else
    // the name the last run gave it (empty: nothing to say). `marked` says
    // whether the text is a reason.
    std::wstring resultText(int32_t entry, bool& marked) const;
    int32_t undoCount() const { return runState.undoCount; }
    bool walking() const { return workState.walks > 0; }
    bool waitingToStart() const { return runState.startWhenCurrent; }
    Host& host() const { return hostRef; }
    FileSystem& fileSystem() const { return fs; }

private:
    // The rules shown in the rule fields, each caret at its end.
    void showRulesInFields();
    // The field's record, created empty on first use.
    TextField& fieldRecord(WidgetId id) { return ruleEditor.fields[id]; }
    // Reads the rule fields into the rules.
    void commitFields();
    // Refills the layout for the client size.
    void computeLayout();
    void placeComboDrop();
    // The menu of tokens: a press it takes (opening, choosing, closing)
    // returns true; a move over its open list marks the row under it.
    bool tokenMenuPress(WidgetId id, int y);
    void tokenMenuMove(int y);
    // Puts the token of the menu's `item` into the template at its caret.
    void insertToken(int32_t item);
    // The result box; `unsettled` are the items left under a temporary name.
    void showResults(const std::vector<JournalEntry>& unsettled);
    // The keys of the focused field (editing, then caret movement); false
    // when the key is neither.
    bool fieldKey(Key key, bool ctrl, bool shift);
    // Select all, the clipboard, Back and Delete.
    bool editKey(TextField& f, Key key, bool ctrl);
    // Tab and Shift+Tab: the next or previous stop of tabStops, round.
    void moveFocus(bool backwards);
    // Every control Tab reaches now, in order: the page tabs, the shown
    // page's live controls top to bottom, the list's column headers and
    // body, the bar's enabled buttons, the theme button.
    std::vector<WidgetId> tabStops() const;
    bool isTabStop(WidgetId id) const;
    // The keys of a focused control that is not a text field; false when
    // the key is not one of them.
    bool controlKey(Key key, bool ctrl);
    bool comboKey(Key key);
    bool tokenMenuKey(Key key);
    // Up, Down, PageUp, PageDown, Home, End on the list.
    bool listKey(Key key);
    void moveListSelection(int32_t delta);
    void selectAndShowRow(int32_t row);
    int32_t listRows() const { return int32_t(list.displayOrder().size()); }
    // Rows that fit whole in the list's body (at least 1).
    int32_t listPageRows() const;
    void scrollListTo(int32_t y);
    // The list's mouse: the scroll bar, the column dividers, the tip; true
    // when the event was theirs.
    bool listMouseDown(WidgetId id, int x, int y);
    bool listMouseMove(int x, int y);
    bool listMouseUp();
    // The column divider within reach of the point, or -1.
    int32_t dividerAt(int x, int y) const;
    // The pointer moved (not dragging): its look over the dividers, and
    // the tip over the cell under it.
    void listHover(int x, int y);
    void hideTip();
    void eraseSelection(TextField& f);
    // Keeps the focused field's state before an edit, for its undo; typing
    // and erasing go on growing one step.
    void rememberEdit(const TextField& before, RuleEditor::EditRun run);
    // The focused field's current run of typing ends (the caret moved).
    void endEditRun();
    // How many rows the run would skip or fail as the preview stands, and
    // the question that says so (empty: none).
    std::wstring skippedRowsQuestion() const;
    void mouseDebugLine(const char* format, int x, int y, WidgetId id);

    // Runs `task` on the window's thread, unless the window is gone by then.
    void post(std::function<void()> task);
    void previewArrived(uint64_t generation, PreviewPass pass);
    void walkArrived(uint64_t epoch, bool whole, std::vector<std::wstring> files, IntakeReport report);
    // Takes the next part of the walk's files into the list.
    void takeInPart();
    void planArrived(uint64_t epoch, std::vector<PlanItem> plan);
    // Stops every walk and drops the ones waiting; the list stays as it is.
    void stopWalks();
    // The disk may have changed: the previews read the folders anew.
    void forgetFolders() { workState.folders.reset(); }
    // Keeps the work timer going while work shows progress.
    void watchWork();
    // Applies what the run's worker has done so far; true once it has ended.
    bool drainRun();
    void endRun();
    void undoArrived(const std::vector<UndoPair>& pairs, const std::vector<JournalEntry>& unsettled,
                     const std::vector<UndoFailure>& failed);
    // The rule-set menu: a press it takes returns true; keys while focused.
    bool ruleSetMenuPress(WidgetId id, int y);
    void ruleSetMenuMove(int y);
    bool ruleSetMenuKey(Key key);
    void closeRuleSetMenu();
    // What the store could not read or write, in one box.
    void tellStoreProblems();
    // The undo history as it now is, on the disk.
    void keepUndoHistory();
    // The rules and the option, when the window goes.
    void keepSettings();

    Host& hostRef;
    FileSystem& fs;

    RuleEditor ruleEditor;
    ViewState viewState;
    RunState runState;
    // entries, keys and the display order
    FileList list;
    // Kept apart from the list: the list owns what is true of the files,
    // the preview only what the rules would make of them.
    std::vector<PreviewRow> previewRows;
    // Read by the preview passes on their worker (it locks itself).
    std::unique_ptr<FactsCache> factsCache;
    RenameEngine engine;
    UndoHistory undoHistory;
    RememberedWork rememberedWork;

    bool mouseDebug = false;
    // counts() of the preview pass last counted, for a list of that length.
    mutable ListCounts countsMemo;
    mutable uint64_t countsPass = ~uint64_t(0);
    mutable size_t countsSize = 0;
    int caretTimer = 0;
    bool workTimer = false;
    bool intakeTimer = false;
    // A text changed and its preview waits for the next frame.
    bool previewPending = false;
    WorkState workState;

    // Last, so they stop (and their threads end) before anything above goes.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    Worker previewWorker;  // preview passes: the newest stops the others
    Worker taskWorker;     // walks, plans and runs, in the order asked
};

}  // namespace zv
