// Inputs the fuzz targets found, kept as plain cases (the inputs themselves
// are under fuzz/regressions/).
#include <gtest/gtest.h>

#include <string>

#include "engine/naming.h"

namespace zv {
namespace {

// A backslash before punctuation means the character itself. Boost alone
// reads \< \> \` and \' as boundaries, so "\`" once matched the empty start
// of the name instead of a backtick.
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
        EXPECT_EQ(replaceInName(c.input, c.find, c.replacement, c.ignoreCase, c.firstOnly, true), c.expected)
            << "find " << c.find;
}

// A long pattern that backtracks: Boost's own guard lets it run for seconds on
// each name (its allowance grows with the square of the pattern's length); it
// now gives up as a short runaway pattern does. How fast it gives up is
// measured by the engine benchmark.
TEST(FuzzRegressions, LongRunawayPatternLeavesTheNameUnchanged) {
    const std::wstring name(255, L'a');
    const std::wstring pattern = L"(a*)*b" + std::wstring(1000, L'c');
    EXPECT_EQ(replaceInName(name, pattern, L"x", false, false, true), name);
    EXPECT_EQ(replaceInName(name, pattern, L"x", true, true, true), name);
}

// The guard must not touch ordinary patterns, however long.
TEST(FuzzRegressions, LongOrdinaryPatternsStillReplace) {
    std::wstring words;
    for (int i = 0; i < 400; ++i) words += L"w" + std::to_wstring(1000 + i) + L"|";
    EXPECT_EQ(replaceInName(L"a_needle_w1399_W1000", words + L"needle", L"X", false, false, true), L"a_X_X_W1000");
    EXPECT_EQ(replaceInName(L"a_needle_w1399_W1000", words + L"needle", L"X", true, false, true), L"a_X_X_X");

    // A long name with many matches: every one is replaced.
    std::wstring name, expected;
    for (int i = 0; i < 2000; ++i) {
        name += L"ab" + std::to_wstring(i % 10);
        expected += L"[" + std::to_wstring(i % 10) + L"]b";
    }
    EXPECT_EQ(replaceInName(name, L"a(b)(\\d)", L"[$2]$1", false, false, true), expected);
}

}  // namespace
}  // namespace zv
