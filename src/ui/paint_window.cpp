#include "ui/paint_window.h"

#include <algorithm>
#include <vector>

#include "engine/model.h"
#include "ui/main_window.h"
#include "ui/paint_texts.h"
#include "ui/paint_widgets.h"
#include "ui/texts.h"

namespace zv {

namespace {

namespace pt = painttext;

// Window buttons' own colours, light and dark.
Color windowButtonHover(bool dark) { return rgb(dark ? 0x363C4C : 0xE5E6EA); }
Color windowButtonPressed(bool dark) { return rgb(dark ? 0x434A5C : 0xD0D2D8); }
const Color CloseHover = rgb(0xC42B1C);
const Color ClosePressed = rgb(0xA52317);

enum class Glyph { Line, Box, Restore, Cross };

void paintWindowButton(const MainWindow& w, Canvas& c, WidgetId id, Glyph glyph) {
    const RectF r = w.widgetRect(id);
    const bool hovered = w.view().hover == id;
    const bool pressed = w.view().pressed && w.view().pressedId == id;
    const bool dark = w.palette().dark;
    const bool close = id == WidgetId::CloseButton;
    if (pressed) c.fillRoundRect(toBox(r), close ? ClosePressed : windowButtonPressed(dark), 3);
    else if (hovered) c.fillRoundRect(toBox(r), close ? CloseHover : windowButtonHover(dark), 3);
    const Color ink = close && (hovered || pressed) ? White : w.palette().text;
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    switch (glyph) {
    case Glyph::Line:
        c.drawLine(cx - 5, cy + 4, cx + 5, cy + 4, ink, 1);
        break;
    case Glyph::Box:
        c.drawRect({cx - 5, cy - 4, cx + 5, cy + 4}, ink, 1);
        break;
    case Glyph::Restore:
        c.drawRect({cx - 4, cy - 4, cx + 2, cy + 2}, ink, 1);
        c.drawRect({cx - 2, cy - 2, cx + 4, cy + 4}, ink, 1);
        break;
    case Glyph::Cross:
        c.drawLine(cx - 5, cy - 4, cx + 5, cy + 4, ink, 1);
        c.drawLine(cx - 5, cy + 4, cx + 5, cy - 4, ink, 1);
        break;
    }
}

std::vector<std::wstring> casePolicyItems() {
    return std::vector<std::wstring>(text::CasePolicyNames, text::CasePolicyNames + CasePolicyCount);
}

}  // namespace

std::wstring casePolicyText(int32_t policy) {
    return policy >= 0 && policy < CasePolicyCount ? text::CasePolicyNames[policy] : L"";
}

void paintWindow(const MainWindow& w, Canvas& c, const WindowPictures& pictures) {
    const int width = w.view().width, height = w.view().height;
    const Palette& p = w.palette();
    c.fillRoundRect({0, 0, float(width), float(height)}, p.background, 0);
    c.fillRoundRect(toBox(w.layout().headerRect), p.background, 0);
    c.fillRoundRect({0, 44, float(width), 45}, p.border, 0);
    paintHeader(w, c, pictures);
    paintRulePanel(w, c, pictures);
    paintFileList(w, c);
    paintButtonBar(w, c);
    paintFocusRing(w, c);
    // The open case list lies over the list and the bar; only the card is above it.
    if (w.view().caseListOpen && w.view().page == Page::Whole) {
        const std::vector<std::wstring> items = casePolicyItems();
        const int32_t policy = int32_t(w.rules().casePolicy);
        drawCombo(c, p, w.widgetRect(WidgetId::CaseCombo), casePolicyText(policy), true, items, policy,
                  w.view().caseListHover, &w.view().comboDropRect);
    }
    if (w.view().tokenMenuOpen && w.view().page == Page::Whole) paintTokenMenu(w, c, true);
    paintRuleSetMenu(w, c);
    paintListTip(w, c);
    if (w.busyCard() != BusyCard::None) paintProgressCard(w, c);
}

void paintHeader(const MainWindow& w, Canvas& c, const WindowPictures& pictures) {
    const Palette& p = w.palette();
    const BoxF iconBox{14, 10, 36, 32};
    if (pictures.icon) {
        c.drawBitmap(*pictures.icon, iconBox);
    } else {
        c.fillRoundRect(iconBox, p.accent, 4);
        c.drawText(pt::IconPlaceholder, iconBox, White, 12, true, AlignCenter, ParaCenter);
    }
    c.drawText(uitext::WindowTitle, {44, 0, 244, 44}, p.text, 15, true, AlignLeading, ParaCenter);
    paintRuleSetBar(w, c);

    const WidgetId theme = WidgetId::ThemeButton;
    drawButton(c, p, w.widgetRect(theme), w.view().theme == ThemeMode::Dark ? pt::ThemeToLight : pt::ThemeToDark, false,
               w.view().hover == theme, w.view().pressed && w.view().pressedId == theme, true);

    paintWindowButton(w, c, WidgetId::MinimizeButton, Glyph::Line);
    paintWindowButton(w, c, WidgetId::MaximizeButton, w.view().maximized ? Glyph::Restore : Glyph::Box);
    paintWindowButton(w, c, WidgetId::CloseButton, Glyph::Cross);
}

void paintRulePanel(const MainWindow& w, Canvas& c, const WindowPictures& pictures) {
    const Palette& p = w.palette();
    const RectF& panel = w.layout().rulePanelRect;
    c.fillRoundRect(toBox(panel), p.panel, 0);
    const float divider = panel.x + panel.w - 0.5f;
    c.drawLine(divider, panel.y, divider, panel.y + panel.h, p.border, 1);

    for (int32_t i = 0; i < PageCount; ++i) {
        const WidgetId tab = tabOf(i);
        drawTab(c, p, w.widgetRect(tab), uitext::TabLabels[i], Page(i) == w.view().page, w.view().hover == tab);
    }
    if (w.view().page == Page::About) paintAboutPage(w, c, pictures);
    else paintRulePage(w, c);

    if (w.view().page != Page::About && panel.h >= 478) {
        const float bx = panel.x + 20, by = panel.y + panel.h - 34;
        c.fillRoundRect({bx, by, bx + 300, by + 26}, p.surface, 4);
        c.strokeRoundRect({bx, by, bx + 300, by + 26}, p.border, 4, 1);
        c.drawText(std::wstring(pt::SummaryMark) + ruleSummary(w), {bx + 10, by, bx + 294, by + 26}, p.textMuted,
                   11.5f, false, AlignLeading, ParaCenter);
    }
}

std::wstring ruleSummary(const MainWindow& w) {
    const RuleSettings& r = w.rules();
    switch (w.view().page) {
    case Page::Whole: {
        const std::wstring& t = w.field(WidgetId::TemplateEdit).text;
        if (t.empty()) return pt::NoTemplate;
        return pt::TemplatePrefix + t + pt::TemplateFrom + w.field(WidgetId::StartNum).text + pt::TemplateStep +
               w.field(WidgetId::StepNum).text + pt::TemplateDigitsSep + w.field(WidgetId::DigitsNum).text +
               pt::TemplateDigits;
    }
    case Page::Replace: {
        const std::wstring& f = w.field(WidgetId::FindEdit).text;
        const std::wstring& to = w.field(WidgetId::ReplaceEdit).text;
        if (f.empty() && to.empty()) return pt::NoReplace;
        return f + pt::ReplaceArrow + to + (r.useRegex ? pt::ReplaceRegex : L"");
    }
    case Page::Add:
        return r.insertEnabled ? pt::InsertOn : pt::InsertOff;
    case Page::Delete:
        if (!r.deleteText.empty() && r.rangeEnabled) return pt::DeleteBoth;
        if (!r.deleteText.empty()) return pt::DeleteText;
        if (r.rangeEnabled) return pt::DeleteRange;
        return pt::DeleteNone;
    default:
        return L"";
    }
}

}  // namespace zv
