#include "ui/main_window.h"

namespace zv {

RuleSettings windowRuleDefaults() {
    RuleSettings r;
    // The window starts with zero-padding off, conflicting entries skipped,
    // and letter codes (once switched on) in lower case.
    r.padDigits = false;
    r.conflictPolicy = ConflictPolicy::Skip;
    r.lowerLetters = true;
    return r;
}

MainWindow::MainWindow(Host& h, FileSystem& fileSystem)
    : hostRef(h), fs(fileSystem), engine(fileSystem), previewWorker(h.threadsWork()), taskWorker(h.threadsWork()) {
    ruleEditor.rules = windowRuleDefaults();
    viewState.palette = makePalette(viewState.theme);
}

MainWindow::~MainWindow() {
    // A run stops at its next item boundary and settles its journal; walks
    // and previews just stop. Then nothing posted from them reaches us.
    if (runState.run) runState.run->cancel();
    previewWorker.shutdown();
    taskWorker.shutdown();
    *alive = false;
}

const TextField& MainWindow::field(WidgetId id) const {
    static const TextField empty;
    auto it = ruleEditor.fields.find(id);
    return it == ruleEditor.fields.end() ? empty : it->second;
}

void MainWindow::initialize() {
    showRulesInFields();
    hostRef.setDarkMode(viewState.theme == ThemeMode::Dark);
    caretTimer = hostRef.setTimer(CaretTimer, CaretTimerPeriodMs) ? CaretTimer : 0;
    computeLayout();
    refreshPreview();
}

void MainWindow::showRulesInFields() {
    const RuleSettings& r = ruleEditor.rules;
    const std::pair<WidgetId, std::wstring> shown[] = {
        {WidgetId::TemplateEdit, r.nameTemplate},
        {WidgetId::StartNum, std::to_wstring(r.startNumber)},
        {WidgetId::StepNum, std::to_wstring(r.step)},
        {WidgetId::DigitsNum, std::to_wstring(r.digits)},
        {WidgetId::FindEdit, r.findText},
        {WidgetId::ReplaceEdit, r.replaceText},
        {WidgetId::PrefixEdit, r.prefix},
        {WidgetId::SuffixEdit, r.suffix},
        {WidgetId::InsertPosNum, std::to_wstring(r.insertPosition)},
        {WidgetId::InsertTextEdit, r.insertText},
        {WidgetId::DeleteTextEdit, r.deleteText},
        {WidgetId::RangeStartNum, std::to_wstring(r.rangeStart)},
        {WidgetId::RangeCountNum, std::to_wstring(r.rangeCount)},
    };
    for (const auto& [id, text] : shown) {
        const int32_t end = int32_t(text.size());
        ruleEditor.fields[id] = TextField{text, end, end};
    }
}

void MainWindow::loadRules(const RuleSettings& rules) {
    if (runState.running) return;
    ruleEditor.rules = rules;
    ruleEditor.history.clear();
    showRulesInFields();
    viewState.caseListOpen = false;
    placeComboDrop();
    refreshPreview();
}

void MainWindow::setTheme(ThemeMode mode) {
    viewState.theme = mode;
    viewState.palette = makePalette(mode);
    hostRef.setDarkMode(mode == ThemeMode::Dark);
    hostRef.invalidate();
}

void MainWindow::toggleTheme() { setTheme(viewState.theme == ThemeMode::Light ? ThemeMode::Dark : ThemeMode::Light); }

void MainWindow::setNameOrder(NameOrder order) {
    list.setNameOrder(order);
    refreshPreview();
}

void MainWindow::teardown() {
    keepSettings();
    if (caretTimer != 0) hostRef.killTimer(caretTimer);
    caretTimer = 0;
}

void MainWindow::onTimer(int id) {
    if (id == RunTimer) {
        runTick();
    } else if (id == WorkTimer) {
        watchWork();
    } else if (id == IntakeTimer) {
        takeInPart();
    } else if (id == TooltipTimer) {
        hostRef.killTimer(TooltipTimer);
        if (viewState.tip.row >= 0 && !viewState.tip.shown) {
            viewState.tip.shown = true;
            hostRef.invalidate();
        }
    } else if (id == CaretTimer && isTextField(viewState.focus)) {
        // The caret of the focused field blinks; typing shows it again at once.
        viewState.caretVisible = !viewState.caretVisible;
        hostRef.invalidate();
    }
}

void MainWindow::onResize(int width, int height) {
    viewState.width = width;
    viewState.height = height;
    computeLayout();
    hostRef.invalidate();
}

void MainWindow::onMaximizedChanged(bool maximized) {
    viewState.maximized = maximized;
    hostRef.invalidate();
}

void MainWindow::computeLayout() {
    zv::computeLayout(viewState.layout, float(viewState.width), float(viewState.height));
    placeComboDrop();
}

void MainWindow::placeComboDrop() {
    if (!viewState.caseListOpen) {
        viewState.comboDropRect = RectF{};
        return;
    }
    viewState.comboDropRect = comboDropPlacement(viewState.layout, viewState.comboDropRect);
}

}  // namespace zv
