// Reordering the view gives what a stable sort by rowLess gives, whether the
// view was already in order (ties in any order) or shuffled.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "engine/fs.h"
#include "list/file_list.h"

namespace zv {
namespace {

// The list and the preview the window would hold beside it.
struct Listed {
    FileList list;
    std::vector<PreviewRow> preview;
};

Listed listWithTies() {
    Listed l;
    const wchar_t* names[] = {L"a.txt", L"A.txt", L"b10.txt", L"b2.txt", L"B2.txt", L"", L"c.txt", L"a.TXT"};
    int k = 0;
    for (int round = 0; round < 5; ++round)
        for (const wchar_t* n : names) {
            const std::wstring folder = L"/d" + std::to_wstring(k++) + L"/";
            l.list.addFile(folder + n, posixPathStyle());
            const std::wstring newName = std::wstring(n) + (round % 2 ? L"" : L"x");
            l.preview.emplace_back();
            l.preview.back().newName = newName;
            if (k % 3 == 0) l.list.applyRename(k - 1, folder + newName, posixPathStyle());
        }
    return l;
}

TEST(ViewOrder, ReorderIsAStableSortFromAnyStart) {
    std::mt19937 rng(5);
    for (int32_t column = 0; column <= 2; ++column) {
        for (bool ascending : {true, false}) {
            for (int trial = 0; trial < 20; ++trial) {
                Listed l = listWithTies();
                FileList& list = l.list;
                list.sortBy(column, ascending);
                std::vector<int32_t> start(list.entries().size());
                std::iota(start.begin(), start.end(), 0);
                std::shuffle(start.begin(), start.end(), rng);
                // Every other trial starts in order already, ties shuffled.
                if (trial % 2)
                    std::stable_sort(start.begin(), start.end(),
                                     [&](int32_t a, int32_t b) { return list.rowLess(a, b, l.preview); });
                std::vector<int32_t> expected = start;
                std::stable_sort(expected.begin(), expected.end(),
                                 [&](int32_t a, int32_t b) { return list.rowLess(a, b, l.preview); });
                list.showInOrder(start);
                int32_t selected = -1;
                list.reorder(selected, l.preview);
                EXPECT_EQ(list.displayOrder(), expected) << "column " << column << " trial " << trial;
            }
        }
    }
}

}  // namespace
}  // namespace zv
