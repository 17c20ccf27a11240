// Inputs the fuzz targets and the soak found, kept as plain cases (the fuzz
// inputs themselves are under fuzz/regressions/).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fs.h"
#include "engine/model.h"
#include "engine/naming.h"
#include "engine/text.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// A backslash before punctuation means the character itself. An earlier
// engine read \< \> \` and \' as boundaries, so "\`" once matched the empty
// start of the name instead of a backtick.
TEST(FuzzRegressions, EscapedPunctuationMatchesItself) {
    struct Case {
        const wchar_t* input;
        const wchar_t* find;
        const wchar_t* replacement;
        bool ignoreCase, firstOnly;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"\uFFFF`\u0090", L"\\`", L"", false, true, L"\uFFFF\u0090"},  // as the fuzzer found it
        {L"a<b>c", L"\\<", L"[", false, false, L"a[b>c"},
        {L"a<b>c", L"\\>", L"]", false, false, L"a<b]c"},
        {L"it's", L"\\'", L"_", false, false, L"it_s"},
        {L"<A>", L"[\\<\\>]", L"", true, false, L"A"},
        {L"a\\<b", L"\\\\<", L"|", false, false, L"a|b"},      // an escaped backslash, then '<'
        {L"x`Y`", L"\\`y\\`", L"-", true, false, L"x-"},
        {L"word", L"\\bw", L"W", false, false, L"Word"},       // other escapes keep their meaning
    };
    for (const auto& c : cases)
        EXPECT_EQ(replaceInName(c.input, {c.find, c.replacement, c.ignoreCase, c.firstOnly, true}), c.expected)
            << "find " << c.find;
}

// A long pattern that backtracks: an earlier engine's guard let it run for
// seconds on each name (its allowance grew with the square of the pattern's
// length); the step budget does not depend on the pattern, so it gives up as a
// short runaway pattern does. How fast it gives up is
// measured by the engine benchmark.
TEST(FuzzRegressions, LongRunawayPatternLeavesTheNameUnchanged) {
    const std::wstring name(255, L'a');
    const std::wstring pattern = L"(a*)*b" + std::wstring(1000, L'c');
    EXPECT_EQ(replaceInName(name, {pattern, L"x", false, false, true}), name);
    EXPECT_EQ(replaceInName(name, {pattern, L"x", true, true, true}), name);
}

// The guard must not touch ordinary patterns, however long.
TEST(FuzzRegressions, LongOrdinaryPatternsStillReplace) {
    std::wstring words;
    for (int i = 0; i < 400; ++i) words += L"w" + std::to_wstring(1000 + i) + L"|";
    EXPECT_EQ(replaceInName(L"a_needle_w1399_W1000", {words + L"needle", L"X", false, false, true}), L"a_X_X_W1000");
    EXPECT_EQ(replaceInName(L"a_needle_w1399_W1000", {words + L"needle", L"X", true, false, true}), L"a_X_X_X");

    // A long name with many matches: every one is replaced.
    std::wstring name, expected;
    for (int i = 0; i < 2000; ++i) {
        name += L"ab" + std::to_wstring(i % 10);
        expected += L"[" + std::to_wstring(i % 10) + L"]b";
    }
    EXPECT_EQ(replaceInName(name, {L"a(b)(\\d)", L"[$2]$1", false, false, true}), expected);
}

#ifndef _WIN32
// Where case matters, "dir" and "DIR" are two folders. The plan once kept one
// listing for both (the first one read), so a name taken in the second went
// unseen: the item was planned, and its second move failed on the file there.
TEST(FuzzRegressions, PlanSeesTheNamesOfFoldersThatDifferOnlyInCase) {
    test::TempDir dir;
    dir.write("dir/a.txt", "a");
    dir.write("DIR/b.txt", "b");
    dir.write("DIR/n002.txt", "taken");
    FileSystem& fs = platformFileSystem();
    std::vector<FileEntry> files(2);
    files[0].path = dir.wat("dir/a.txt");
    files[1].path = dir.wat("DIR/b.txt");
    for (int i = 0; i < 2; ++i) {
        files[size_t(i)].name = fileNameOf(files[size_t(i)].path, fs.pathStyle());
        files[size_t(i)].index = i;
    }

    for (const ConflictPolicy policy : {ConflictPolicy::AutoNumber, ConflictPolicy::Skip}) {
        RenameEngine engine(fs);
        RuleSettings rules;
        rules.nameTemplate = L"n#";  // a.txt → n001.txt, b.txt → n002.txt
        rules.conflictPolicy = policy;
        const std::vector<PlanItem> plan = engine.buildPlan(rules, files);
        ASSERT_EQ(plan.size(), 2u);
        EXPECT_EQ(plan[0].status, PlanStatus::Pending);
        EXPECT_EQ(plan[0].target, dir.wat("dir/n001.txt"));
        if (policy == ConflictPolicy::AutoNumber) {
            EXPECT_EQ(plan[1].status, PlanStatus::Pending);
            EXPECT_EQ(plan[1].target, dir.wat("DIR/n002 (1).txt"));
        } else {
            EXPECT_EQ(plan[1].status, PlanStatus::Skipped);
        }
    }
}
#endif

}  // namespace
}  // namespace zv
