// The bottom button bar and the progress card of a run.
#include <algorithm>
#include <string>
#include <utility>

#include "ui/main_window.h"
#include "ui/paint_texts.h"
#include "ui/paint_widgets.h"
#include "ui/paint_window.h"
#include "ui/texts.h"

namespace zv {

namespace pt = painttext;

namespace {

// How many files are listed, will change and are marked, between the
// bar's left and right buttons.
void paintCounts(const MainWindow& w, Canvas& c) {
    if (w.files().entries().empty()) return;
    const Palette& p = w.palette();
    const RectF leftButton = w.widgetRect(WidgetId::ClearButton), rightButton = w.widgetRect(WidgetId::StartButton);
    const float left = leftButton.x + leftButton.w + 16, right = rightButton.x - 16;
    if (right - left < 80) return;
    const ListCounts n = w.counts();
    const std::wstring listed = countsText(n), reading = readingText(w);
    // The marks are of the rows shown; while a pass reads, how far it is.
    const std::wstring second = reading.empty() ? markedText(n) : reading;
    const float bottom = leftButton.y + leftButton.h;
    if (second.empty()) {
        c.drawText(listed, {left, leftButton.y, right, bottom}, p.textMuted, 12, false, AlignLeading, ParaCenter);
        return;
    }
    const float middle = leftButton.y + leftButton.h / 2;
    c.drawText(listed, {left, leftButton.y - 2, right, middle}, p.textMuted, 12, false, AlignLeading, ParaCenter);
    c.drawText(second, {left, middle, right, bottom + 2}, reading.empty() ? p.danger : p.textMuted, 12, false,
               AlignLeading, ParaCenter);
}

}  // namespace

std::wstring countsText(const ListCounts& n) {
    return pt::CountListed + std::to_wstring(n.listed) + pt::CountFiles + std::to_wstring(n.willChange) +
           pt::CountWillChange;
}

std::wstring readingText(const MainWindow& w) {
    if (!w.previewReading()) return {};
    return pt::ReadingPrefix + std::to_wstring(std::min(w.previewReadDone(), w.previewReadTotal())) + pt::ReadingOf +
           std::to_wstring(w.previewReadTotal()) + pt::ReadingSuffix;
}

std::wstring markedText(const ListCounts& n) {
    if (n.marked() == 0) return {};
    std::wstring parts;
    const std::pair<const wchar_t*, int32_t> kinds[] = {
        {pt::CountConflicts, n.conflicts}, {pt::CountRefused, n.refused}, {pt::CountUndecided, n.undecided}};
    for (const auto& [word, count] : kinds) {
        if (count == 0) continue;
        if (!parts.empty()) parts += pt::CountSeparator;
        parts += word + std::to_wstring(count);
    }
    return std::to_wstring(n.marked()) + pt::CountMarked + parts;
}

ProgressCardText progressCardText(const MainWindow& w) {
    ProgressCardText t;
    const BusyCard kind = w.busyCard();
    t.title = kind == BusyCard::Walk   ? pt::WalkTitle
              : kind == BusyCard::Plan ? pt::PlanTitle
              : kind == BusyCard::Undo ? pt::UndoTitle
                                       : pt::ProgressTitle;
    if (kind == BusyCard::Walk) {
        // How far a walk is cannot be known: the bar runs round.
        const int64_t found = w.filesFound();
        t.fraction = float(found % 1000) / 1000.0f;
        t.count = pt::WalkFound + std::to_wstring(found) + pt::WalkFiles;
    } else if (kind == BusyCard::Plan) {
        t.count = pt::PlanCount + std::to_wstring(w.files().size()) + pt::ProgressItems;
    } else if (kind == BusyCard::Undo) {
        t.count = pt::PlanCount + std::to_wstring(w.undoCount()) + pt::ProgressItems;
    } else {
        const int32_t total = w.runTotal(), done = w.runDone();
        t.fraction = progressFraction(done, total);
        t.count = pt::ProgressDone + std::to_wstring(done) + pt::ProgressOf + std::to_wstring(total) + pt::ProgressItems;
    }
    return t;
}

void paintButtonBar(const MainWindow& w, Canvas& c) {
    size_t i = 0;
    for (const WidgetRow& s : WidgetTable) {
        if (s.kind != WidgetKind::BarButton) continue;
        const WidgetId id = s.id;
        drawButton(c, w.palette(), w.widgetRect(id), uitext::ButtonLabels[i], id == WidgetId::StartButton,
                   w.view().hover == id, w.view().pressed && w.view().pressedId == id, w.isEnabled(id));
        ++i;
    }
    paintCounts(w, c);
}

void paintProgressCard(const MainWindow& w, Canvas& c) {
    const Palette& p = w.palette();
    const int width = w.view().width, height = w.view().height;
    c.fillRoundRect({0, 0, float(width), float(height)}, Color{0, 0, 0, 0.35f}, 0);

    const ProgressCardLayout& card = w.layout().progressCard;
    c.fillRoundRect(toBox(card.card), p.surface, 6);
    c.strokeRoundRect(toBox(card.card), p.border, 6, 1);
    const BusyCard kind = w.busyCard();
    const ProgressCardText text = progressCardText(w);
    c.drawText(text.title, toBox(card.title), p.text, 15, true, AlignLeading, ParaNear);
    const float f = text.fraction;
    c.fillRoundRect(toBox(card.track), p.border, 4);
    if (f > 0.001f) {
        RectF fill = card.fill;
        fill.w *= std::min(1.0f, f);
        c.fillRoundRect(toBox(fill), p.accent, 3);
    }
    c.drawText(text.count, toBox(card.count), p.textMuted, 12.5f, false, AlignLeading, ParaNear);

    const WidgetId cancel = WidgetId::CancelButton;
    // An undo, once begun, goes to its end.
    drawButton(c, p, card.cancel, uitext::CardCancelLabel, false, w.view().hover == cancel,
               w.view().pressed && w.view().pressedId == cancel, kind != BusyCard::Undo);
}

}  // namespace zv
