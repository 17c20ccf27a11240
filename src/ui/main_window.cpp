#include "ui/main_window.h"

namespace zv {

namespace {

RuleSettings windowRuleDefaults() {
    RuleSettings r;
    // The window starts with zero-padding off, conflicting entries skipped,
    // and letter codes (once switched on) in lower case.
    r.padDigits = false;
    r.conflictPolicy = ConflictPolicy::Skip;
    r.lowerLetters = true;
    return r;
}

}  // namespace

MainWindow::MainWindow(Host& h, FileSystem& fileSystem)
    : host(h),
      fs(fileSystem),
      palette(makePalette(0)),
      uiRules(windowRuleDefaults()),
      engine(fileSystem) {}

MainWindow::~MainWindow() = default;

const TextField& MainWindow::field(WidgetId id) const {
    static const TextField empty;
    auto it = fields.find(id);
    return it == fields.end() ? empty : it->second;
}

void MainWindow::initialize() {
    // The numeric fields show the numbers the rules start with.
    struct Seed {
        WidgetId id;
        const wchar_t* text;
        int32_t caret;
    };
    static const Seed seeds[] = {
        {WidgetId::StartNum, L"1", 1},       {WidgetId::StepNum, L"1", 1},
        {WidgetId::DigitsNum, L"3", 1},      {WidgetId::InsertPosNum, L"1", 1},
        {WidgetId::RangeStartNum, L"1", 1},  {WidgetId::RangeCountNum, L"1", 1},
        {WidgetId::DeleteTextEdit, L"", 0},  {WidgetId::TemplateEdit, L"", 0},
        {WidgetId::FindEdit, L"", 0},        {WidgetId::ReplaceEdit, L"", 0},
        {WidgetId::PrefixEdit, L"", 0},      {WidgetId::SuffixEdit, L"", 0},
        {WidgetId::InsertTextEdit, L"", 0},
    };
    for (const auto& s : seeds) fields[s.id] = TextField{s.text, s.caret, s.caret};

    host.setDarkMode(themeMode == 1);
    caretTimer = host.setTimer(CaretTimer, CaretTimerPeriodMs) ? CaretTimer : 0;
    computeLayout();
    refreshPreview();
}

void MainWindow::teardown() {
    if (caretTimer != 0) host.killTimer(caretTimer);
    caretTimer = 0;
}

void MainWindow::onTimer(int id) {
    if (id == RunTimer) {
        runTick();
    } else if (id == CaretTimer && focusId != WidgetId::None) {
        // The caret of the focused field blinks; typing shows it again at once.
        caretVisible = !caretVisible;
        host.invalidate();
    }
}

void MainWindow::onResize() {
    computeLayout();
    host.invalidate();
}

void MainWindow::computeLayout() {
    int w = 0, h = 0;
    host.clientSize(w, h);
    zv::computeLayout(layout, float(w), float(h));
    placeComboDrop();
}

void MainWindow::placeComboDrop() {
    if (!caseListOpen) {
        comboDropRect = RectF{};
        return;
    }
    comboDropRect = comboDropPlacement(layout, comboDropRect);
}

void MainWindow::toggleTheme() {
    themeMode = themeMode == 0 ? 1 : 0;
    palette = makePalette(themeMode);
    host.setDarkMode(themeMode == 1);
    host.invalidate();
}

}  // namespace zv
