// What the widget table promises at every window size, checked as
// properties rather than as tables of numbers: on each page every live
// widget lies inside the client area, its centre hits it, and no two live
// widgets overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "ui/layout.h"
#include "ui/widget_id.h"

namespace zv::test {
namespace {

bool overlap(const RectF& a, const RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string where(WidgetId id, Page page, int w, int h) {
    return "widget " + std::to_string(toInt(id)) + " on page " + std::to_string(int(page)) + " at " +
           std::to_string(w) + "x" + std::to_string(h);
}

TEST(LayoutProperties, EveryLiveWidgetFitsAnswersAtItsCentreAndOverlapsNoOther) {
    const struct {
        int w, h;
    } sizes[] = {{MinClientWidth, MinClientHeight}, {900, 700}, {1280, 800}, {1600, 1000}, {2560, 1440}};
    for (const auto& size : sizes) {
        WindowFixture f;
        f.resize(size.w, size.h);
        // Every switch on, so that the widgets it governs are live too.
        f.changeRules([](RuleSettings& r) {
            r.letterCodes = true;
            r.rangeEnabled = true;
        });
        for (int32_t p = 0; p < PageCount; ++p) {
            const Page page = Page(p);
            f.win.switchPage(page);
            std::vector<const WidgetRow*> live;
            for (const WidgetRow& row : WidgetTable)
                if (row.page == AnyPage || row.page == p) live.push_back(&row);
            for (const WidgetRow* row : live) {
                SCOPED_TRACE(where(row->id, page, size.w, size.h));
                const RectF r = f.win.widgetRect(row->id);
                EXPECT_GT(r.w, 0.0f);
                EXPECT_GT(r.h, 0.0f);
                EXPECT_GE(r.x, 0.0f);
                EXPECT_GE(r.y, 0.0f);
                EXPECT_LE(r.x + r.w, float(size.w));
                EXPECT_LE(r.y + r.h, float(size.h));
                EXPECT_EQ(f.win.hitTest(int(r.x + r.w / 2), int(r.y + r.h / 2)), row->id);
            }
            for (size_t a = 0; a < live.size(); ++a)
                for (size_t b = a + 1; b < live.size(); ++b)
                    EXPECT_FALSE(overlap(f.win.widgetRect(live[a]->id), f.win.widgetRect(live[b]->id)))
                        << where(live[a]->id, page, size.w, size.h) << " and " << toInt(live[b]->id);
        }
    }
}

}  // namespace
}  // namespace zv::test
