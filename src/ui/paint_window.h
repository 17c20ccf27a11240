// Painting one whole frame of the window from its state, back to front:
// header, rule panel (tabs, page, summary), file list, button bar, the open
// case list and, during a run, the progress card.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/canvas.h"

namespace zv {

class MainWindow;
struct ListCounts;
struct PatternReport;

// The three pictures made at start-up on the window's canvas; any may be
// missing, and then its placeholder is drawn.
struct WindowPictures {
    std::unique_ptr<Bitmap> icon;    // 48 × 48
    std::unique_ptr<Bitmap> about1;  // code picture "软件定制"
    std::unique_ptr<Bitmap> about2;  // code picture "微信收款"
};

// The whole frame, from the window's state.
void paintWindow(const MainWindow& w, Canvas& c, const WindowPictures& pictures);

void paintHeader(const MainWindow& w, Canvas& c, const WindowPictures& pictures);
void paintRulePanel(const MainWindow& w, Canvas& c, const WindowPictures& pictures);
// The template page's menu of tokens: its button, and its list when `open`.
void paintTokenMenu(const MainWindow& w, Canvas& c, bool open);
// The rule sets' name field and menu button in the header, and the open menu.
void paintRuleSetBar(const MainWindow& w, Canvas& c);
void paintRuleSetMenu(const MainWindow& w, Canvas& c);
RectF ruleSetMenuDrop(const MainWindow& w);
// Pages 0..3; page 4 is paintAboutPage.
void paintRulePage(const MainWindow& w, Canvas& c);
void paintAboutPage(const MainWindow& w, Canvas& c, const WindowPictures& pictures);
void paintFileList(const MainWindow& w, Canvas& c);
void paintButtonBar(const MainWindow& w, Canvas& c);
void paintProgressCard(const MainWindow& w, Canvas& c);
// The keyboard focus ring, for the controls that do not draw their own.
void paintFocusRing(const MainWindow& w, Canvas& c);
// A cut-off name of the list, whole, by the pointer resting on it.
void paintListTip(const MainWindow& w, Canvas& c);

// The case combo box's text for a case policy (empty for an unknown one).
std::wstring casePolicyText(int32_t policy);

// A sortable column's title as its header shows it (k: 0..2), with the sort
// arrow and what the preview is doing.
std::wstring columnTitle(const MainWindow& w, int32_t k);
// What the progress card says: its title, its count line, how far its bar is.
struct ProgressCardText {
    std::wstring title, count;
    float fraction = 0;
};
ProgressCardText progressCardText(const MainWindow& w);
// The bar's figures: how many files are listed and will change; how many
// are marked and why (empty when none is).
std::wstring countsText(const ListCounts& counts);
std::wstring markedText(const ListCounts& counts);
// How far a preview that reads the files has come; empty when none does.
std::wstring readingText(const MainWindow& w);
// What the last preview made of the find field's pattern (empty: nothing to say).
std::wstring patternNotice(const PatternReport& pattern);

// The one-line summary of the active page's rules (without the gear sign).
std::wstring ruleSummary(const MainWindow& w);

}  // namespace zv
