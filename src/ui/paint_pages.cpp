// The four rule pages and the About page.
#include <string>

#include "engine/model.h"
#include "ui/main_window.h"
#include "ui/paint_texts.h"
#include "ui/paint_widgets.h"
#include "ui/paint_window.h"

namespace zv {

namespace {

namespace pt = painttext;

// Page coordinates are relative to the rule panel's origin.
struct PagePainter {
    const MainWindow& w;
    Canvas& c;
    float px, py;

    PagePainter(const MainWindow& window, Canvas& canvas)
        : w(window), c(canvas), px(window.layout().rulePanelRect.x), py(window.layout().rulePanelRect.y) {}

    void label(const wchar_t* text, float l, float t, float r, float b, float size, Color color,
               TextAlign align = AlignLeading) {
        c.drawText(text, {px + l, py + t, px + r, py + b}, color, size, false, align, ParaCenter);
    }

    void edit(WidgetId id, bool disabled = false) {
        const TextField& f = w.field(id);
        const bool focused = w.view().focus == id;
        drawEditBox(c, w.palette(), w.widgetRect(id), f.text, focused, focused ? f.caret : -1, f.anchor, disabled,
                    w.view().caretVisible);
    }

    bool ringed(WidgetId id) const { return w.view().focusShown && w.view().focus == id; }

    void check(WidgetId id, const wchar_t* text, bool checked) {
        drawCheckbox(c, w.palette(), w.widgetRect(id), text, checked, w.view().hover == id, ringed(id));
    }

