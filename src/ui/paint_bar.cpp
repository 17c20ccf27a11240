// The bottom button bar and the progress card of a run.
#include <algorithm>
#include <string>

#include "ui/main_window.h"
#include "ui/paint_texts.h"
#include "ui/paint_widgets.h"
#include "ui/paint_window.h"
#include "ui/texts.h"

namespace zv {

namespace pt = painttext;

void paintButtonBar(const MainWindow& w, Canvas& c) {
    const bool hasFiles = !w.list.entries.empty();
    const bool enabled[5] = {true, hasFiles, hasFiles, hasFiles && !w.running, w.running};
    for (int32_t i = 0; i < 5; ++i) {
        const WidgetId id = toWidgetId(toInt(WidgetId::AddButton) + i);
        drawButton(c, w.palette, w.layout.buttonRects[size_t(i)], uitext::ButtonLabels[i], id == WidgetId::StartButton,
                   w.hoverId == id, w.pressed && w.pressedId == id, enabled[i]);
    }
}

void paintProgressCard(MainWindow& w, Canvas& c) {
    const Palette& p = w.palette;
    int width = 0, height = 0;
    w.host.clientSize(width, height);
    const float W = float(width), H = float(height);
    c.fillRoundRect({0, 0, W, H}, Color{0, 0, 0, 0.35f}, 0);

    const float cx = (W - 400) / 2, cy = (H - 180) / 2;
    w.progressCardRect = {cx, cy, 400, 180};
    c.fillRoundRect(toBox(w.progressCardRect), p.surface, 6);
    c.strokeRoundRect(toBox(w.progressCardRect), p.border, 6, 1);
    c.drawText(pt::ProgressTitle, {cx + 20, cy + 18, cx + 380, cy + 42}, p.text, 15, true, AlignLeading, ParaNear);

    const int32_t total = int32_t(w.plan.size()), done = w.stepsDone;
    const float f = total < 1 ? 0.0f : float(done) / float(total);
    c.fillRoundRect({cx + 20, cy + 64, cx + 380, cy + 78}, p.border, 4);
    if (f > 0.001f) c.fillRoundRect({cx + 22, cy + 66, cx + 22 + std::min(1.0f, f) * 356, cy + 76}, p.accent, 3);
    const std::wstring count =
        pt::ProgressDone + std::to_wstring(done) + pt::ProgressOf + std::to_wstring(total) + pt::ProgressItems;
    c.drawText(count, {cx + 20, cy + 90, cx + 380, cy + 110}, p.textMuted, 12.5f, false, AlignLeading, ParaNear);

    w.cardCancelRect = {cx + 150, cy + 128, 100, 34};
    const WidgetId cancel = WidgetId::CancelButton;
    drawButton(c, p, w.cardCancelRect, uitext::CardCancelLabel, false, w.hoverId == cancel,
               w.pressed && w.pressedId == cancel, true);
}

}  // namespace zv
