#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "list/file_list.h"

namespace zv {
namespace {

struct Row {
    const wchar_t* name;
    const wchar_t* newName;
    const wchar_t* renamedName;
};

// A list with the preview the window would hold beside it.
struct Listed : FileList {
    std::vector<PreviewRow> preview;

    void add(const std::wstring& path, const std::wstring& newName) {
        addFile(path, posixPathStyle());
        preview.emplace_back();
        preview.back().newName = newName;
    }
    void setColumn(int32_t column) { sortBy(column, sortAscending()); }
    void setAscending(bool up) { sortBy(sortColumn(), up); }
    void reorder(int32_t& selected) { FileList::reorder(selected, preview); }
    bool rowLess(int32_t a, int32_t b) const { return FileList::rowLess(a, b, preview); }
};

Listed listOf(const std::vector<Row>& rows) {
    Listed list;
    for (const Row& r : rows) {
        // A folder each, so names that differ only in case are two files.
        const std::wstring folder = L"/d/" + std::to_wstring(list.entries().size()) + L"/";
        list.add(folder + r.name, r.newName);
        if (*r.renamedName) list.applyRename(int32_t(list.size() - 1), folder + r.renamedName, posixPathStyle());
    }
    return list;
}

// The names shown, row by row.
std::vector<std::wstring> shown(const FileList& list) {
    std::vector<std::wstring> out;
    for (int32_t i : list.displayOrder()) out.push_back(list.entries()[static_cast<size_t>(i)].name);
    return out;
}

void sortBy(Listed& list, int32_t column, bool ascending) {
    list.sortBy(column, ascending);
    int32_t selected = -1;
    list.reorder(selected);
}

TEST(DisplayOrder, ColumnChoiceFlipsOrStartsAscending) {
    FileList list;
    struct Step {
        int32_t click;
        int32_t column;
        bool ascending;
    };
    const Step steps[] = {
        {0, 0, true}, {0, 0, false}, {0, 0, true}, {1, 1, true}, {1, 1, false},
        {2, 2, true}, {-1, 2, true}, {3, 2, true}, {0, 0, true},
    };
    for (const Step& s : steps) {
        list.chooseSortColumn(s.click);
        EXPECT_EQ(list.sortColumn(), s.column) << "click " << s.click;
        EXPECT_EQ(list.sortAscending(), s.ascending) << "click " << s.click;
    }
}

TEST(DisplayOrder, EachColumnSortsByItsKeyAndComparison) {
    const std::vector<Row> rows = {
        {L"file10.txt", L"b.txt", L""},
        {L"file2.txt", L"B10.txt", L"z.txt"},
        {L"File1.txt", L"b2.txt", L"a.txt"},
        {L"file01.txt", L"", L"M.txt"},
    };
    struct Case {
        int32_t column;
        bool ascending;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {0, true, {L"file01.txt", L"File1.txt", L"file2.txt", L"file10.txt"}},
        {0, false, {L"file10.txt", L"file2.txt", L"File1.txt", L"file01.txt"}},
        // Code units, not numbers: "b10" before "b2"; an empty key first.
        {1, true, {L"file01.txt", L"file10.txt", L"file2.txt", L"File1.txt"}},
        {1, false, {L"File1.txt", L"file2.txt", L"file10.txt", L"file01.txt"}},
        {2, true, {L"file10.txt", L"File1.txt", L"file01.txt", L"file2.txt"}},
        {2, false, {L"file2.txt", L"file01.txt", L"File1.txt", L"file10.txt"}},
    };
    for (const Case& c : cases) {
#ifdef _WIN32
        if (c.column == 0) continue;  // the shell's comparison orders equal numbers its own way
#endif
        Listed list = listOf(rows);
        sortBy(list, c.column, c.ascending);
        EXPECT_EQ(shown(list), c.expected) << "column " << c.column << (c.ascending ? " up" : " down");
        // The entries themselves never move.
        for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(list.entries()[k].name, rows[k].name);
    }
}

TEST(DisplayOrder, FoldedComparisonIgnoresOnlyAsciiCase) {
    EXPECT_EQ(foldedCompare(L"file10.txt", L"file2.txt"), -1);
    EXPECT_EQ(foldedCompare(L"A.TXT", L"a.txt"), 0);
    EXPECT_EQ(foldedCompare(L"", L"a"), -1);
    EXPECT_EQ(foldedCompare(L"ab", L"a"), 1);
    EXPECT_EQ(foldedCompare(L"_", L"a"), -1);  // '_' sorts below the folded letters
    EXPECT_EQ(foldedCompare(L"\u00C4", L"\u00E4"), -1);
}

// Equal keys keep the order of the previous view, in either direction, as
// long as the number of entries stays the same.
TEST(DisplayOrder, TiesKeepThePreviousViewOrder) {
    Listed list = listOf({
        {L"c.txt", L"same", L""},
        {L"A.txt", L"same", L""},
        {L"b.txt", L"other", L""},
        {L"a.txt", L"same", L""},
    });
    sortBy(list, 0, false);  // c, b, A|a tie → insertion order A, a
    EXPECT_EQ(shown(list), (std::vector<std::wstring>{L"c.txt", L"b.txt", L"A.txt", L"a.txt"}));
    sortBy(list, 1, true);  // other, then the three "same" rows in the view's order
    EXPECT_EQ(shown(list), (std::vector<std::wstring>{L"b.txt", L"c.txt", L"A.txt", L"a.txt"}));
    sortBy(list, 2, false);  // every key empty: nothing moves
    EXPECT_EQ(shown(list), (std::vector<std::wstring>{L"b.txt", L"c.txt", L"A.txt", L"a.txt"}));
    sortBy(list, 0, true);  // "A.txt" and "a.txt" tie in natural order too
    EXPECT_EQ(shown(list), (std::vector<std::wstring>{L"A.txt", L"a.txt", L"b.txt", L"c.txt"}));
}

TEST(DisplayOrder, RowLessIsTheExactReverseWhenDescending) {
    Listed list = listOf({{L"a2", L"x", L""}, {L"a10", L"X", L""}});
    list.setColumn(0);
    EXPECT_TRUE(list.rowLess(0, 1));
    EXPECT_FALSE(list.rowLess(1, 0));
    list.setAscending(false);
    EXPECT_FALSE(list.rowLess(0, 1));
    EXPECT_TRUE(list.rowLess(1, 0));
    list.setColumn(1);  // "x" and "X" tie: neither is less, either way
    for (bool up : {true, false}) {
        list.setAscending(up);
        EXPECT_FALSE(list.rowLess(0, 1));
        EXPECT_FALSE(list.rowLess(1, 0));
    }
    list.setColumn(-1);
    EXPECT_FALSE(list.rowLess(0, 1));
    EXPECT_FALSE(list.rowLess(1, 0));
}

TEST(DisplayOrder, UnsortedViewShowsInsertionOrderAndKeepsAPermutation) {
    Listed list = listOf({{L"b", L"", L""}, {L"a", L"", L""}});
    int32_t selected = -1;
    list.reorder(selected);
    EXPECT_EQ(list.displayOrder(), (std::vector<int32_t>{0, 1}));
    list.showInOrder({1, 0});  // a permutation of the right size stays as it is
    list.reorder(selected);
    EXPECT_EQ(list.displayOrder(), (std::vector<int32_t>{1, 0}));
    list.add(L"/d/c", L"");
    list.reorder(selected);
    EXPECT_EQ(list.displayOrder(), (std::vector<int32_t>{0, 1, 2}));
}

// After an addition or a removal the view is rebuilt before it is sorted, so
// ties fall back to insertion order.
TEST(DisplayOrder, SizeChangeRebuildsBeforeSorting) {
    Listed list = listOf({{L"b", L"k", L""}, {L"a", L"k", L""}, {L"c", L"k", L""}});
    sortBy(list, 0, true);
    EXPECT_EQ(shown(list), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    sortBy(list, 1, true);  // all tie: the previous view stays
    EXPECT_EQ(shown(list), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    list.add(L"/d/d", L"k");
    sortBy(list, 1, true);
    EXPECT_EQ(shown(list), (std::vector<std::wstring>{L"b", L"a", L"c", L"d"}));

    sortBy(list, 0, true);
    list.removeEntry(3);
    sortBy(list, 1, true);
    EXPECT_EQ(shown(list), (std::vector<std::wstring>{L"b", L"a", L"c"}));
}

// What the window does to remove the selected row of a sorted view.
TEST(DisplayOrder, RemovingTheSelectedRowRemovesTheEntryShownThere) {
    Listed list = listOf({{L"file10", L"", L""}, {L"file2", L"", L""}, {L"file1", L"", L""}});
    sortBy(list, 0, true);  // file1, file2, file10
    int32_t selected = 1;
    list.removeEntry(list.displayOrder()[static_cast<size_t>(selected)]);
    selected = -1;
    list.reorder(selected);
    EXPECT_EQ(shown(list), (std::vector<std::wstring>{L"file1", L"file10"}));
    EXPECT_EQ(list.entries()[0].name, L"file10");
    EXPECT_EQ(list.entries()[1].index, 1);
    EXPECT_EQ(selected, -1);
}

TEST(DisplayOrder, SelectionIsClampedToTheRows) {
    struct Case {
        int rows;
        int32_t before;
        int32_t after;
    };
    const Case cases[] = {
        {3, -1, -1}, {3, 0, 0}, {3, 2, 2}, {3, 3, 2}, {3, 50, 2}, {0, 0, -1}, {0, -1, -1}, {2, -7, -1},
    };
    for (const Case& c : cases) {
        Listed list;
        for (int k = 0; k < c.rows; ++k) list.add(L"/d/" + std::to_wstring(k), L"");
        list.setColumn(0);
        int32_t selected = c.before;
        list.reorder(selected);
        EXPECT_EQ(selected, c.after) << c.rows << " rows, selected " << c.before;
    }
}

// With row 2 selected, another column keeps row 2, now showing another file.
TEST(DisplayOrder, SelectionStaysOnItsRowNumber) {
    Listed list = listOf({{L"a", L"3", L""}, {L"b", L"2", L""}, {L"c", L"1", L""}});
    int32_t selected = 2;
    list.chooseSortColumn(0);
    list.reorder(selected);
    EXPECT_EQ(list.entries()[static_cast<size_t>(list.displayOrder()[2])].name, L"c");
    list.chooseSortColumn(1);
    list.reorder(selected);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(list.entries()[static_cast<size_t>(list.displayOrder()[2])].name, L"a");
}

TEST(DisplayOrder, BrokenPermutationIsRebuilt) {
    Listed list = listOf({{L"b", L"", L""}, {L"a", L"", L""}, {L"c", L"", L""}});
    for (const std::vector<int32_t>& bad :
         {std::vector<int32_t>{0, 0, 1}, std::vector<int32_t>{0, 1, 3}, std::vector<int32_t>{-1, 0, 1}}) {
        list.showInOrder(bad);
        sortBy(list, 0, true);
        EXPECT_EQ(shown(list), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    }
}

// The view's sort is a stable sort by rowLess, whatever shortcuts it takes:
// checked on lists full of ties, case variants and digit runs.
TEST(DisplayOrder, ReorderMatchesAStableSortByRowLess) {
    const std::vector<std::wstring> pieces = {L"a", L"A", L"b", L"1", L"01", L"10", L"2", L".", L" ", L"_",
                                              L"\u00E4", L"\u00C4", L"x", L"X"};
    std::mt19937 rng(5);
    auto randomName = [&] {
        std::wstring s;
        for (int k = static_cast<int>(rng() % 4); k > 0; --k) s += pieces[rng() % pieces.size()];
        return s;
    };
    for (int round = 0; round < 20; ++round) {
        Listed list;
        for (int k = 0; k < 300; ++k) {
            const std::wstring folder = L"/d/" + std::to_wstring(k) + L"/";
            list.add(folder + randomName(), randomName());
            list.applyRename(k, folder + randomName(), posixPathStyle());
        }
        std::vector<int32_t> previous(list.entries().size());
        std::iota(previous.begin(), previous.end(), 0);
        std::shuffle(previous.begin(), previous.end(), rng);
        for (int32_t column : {0, 1, 2}) {
            for (bool ascending : {true, false}) {
                list.setColumn(column);
                list.setAscending(ascending);
                list.showInOrder(previous);
                std::vector<int32_t> expected = previous;
                std::stable_sort(expected.begin(), expected.end(),
                                 [&](int32_t a, int32_t b) { return list.rowLess(a, b); });
                int32_t selected = -1;
                list.reorder(selected);
                ASSERT_EQ(list.displayOrder(), expected) << "column " << column << (ascending ? " up" : " down");
            }
        }
    }
}

}  // namespace
}  // namespace zv