    void option(WidgetId id, const wchar_t* text, bool selected) {
        drawOption(c, w.palette(), w.widgetRect(id), text, selected, w.view().hover == id, ringed(id));
    }
};

void paintWholePage(PagePainter& g) {
    const Palette& p = g.w.palette();
    const RuleSettings& r = g.w.rules();
    g.label(pt::NamingRule, 20, 50, 320, 68, 13, p.text);
    g.edit(WidgetId::TemplateEdit);
    g.label(pt::HintStar, 20, 114, 320, 128, 11.5f, p.textMuted);
    g.label(pt::HintHash, 20, 134, 320, 148, 11.5f, p.textMuted);
    g.label(pt::StartAt, 20, 156, 64, 186, 12.5f, p.text);
    g.label(pt::Increment, 20, 194, 64, 224, 12.5f, p.text);
    g.label(pt::DigitCount, 20, 232, 64, 262, 12.5f, p.text);
    g.edit(WidgetId::StartNum);
    g.edit(WidgetId::StepNum);
    g.edit(WidgetId::DigitsNum);
    g.check(WidgetId::PadCheck, pt::PadDigits, r.padDigits);
    g.check(WidgetId::LetterCheck, pt::LetterCodes, r.letterCodes);
    if (r.letterCodes) {
        g.option(WidgetId::LowerRadio, pt::Lowercase, r.lowerLetters);
        g.option(WidgetId::UpperRadio, pt::Uppercase, !r.lowerLetters);
    }
    g.check(WidgetId::ExtensionCheck, pt::IncludeExtension, r.includeExtension);
    g.label(pt::CaseLabel, 20, 374, 100, 400, 12.5f, p.text);
    drawCombo(g.c, p, g.w.widgetRect(WidgetId::CaseCombo), casePolicyText(int32_t(r.casePolicy)), false, {}, 0, -1, nullptr);
    g.check(WidgetId::AutoResolveCheck, pt::AutoResolve, r.conflictPolicy == ConflictPolicy::AutoNumber);
    g.label(pt::HintTokens, 20, 452, 320, 466, 11.5f, p.textMuted);
    paintTokenMenu(g.w, g.c, false);
}

void paintReplacePage(PagePainter& g) {
    const Palette& p = g.w.palette();
    const RuleSettings& r = g.w.rules();
    g.label(pt::FindLabel, 20, 50, 320, 68, 12.5f, p.text);
    g.label(pt::ReplaceLabel, 20, 112, 320, 130, 12.5f, p.text);
    g.edit(WidgetId::FindEdit);
    g.edit(WidgetId::ReplaceEdit);
    g.check(WidgetId::IgnoreCaseCheck, pt::IgnoreCase, r.ignoreCase);
    g.check(WidgetId::FirstOnlyCheck, pt::FirstOnly, r.firstOnly);
    g.check(WidgetId::RegexCheck, pt::UseRegex, r.useRegex);
    // What the last preview made of the pattern, so that a wrong pattern, a
    // runaway one and one that matches nothing do not look alike.
    const std::wstring said = patternNotice(g.w.pattern());
    const Color color = g.w.pattern().state == PatternState::NoMatch ? p.textMuted : p.danger;
    if (!said.empty())
        g.c.drawText(said, {g.px + 20, g.py + 282, g.px + 320, g.py + 320}, color, 11.5f, false, AlignLeading, ParaNear);
}

void paintAddPage(PagePainter& g) {
    const Palette& p = g.w.palette();
    g.label(pt::PrefixLabel, 20, 50, 320, 68, 12.5f, p.text);
    g.label(pt::SuffixLabel, 20, 112, 320, 130, 12.5f, p.text);
    g.edit(WidgetId::PrefixEdit);
    g.edit(WidgetId::SuffixEdit);
    g.check(WidgetId::InsertCheck, pt::InsertCheck, g.w.rules().insertEnabled);
    // The insertion controls stay in full colour whether or not insertion is on.
    g.label(pt::FromCharacter, 20, 222, 90, 250, 12.5f, p.text, AlignTrailing);
    g.edit(WidgetId::InsertPosNum);
    g.label(pt::CharacterOn, 160, 222, 300, 250, 12.5f, p.text);
    g.label(pt::InsertTextLabel, 20, 264, 320, 282, 12.5f, p.text);
    g.edit(WidgetId::InsertTextEdit);
}

void paintDeletePage(PagePainter& g) {
    const Palette& p = g.w.palette();
    const bool range = g.w.rules().rangeEnabled;
    const Color rangeColor = range ? p.text : p.textMuted;
    g.label(pt::DeleteTextLabel, 20, 50, 320, 68, 12.5f, p.text);
    g.edit(WidgetId::DeleteTextEdit);
    g.check(WidgetId::RangeCheck, pt::RangeCheck, range);
    g.label(pt::FromCharacter, 20, 160, 90, 188, 12.5f, rangeColor, AlignTrailing);
    g.edit(WidgetId::RangeStartNum, !range);
    g.label(pt::CharacterOn, 160, 160, 300, 188, 12.5f, rangeColor);
    g.label(pt::DeleteCount, 20, 196, 90, 224, 12.5f, rangeColor, AlignTrailing);
    g.edit(WidgetId::RangeCountNum, !range);
    g.label(pt::Characters, 160, 196, 300, 224, 12.5f, rangeColor);
}

void drawCodePicture(PagePainter& g, const Bitmap* picture, float x, const wchar_t* caption) {
    const Palette& p = g.w.palette();
    const float y = g.py + 420, s = 96;
    if (picture) g.c.drawBitmap(*picture, {x, y, x + s, y + s});
    else g.c.drawText(pt::CodePlaceholder, {x, y, x + s, y + s}, p.textMuted, 12, false, AlignCenter, ParaCenter);
    g.c.drawText(caption, {x, y + s + 4, x + s, y + s + 20}, p.textMuted, 11.5f, false, AlignCenter, ParaCenter);
}

}  // namespace

std::wstring patternNotice(const PatternReport& pattern) {
    switch (pattern.state) {
    case PatternState::Invalid: return pt::PatternInvalid + pattern.reason;
    case PatternState::GaveUp: return pt::PatternGaveUp;
    case PatternState::NoMatch: return pt::PatternNoMatch;
    default: return {};
    }
}

void paintRulePage(const MainWindow& w, Canvas& c) {
    PagePainter g(w, c);
    switch (w.view().page) {
    case Page::Whole: paintWholePage(g); break;
    case Page::Replace: paintReplacePage(g); break;
    case Page::Add: paintAddPage(g); break;
    case Page::Delete: paintDeletePage(g); break;
    default: break;
    }
}

void paintAboutPage(const MainWindow& w, Canvas& c, const WindowPictures& pictures) {
    PagePainter g(w, c);
    const Palette& p = w.palette();
    const float py = g.py, d = g.px + 20;
    auto text = [&](const wchar_t* s, float l, float t, float r, float b, float size, Color color) {
        c.drawText(s, {l, t, r, b}, color, size, false, AlignLeading, ParaCenter);
    };

    const BoxF icon{d, py + 56, d + 44, py + 100};
    if (pictures.icon) {
        c.drawBitmap(*pictures.icon, icon);
    } else {
        c.fillRoundRect(icon, p.accent, 8);
        c.drawText(pt::IconPlaceholder, icon, White, 20, true, AlignCenter, ParaCenter);
    }
    text(pt::AppName, d + 56, py + 58, d + 296, py + 82, 17, p.text);
    text(pt::Version, d + 56, py + 82, d + 296, py + 98, 12, p.textMuted);
    c.drawLine(d, py + 114, d + 300, py + 114, p.border, 1);

    text(pt::FeaturesHeading, d, py + 126, d + 300, py + 142, 12.5f, p.text);
    for (int i = 0; i < 6; ++i) {
        const float top = py + 148 + 22 * float(i);
        text(pt::FeatureNames[i], d, top, d + 90, top + 20, 12, p.text);
        text(pt::FeatureDescriptions[i], d + 92, top, d + 300, top + 20, 12, p.textMuted);
    }

    text(pt::ShortcutsHeading, d, py + 294, d + 300, py + 310, 12.5f, p.text);
    text(pt::Shortcuts1, d, py + 312, d + 300, py + 328, 11.5f, p.textMuted);
    text(pt::Shortcuts2, d, py + 328, d + 300, py + 344, 11.5f, p.textMuted);
    c.drawLine(d + 300, py + 360, d, py + 360, p.border, 1);

    text(pt::SupportHeading, d, py + 398, d + 300, py + 414, 12.5f, p.text);
    // The cards stay white in both themes: the codes need their light margin.
    for (float x : {d + 42, d + 162}) {
        c.fillRoundRect({x, py + 420, x + 96, py + 516}, White, 6);
        c.strokeRoundRect({x, py + 420, x + 96, py + 516}, p.border, 6, 1);
    }
    drawCodePicture(g, pictures.about1.get(), d + 42, pt::CodeCaption1);
    drawCodePicture(g, pictures.about2.get(), d + 162, pt::CodeCaption2);
}

}  // namespace zv
