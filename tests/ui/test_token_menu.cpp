// The template page's menu of tokens: it opens above its button, a press on
// a row puts that token into the template at the caret (over a selection),
// and any other press closes it.
#include <gtest/gtest.h>

#include "fakes.h"
#include "ui/token_menu.h"

namespace zv {
namespace {

using test::WindowFixture;

TEST(TokenMenu, ARowPutsItsTokenAtTheCaret) {
    WindowFixture t;
    MainWindow& w = t.win;
    TextField start;
    start.text = L"IMG__*";
    start.caret = 4;
    w.setField(WidgetId::TemplateEdit, start);

    const RectF button = t.rect(WidgetId::TokenMenu);
    w.onMouseDown(t.cx(button), t.cy(button));
    w.onMouseUp(t.cx(button), t.cy(button));
    ASSERT_TRUE(w.view().tokenMenuOpen);
    const RectF drop = tokenMenuDrop(w.layout());
    EXPECT_LT(drop.y + drop.h, button.y);  // above the button, over the page

    // The first row, hovered then pressed.
    const int y = int(drop.y + 3 + TokenMenuRowHeight / 2);
    w.onMouseMove(int(drop.x) + 40, y);
    EXPECT_EQ(w.view().tokenMenuHover, 0);
    w.onMouseDown(int(drop.x) + 40, y);
    w.onMouseUp(int(drop.x) + 40, y);
    EXPECT_FALSE(w.view().tokenMenuOpen);
    const std::wstring token = TokenMenuItems[0].token;
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, L"IMG_" + token + L"_*");
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).caret, int32_t(4 + token.size()));
    EXPECT_EQ(w.rules().nameTemplate, L"IMG_" + token + L"_*");

    // A selection is replaced; a press elsewhere only closes.
    TextField selected = w.field(WidgetId::TemplateEdit);
    selected.anchor = 0;
    selected.caret = int32_t(selected.text.size());
    w.setField(WidgetId::TemplateEdit, selected);
    w.onMouseDown(t.cx(button), t.cy(button));
    const int last = int(drop.y + 3 + TokenMenuRowHeight * float(TokenMenuCount - 1) + 5);
    w.onMouseDown(int(drop.x) + 40, last);
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, TokenMenuItems[TokenMenuCount - 1].token);
    w.onMouseDown(t.cx(button), t.cy(button));
    const RectF tab = t.rect(WidgetId::TabReplace);
    w.onMouseDown(t.cx(tab), t.cy(tab));
    EXPECT_FALSE(w.view().tokenMenuOpen);
    EXPECT_EQ(w.field(WidgetId::TemplateEdit).text, TokenMenuItems[TokenMenuCount - 1].token);
}

}  // namespace
}  // namespace zv
