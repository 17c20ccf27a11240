// The naming rules: template and codes, replace, case and positional rules,
// and the pipeline that chains them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/model.h"
#include "engine/naming.h"
#include "engine/text.h"
#include "engine/fs.h"

namespace zv {
namespace {

TEST(RuleSettings, DefaultsOfAFreshRecord) {
    const RuleSettings r;
    EXPECT_EQ(r.nameTemplate, L"");
    EXPECT_EQ(r.startNumber, 1);
    EXPECT_EQ(r.step, 1);
    EXPECT_EQ(r.digits, 3);
    EXPECT_TRUE(r.padDigits);
    EXPECT_FALSE(r.letterCodes);
    EXPECT_FALSE(r.lowerLetters);
    EXPECT_FALSE(r.includeExtension);
    EXPECT_EQ(r.casePolicy, CasePolicy::KeepCase);
    EXPECT_FALSE(r.ignoreCase || r.firstOnly || r.useRegex || r.insertEnabled || r.rangeEnabled);
    EXPECT_EQ(r.insertPosition, 1);
    EXPECT_EQ(r.rangeStart, 1);
    EXPECT_EQ(r.rangeCount, 1);
    EXPECT_EQ(r.conflictPolicy, ConflictPolicy::AutoNumber);
}

TEST(SplitExtension, AtTheLastDotUnlessFirst) {
    struct Case { const wchar_t* name; const wchar_t* stem; const wchar_t* ext; };
    const Case cases[] = {
        {L"a.b.txt", L"a.b", L".txt"}, {L"README", L"README", L""}, {L".gitignore", L".gitignore", L""},
        {L"notes.", L"notes", L"."},   {L"", L"", L""},             {L"..x", L".", L".x"},
        {L"照片.JPG", L"照片", L".JPG"},
    };
    for (const auto& c : cases) {
        auto [stem, ext] = splitExtension(c.name);
        EXPECT_EQ(stem, c.stem) << c.name;
        EXPECT_EQ(ext, c.ext) << c.name;
    }
}

TEST(StatusTexts, Verbatim) {
    EXPECT_STREQ(text::RulesFailed, L"规则计算失败");
    EXPECT_STREQ(text::InvalidTargetName, L"目标文件名包含非法字符");
    EXPECT_STREQ(text::SkippedConflict, L"命名冲突，已跳过");
    EXPECT_STREQ(text::AutoNumberExhausted, L"自动编号已达上限，无法解决命名冲突");
    EXPECT_STREQ(text::FirstMoveFailed, L"第一步失败：");
    EXPECT_STREQ(text::SecondMoveFailed, L"第二步失败：");
    EXPECT_STREQ(text::RolledBack, L"；已回滚");
    EXPECT_STREQ(text::CasePolicyNames[6], L"文件名和扩展名大写");
}

// ---------------------------------------------------------------- template

struct TemplateCase {
    const wchar_t* tmpl;
    int32_t start, step, digits;
    bool pad, letters, lower;
    int32_t index;
    const wchar_t* working;
    const wchar_t* expected;  // null: the template fails
};

TEST(ApplyTemplate, Table) {
    const TemplateCase cases[] = {
        {L"photo_#", 1, 1, 3, true, false, false, 0, L"x", L"photo_001"},
        {L"photo_#", 1, 1, 3, true, false, false, 1, L"x", L"photo_002"},
        {L"photo_#", 1, 1, 3, true, false, false, 9, L"x", L"photo_010"},
        {L"photo_#", 1, 1, 3, false, false, false, 9, L"x", L"photo_10"},
        {L"#", 1, 1, 0, true, false, false, 0, L"x", L"1"},                 // width clamped up to 1
        {L"#", 1, 1, 20, true, false, false, 0, L"x", L"000000000001"},     // and down to 12
        {L"#", 1234, 1, 3, true, false, false, 0, L"x", L"1234"},           // never shortened
        {L"#", -5, 1, 3, true, false, false, 0, L"x", L"-005"},             // sign outside the padding
        {L"#", -5, 1, 3, true, false, false, 5, L"x", L"000"},
        {L"#", 10, -2, 3, false, false, false, 2, L"x", L"6"},
        {L"#", 10, -2, 3, false, false, false, 6, L"x", L"-2"},
        {L"#", 1, 1, 3, true, true, false, 0, L"x", L"A"},
        {L"#", 1, 1, 3, true, true, false, 25, L"x", L"Z"},
        {L"#", 1, 1, 3, true, true, false, 26, L"x", L"AA"},
        {L"#", 1, 1, 3, true, true, true, 26, L"x", L"aa"},
        {L"#", 0, 1, 3, true, true, false, 0, L"x", L"?"},
        {L"*-*", 1, 1, 3, true, false, false, 0, L"x", L"x-x"},
        {L"#_#", 1, 1, 3, true, false, false, 0, L"x", L"001_001"},
        {L"*", 1, 1, 3, true, false, false, 0, L"name#*", L"name#*"},       // the name is never expanded
        {L"a:b", 1, 1, 3, true, false, false, 0, L"x", nullptr},
        {L"a\\b", 1, 1, 3, true, false, false, 0, L"x", nullptr},
        {L"a/b", 1, 1, 3, true, false, false, 0, L"x", nullptr},
        {L"q?", 1, 1, 3, true, false, false, 0, L"x", nullptr},
        {L"<|>\"", 1, 1, 3, true, false, false, 0, L"x", nullptr},
        {L"\t*", 1, 1, 3, true, false, false, 0, L"x", L"\tx"},             // control characters pass here
        // 64-bit code values: no 32-bit overflow
        {L"#", 2147483647, 2147483647, 3, false, false, false, 2147483647, L"x", L"4611686016279904256"},
        {L"#", -2147483647 - 1, 2147483647, 3, false, false, false, -2147483647 - 1,
         L"x", L"-4611686018427387904"},
    };
    for (const auto& c : cases) {
        RuleSettings r;
        r.nameTemplate = c.tmpl;
        r.startNumber = c.start;
        r.step = c.step;
        r.digits = c.digits;
        r.padDigits = c.pad;
        r.letterCodes = c.letters;
        r.lowerLetters = c.lower;
        std::wstring out = L"untouched";
        const bool ok = applyTemplate(r, c.working, c.index, out);
        if (c.expected) {
            EXPECT_TRUE(ok) << c.tmpl;
            EXPECT_EQ(out, c.expected) << c.tmpl << " index " << c.index;
        } else {
            EXPECT_FALSE(ok) << c.tmpl;
            EXPECT_EQ(out, L"untouched");
        }
    }
}

TEST(LetterCode, BijectiveBase26) {
    const std::pair<int64_t, const wchar_t*> cases[] = {
        {1, L"A"},   {26, L"Z"},   {27, L"AA"},  {52, L"AZ"},  {53, L"BA"}, {702, L"ZZ"},
        {703, L"AAA"}, {0, L"?"}, {-1, L"?"},   {INT64_MIN, L"?"},
        {INT64_MAX, L"CRPXNLSKVLJFHG"},
    };
    for (const auto& [n, code] : cases) EXPECT_EQ(letterCode(n, false), code) << n;
    EXPECT_EQ(letterCode(703, true), L"aaa");
}

// ---------------------------------------------------------------- replace

struct ReplaceCase {
    const wchar_t* input;
    const wchar_t* find;
    const wchar_t* replacement;
    bool ignoreCase, firstOnly, regex;
    const wchar_t* expected;
};

template <size_t N>
void expectReplaced(const ReplaceCase (&cases)[N]) {
    for (const auto& c : cases) {
        EXPECT_EQ(replaceInName(c.input, {c.find, c.replacement, c.ignoreCase, c.firstOnly, c.regex}), c.expected)
            << "input " << c.input << " find " << c.find << " repl " << c.replacement;
    }
}

TEST(ReplaceInName, Table) {
    const ReplaceCase cases[] = {
        // plain
        {L"IMG_IMG_x", L"IMG", L"P", false, false, false, L"P_P_x"},
        {L"IMG_IMG_x", L"IMG", L"P", false, true, false, L"P_IMG_x"},
        {L"Photo_photo", L"PHOTO", L"pic", true, false, false, L"pic_pic"},
        {L"Photo_photo", L"PHOTO", L"pic", false, false, false, L"Photo_photo"},
        {L"aaa", L"aa", L"b", false, false, false, L"ba"},
        {L"name", L"", L"new_", false, false, false, L"new_name"},
        {L"name", L"", L"new_", true, true, true, L"new_name"},
        {L"ÉCOLE_école", L"é", L"e", true, false, false, L"ÉCOLE_ecole"},   // only A..Z fold
        {L"AbcABC", L"abc", L"-", true, false, false, L"--"},
        {L"aXbxc", L"x", L"", true, false, false, L"abc"},
        {L"xx", L"x", L"xx", false, false, false, L"xxxx"},                  // replacement not searched again
        // regular expressions
        {L"a1b22", L"(\\d+)", L"[$1]", false, false, true, L"a[1]b[22]"},
        {L"a1b22", L"(\\d+)", L"[$1]", false, true, true, L"a[1]b22"},
        {L"name", L"(", L"x", false, false, true, L"name"},
        {L"name", L"^", L"x_", false, false, true, L"x_name"},
        {L"name", L"$", L"_x", false, false, true, L"name_x"},
        {L"abc", L"", L"-", false, false, true, L"-abc"},
        {L"abc", L"x*", L"-", false, false, true, L"-a-b-c-"},
        {L"abc", L"b", L"[$&]", false, false, true, L"a[b]c"},
        {L"abc", L"b", L"[$`|$']", false, false, true, L"a[a|c]c"},
        {L"abc", L"b", L"$$", false, false, true, L"a$c"},
        {L"abc", L"b", L"$", false, false, true, L"a$c"},
        {L"abc", L"b", L"$0$9", false, false, true, L"a$0$9c"},              // no such groups: literal
        {L"abc", L"(b)", L"$10", false, false, true, L"ab0c"},               // $1 then "0"
        {L"abc", L"(b)", L"\\n$1", false, false, true, L"a\\nbc"},           // backslash is no escape
        {L"ab", L"(a)|(x)", L"[$2]", false, false, true, L"[]b"},           // unmatched group: empty
        {L"PhOto", L"photo", L"p", true, false, true, L"p"},
        {L"PhOto", L"photo", L"p", false, false, true, L"PhOto"},
        {L"a.b", L"a.b", L"x", false, false, true, L"x"},
        {L"a\nb", L"a.b", L"x", false, false, true, L"a\nb"},               // '.' stops at a line break
        {L"a\nb", L"^b", L"x", false, false, true, L"a\nb"},                // '^' only at the start
        {L"aaa", L"a", L"b", false, true, true, L"baa"},
        {L"2024-01-05", L"(\\d+)-(\\d+)-(\\d+)", L"$3.$2.$1", false, false, true, L"05.01.2024"},
    };
    expectReplaced(cases);
}

// Regular expressions mean what ECMAScript (without the u flag) says; every
// expected result here is what node's String.prototype.replace gives.
TEST(ReplaceInName, RegularExpressionsReadAsEcmaScript) {
    const ReplaceCase cases[] = {
        // \uXXXX is a unit: the usual way to match Chinese characters
        {L"照片2024.jpg", L"[\\u4e00-\\u9fa5]+", L"", false, false, true, L"2024.jpg"},
        // [] matches nothing, [^] any unit
        {L"ab", L"[^]", L"x", false, false, true, L"xx"},
        {L"a", L"[^][]", L"x", false, false, true, L"a"},
        {L"a", L"[]", L"x", false, false, true, L"a"},
        // ranges under ignore case keep their ends; K folds into [K-a] through k
        {L"k", L"[K-a]", L"x", true, false, true, L"x"},
        {L"ab_[", L"[A-z]", L"x", true, false, true, L"xxxx"},
        {L"kK\u212A", L"k", L"x", true, false, true, L"xx\u212A"},        // the Kelvin sign folds to itself
        {L"sS\u017F", L"\u017F", L"x", true, false, true, L"sSx"},         // no non-ASCII unit folds to ASCII
        {L"\u00B5\u039C\u03BC", L"\u00B5", L"x", true, false, true, L"xxx"},
        // the empty lookahead
        {L"ab", L"(?=)", L"-", false, false, true, L"-a-b-"},
        // escaped letters with no meaning are the letters
        {L"k", L"\\X", L"x", false, false, true, L"k"},
        {L"aZ", L"a\\Z", L"x", false, false, true, L"x"},
        {L"k", L"\\k", L"x", false, false, true, L"x"},
        {L"uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu", L"\\u{41}", L"x", false, false, true, L"x"},  // u, 41 times
        // '.' stops only at \n \r U+2028 U+2029
        {L"\u000C\u0085", L".", L"x", false, false, true, L"xx"},
        {L"a\u2028b", L"a.b", L"x", false, false, true, L"a\u2028b"},
        // two complemented escapes in a class: their union
        {L"a1 ", L"[\\D\\S]", L"x", false, false, true, L"xxx"},
        // \v is U+000B
        {L"a\u000Bv", L"\\v", L"x", false, false, true, L"axv"},
        // a counted repeat captures as ECMAScript does
        {L"bc", L"(a?|b){2}c", L"[$1]", false, true, true, L"[b]"},
        // an ordinary pattern that backtracks some does not give up
        {L"holiday photo 2024.png", L"(\\w+\\s?)+\\.jpg|\\.", L"_", false, false, true, L"holiday photo 2024_png"},
        // a repeat followed by a unit the name lacks fails at once, however
        // many ways the repeat could cut the name
        {L"holiday photo 2024 summer trip beach sunset.jpg", L"(.{2,3})+\\]|\\.", L"_", false, false, true,
         L"holiday photo 2024 summer trip beach sunset_jpg"},
        {L"photo_2024_summer_trip_beach_xy\u000B 01.jpg", L"(?=(())(.{2,3}){1,}}|)\\v", L"", false, true, true,
         L"photo_2024_summer_trip_beach_xy 01.jpg"},
        // the same leftwards, inside a lookbehind
        {L"holiday photo summer trip beach sunset 2024.jpg", L"(?<=\\((?:.|..)+)\\.jpg|\\d{4}", L"_", false, true, true,
         L"holiday photo summer trip beach sunset _.jpg"},
        {L"Holiday Photo Summer Trip Beach Sunset 2024.JPG", L"(?<=\\((?:.|..)+)\\.jpg|\\d{4}", L"_", true, true, true,
         L"Holiday Photo Summer Trip Beach Sunset _.JPG"},
        // a unit needed after a loop whose body reads another one on one way only
        {L"\u7247\u6587 _\u00C9\u0131a", L"()1|()((z?(.|K){1}||){1,})*((()))1|_", L"", false, true, true,
         L"\u7247\u6587 \u00C9\u0131a"},
        // an end that reading leftwards reaches from the end only
        {L"photo 2024.jpg", L"(?=)(?<!(()$)(().*)+)", L"2", false, false, true, L"2p2h2o2t2o2 222022242.2j2p2g"},
        // [] can never match: nothing is tried before it
        {L"photo 2024.jpg", L"((()(()()|){3}[^](?:){3}){2}){1,}[]|", L"0", false, true, true, L"0photo 2024.jpg"},
        // a class of one unit is needed as the unit is ([9]), back-references or not
        {L"photo 2024.jpg", L"(((\\uFEFF)|((\\uFEFF|)(\\3)|){2}[^](?:){3}){2}){1,}[9]|", L"0", false, true, true, L"0photo 2024.jpg"},
        // an outermost loop is tried once per position, not once per way of reaching it
        {L"IMG2024010512345 x_1.jpg", L"\\}|(?:(?:()[^ ]{1,}){1,}?_){1}", L"-", false, true, true, L"IMG2024010512345 -1.jpg"},
        // ... and with a back-reference into its own body, which each turn clears
        {L"\u7167\u039C.(2" L"\xD83D\xDE00", L"((?:\u01C5(\uFEFF)|(([\\n\\a]\uFEFF|)(\\3_?" L"?)?|){2,3}[^](?:){2,3}){2}){1,}[\u039C\\u00c9]|",
         L"0", false, true, true, L"0\u7167\u039C.(2" L"\xD83D\xDE00"},
        // ... and inside a lookaround, whose body fails or succeeds from a
        // position whatever came before: here every way of cutting the text
        // before U+2028 into pieces was tried again from each start
        {L"k\x01" L"\u00C9 \u7167\u7167" L"\xD83D\xDE00" L"c\uFEFF\u212AA0\u017F[A\u2028\u00E9\u01C5",
         L"\\2{3}((?!(?!(.{1,}\\2){1,}\\u01C5)}?|(())})c{0}\\u00E9)", L"", false, true, true,
         L"k\x01" L"\u00C9 \u7167\u7167" L"\xD83D\xDE00" L"c\uFEFF\u212AA0\u017F[A\u2028\u01C5"},
        // but not when it reads a group from before the loop: the loop at one
        // position fails after "a" and matches after "ab"
        {L"abcab", L"^(a|ab)(?:c|bc)*\\1$", L"x", false, false, true, L"x"},
        // the same inside lookarounds
        {L"abcab", L"^(?=(a|ab)(?:c|bc)*\\1$)", L"x", false, false, true, L"xabcab"},
        {L"abcab abcb", L"(?<=^(a|ab)(?:c|bc)*\\1)b", L"x", false, false, true, L"axcab abcb"},
        // an empty match steps one unit on
        {L"Z", L"Z*?", L"", false, false, true, L"Z"},
        {L"b", L"|b", L"-", false, false, true, L"-b-"},
        // a reference to a group that took no part matches empty
        {L"b", L"(a)|b\\1", L"x", false, false, true, L"x"},
        // \s is ECMAScript's white space and line terminators
        {L"照\u3000片\u00A0a\uFEFFb\u2028c", L"\\s", L"_", false, false, true, L"照_片_a_b_c"},
        // captures inside a repeated group start afresh at each repetition
        {L"ab", L"(?:(a)|b)+", L"[$1]", false, true, true, L"[]"},
        // lookbehind, and lookaheads with captures
        {L"abcb", L"(?<=a)b", L"x", false, false, true, L"axcb"},
        {L"abcb", L"(?<!a)b", L"x", false, false, true, L"abcx"},
        {L"aa", L"(?=(a))a\\1", L"[$1]", false, false, true, L"[a]"},
        {L"b", L"(?!(a))\\1b", L"[$1]", false, false, true, L"[]"},
        // named groups
        {L"2024-05", L"(?<y>\\d+)-(?<m>\\d+)", L"$<m>.$<y>", false, false, true, L"05.2024"},
        {L"11", L"(\\d)\\k<x>", L"x", false, false, true, L"11"},   // no names: \k is a k
        {L"2024-05", L"(?<年>\\d{4})-(?<月>\\d+)", L"$<月>/$<年>", false, false, true, L"05/2024"},
        {L"x", L"(?<a>x)|\\k<b>", L"y", false, false, true, L"x"},  // no such group: an error
        // Annex B: \c, octal and decimal escapes, '{' ']' '}' as themselves
        {L"\\c1", L"\\c1", L"x", false, false, true, L"x"},
        {L"\u0011", L"[\\c1]", L"x", false, false, true, L"x"},
        {L"A\u00088", L"\\101\\10\\8", L"x", false, false, true, L"x"},  // \10: octal, with no ten groups
        {L"a{,2}", L"a{,2}", L"x", false, false, true, L"x"},
        {L"x]}", L"x]}", L"y", false, false, true, L"y"},
        // syntax errors leave the name as it is
        {L"a", L"a**", L"x", false, false, true, L"a"},
        {L"a", L"[b-a]", L"x", false, false, true, L"a"},
        {L"a", L"a{2,1}", L"x", false, false, true, L"a"},
        {L"a", L"{2}", L"x", false, false, true, L"a"},
        {L"a", L"(?<=a)*", L"x", false, false, true, L"a"},
        {L"a", L"(?i)a", L"x", false, false, true, L"a"},
    };
    expectReplaced(cases);
}

TEST(ReplaceInName, SurrogatePairsAreTwoUnits) {
    const std::wstring emoji = {wchar_t(0xD83D), wchar_t(0xDE00)};  // one character outside the BMP
    const std::wstring name = L"a" + emoji + L"b";
    // '.' matches one UTF-16 unit, as it does on Windows.
    EXPECT_EQ(replaceInName(name, {L"a.", L"", false, true, true}), std::wstring(1, wchar_t(0xDE00)) + L"b");
    EXPECT_EQ(replaceInName(name, {L"^.{4}$", L"four", false, false, true}), L"four");
    EXPECT_EQ(replaceInName(name, {emoji, L"x", false, false, false}), L"axb");
}

TEST(ReplaceInName, RunawayPatternsGiveUpAndLeaveTheNameUnchanged) {
    const std::wstring as(250, L'a');
    EXPECT_EQ(replaceInName(as, {L"(a*)*b", L"x", false, false, true}), as);
    EXPECT_EQ(replaceInName(as, {L"(a*)*b", L"x", false, true, true}), as);
    EXPECT_EQ(replaceInName(as, {L"(a|aa)*c", L"x", false, false, true}), as);
    EXPECT_EQ(replaceInName(as + L"!", {L"(\\w+\\w+)+$", L"x", false, false, true}), as + L"!");
    // The same with the unit they end in present further on, so that the
    // search cannot tell at once that they fail, and a way that matches the
    // "!" (ECMAScript would replace it). A loop within a loop, or one with a
    // back-reference after it, is tried again for every way of reaching it.
    for (const wchar_t* pattern : {L"((a*)*)*b|!", L"(?=((a*)*)*b)a|!", L"(a|aa)*b\\1|!"})
        EXPECT_EQ(replaceInName(as + L"!b", {pattern, L"x", false, false, true}), as + L"!b") << pattern;
    // A loop outermost in the pattern or in a lookaround, though, is tried
    // once per position: these finish, with the answer ECMAScript gives.
    for (const wchar_t* pattern : {L"(a*)*b", L"(a|aa)*b", L"(?:a|aa)*?b"})
        EXPECT_EQ(replaceInName(as + L"!b", {pattern, L"x", false, false, true}), as + L"!x") << pattern;
    EXPECT_EQ(replaceInName(as + L"!b", {L"(?=(a*)*b)a|!", L"x", false, false, true}), as + L"xb");
    // Very deep groups: compiled or refused, never a crash.
    const std::wstring deep = std::wstring(5000, L'(') + L"a" + std::wstring(5000, L')');
    const std::wstring r = replaceInName(L"a", {deep, L"x", false, false, true});
    EXPECT_TRUE(r == L"a" || r == L"x");
    // Deep but not absurdly so: read as ECMAScript reads it.
    const std::wstring nested = std::wstring(250, L'(') + L"a" + std::wstring(250, L')');
    EXPECT_EQ(replaceInName(L"ba", {nested, L"[$250]", false, false, true}), L"b[a0]");  // $25, then 0
    // Mandatory repetitions of nothing do not eat memory until the steps run out.
    EXPECT_EQ(replaceInName(as, {L"(?:){1000000000}b", L"x", false, false, true}), as);
    EXPECT_EQ(replaceInName(as, {L"(?:(?=a)){999999999}b|(){99999999}c", L"x", false, false, true}), as);
    EXPECT_EQ(replaceInName(as + L"bc", {L"(?:){1000000000}b", L"x", false, false, true}), as + L"bc");
    EXPECT_EQ(replaceInName(as + L"bc", {L"(?:(?=a)){999999999}b|(){99999999}c", L"x", false, false, true}), as + L"bc");
}

// ---------------------------------------------------------------- case, insert, delete

TEST(ApplyCasePolicy, Table) {
    struct Case { const wchar_t* name; int32_t policy; const wchar_t* expected; };
    const Case cases[] = {
        {L"Report.TXT", 0, L"Report.TXT"}, {L"Report.TXT", 1, L"report.TXT"},
        {L"Report.TXT", 2, L"Report.txt"}, {L"Report.TXT", 3, L"report.txt"},
        {L"Report.txt", 4, L"REPORT.txt"}, {L"Report.txt", 5, L"Report.TXT"},
        {L"Report.TXT", 6, L"REPORT.TXT"}, {L"Report.TXT", 7, L"Report.TXT"},
        {L"Report.TXT", -1, L"Report.TXT"}, {L".Profile", 2, L".Profile"},
        {L".Profile", 1, L".profile"},     {L"照片Ab.JPG", 3, L"照片ab.jpg"},
        {L"Éa.TXT", 6, L"ÉA.TXT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyCasePolicy(c.name, static_cast<CasePolicy>(c.policy)), c.expected) << c.name << " " << c.policy;
}

TEST(InsertAt, Table) {
    struct Case { int32_t pos; const wchar_t* ins; const wchar_t* expected; };
    const Case cases[] = {
        {1, L"X", L"Xabcdef"},   {3, L"X", L"abXcdef"}, {7, L"X", L"abcdefX"}, {100, L"X", L"abcdefX"},
        {0, L"X", L"Xabcdef"},   {-5, L"X", L"Xabcdef"}, {3, L"", L"abcdef"},
        {INT32_MAX, L"X", L"abcdefX"}, {INT32_MIN, L"X", L"Xabcdef"},
    };
    for (const auto& c : cases) EXPECT_EQ(insertAt(L"abcdef", c.pos, c.ins), c.expected) << c.pos;
}

TEST(DeleteRange, Table) {
    struct Case { int32_t start, count; const wchar_t* expected; };
    const Case cases[] = {
        {2, 3, L"aef"}, {5, 10, L"abcd"}, {7, 1, L"abcdef"}, {0, 1, L"bcdef"}, {1, 0, L"abcdef"},
        {1, -3, L"abcdef"}, {1, INT32_MAX, L""}, {INT32_MAX, 1, L"abcdef"}, {INT32_MIN, 2, L"cdef"},
    };
    for (const auto& c : cases) EXPECT_EQ(deleteRange(L"abcdef", c.start, c.count), c.expected) << c.start << "," << c.count;
}

// ---------------------------------------------------------------- pipeline

std::wstring compute(const RuleSettings& rules, const wchar_t* name, int32_t index = 0, bool* ok = nullptr) {
    FileEntry e;
    e.name = name;
    e.path = std::wstring(L"/d/") + name;
    e.index = index;
    std::wstring out = L"<untouched>";
    const bool result = computeName(rules, e, out);
    if (ok) *ok = result;
    return out;
}

TEST(ComputeName, StepsInOrder) {
    RuleSettings r;
    r.casePolicy = CasePolicy::LowerExtension;
    r.nameTemplate = L"trip_#";
    r.digits = 3;
    r.padDigits = true;
    EXPECT_EQ(compute(r, L"IMG_0042.JPG", 4), L"trip_005.jpg");

    RuleSettings s;
    s.suffix = L"_old";
    EXPECT_EQ(compute(s, L"a.txt"), L"a_old.txt");
    s.includeExtension = true;
    EXPECT_EQ(compute(s, L"a.txt"), L"a.txt_old");

    RuleSettings p;
    p.prefix = L"x";
    EXPECT_EQ(compute(p, L".gitignore"), L"x.gitignore");

    RuleSettings range;
    range.rangeEnabled = true;
    range.rangeStart = 1;
    range.rangeCount = 3;
    EXPECT_EQ(compute(range, L"report.doc"), L"ort.doc");
    range.rangeCount = 0;
    EXPECT_EQ(compute(range, L"report.doc"), L"report.doc");
    range.rangeCount = 3;
    range.rangeStart = 0;
    EXPECT_EQ(compute(range, L"report.doc"), L"report.doc");
    range.rangeStart = 1;
    range.rangeEnabled = false;
    EXPECT_EQ(compute(range, L"report.doc"), L"report.doc");

    RuleSettings del;
    del.deleteText = L"ab";
    EXPECT_EQ(compute(del, L"abab_AB.txt"), L"_AB.txt");
    del.deleteText = L".tmp";
    EXPECT_EQ(compute(del, L"a.tmp"), L"a.tmp");  // the stem holds no ".tmp"
    del.includeExtension = true;
    EXPECT_EQ(compute(del, L"a.tmp"), L"a");

    RuleSettings front;
    front.replaceText = L"new_";
    front.prefix = L"p_";
    EXPECT_EQ(compute(front, L"a.txt"), L"p_new_a.txt");

    // Every step at once, checking that each works on the previous result.
    RuleSettings all;
    all.casePolicy = CasePolicy::UpperStem;  // PHOTO.jpg
    all.nameTemplate = L"*-#";             // PHOTO-7
    all.startNumber = 7;
    all.padDigits = false;
    all.findText = L"o";                   // case-insensitive: PH0T0-7
    all.replaceText = L"0";
    all.ignoreCase = true;
    all.prefix = L"[";                     // [PH0T0-7
    all.suffix = L"]";                     // [PH0T0-7]
    all.insertEnabled = true;
    all.insertPosition = 2;
    all.insertText = L"_";                 // [_PH0T0-7]
    all.deleteText = L"0";                 // [_PHT-7]
    all.rangeEnabled = true;
    all.rangeStart = 1;
    all.rangeCount = 2;                    // PHT-7]
    EXPECT_EQ(compute(all, L"Photo.jpg"), L"PHT-7].jpg");
}

TEST(ComputeName, FailsOnlyOnAForbiddenTemplateCharacter) {
    RuleSettings r;
    bool ok = true;
    EXPECT_EQ(compute(r, L"Some File.TXT", 0, &ok), L"Some File.TXT");
    EXPECT_TRUE(ok);
    r.nameTemplate = L"a:b";
    EXPECT_EQ(compute(r, L"x.txt", 0, &ok), L"<untouched>");
    EXPECT_FALSE(ok);
    RuleSettings bad;
    bad.findText = L"(";
    bad.useRegex = true;
    bad.replaceText = L"z";
    bad.suffix = L"!";
    EXPECT_EQ(compute(bad, L"x.txt", 0, &ok), L"x!.txt");  // the broken pattern is skipped, the rest applies
    EXPECT_TRUE(ok);
    RuleSettings star;
    star.prefix = L"*";  // returned as computed; the plan rejects it
    EXPECT_EQ(compute(star, L"x.txt", 0, &ok), L"*x.txt");
    EXPECT_TRUE(ok);
}

TEST(ComputeName, TemplateStarIsStemOrWholeName) {
    RuleSettings r;
    r.nameTemplate = L"<*>";
    r.nameTemplate = L"[*]";
    EXPECT_EQ(compute(r, L"a.b.txt"), L"[a.b].txt");
    r.includeExtension = true;
    EXPECT_EQ(compute(r, L"a.b.txt"), L"[a.b.txt]");
}

// ---------------------------------------------------------------- text helpers

TEST(Utf8, EveryByteStringRoundTrips) {
    const std::string samples[] = {
        "plain.txt", "照片.jpg", "\xff\xfe.bin", "a\x80" "b", "\xed\xa0\x80",  // encoded surrogate: invalid
        "\xc0\xaf", "\xf4\x90\x80\x80", "\xf0\x9f\x98\x80 smile", std::string("nul\0in", 6), "\xe4\xb8",
    };
    for (const auto& s : samples) EXPECT_EQ(wideToUtf8(utf8ToWide(s)), s);
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, char(b));
        EXPECT_EQ(wideToUtf8(utf8ToWide(one)), one) << b;
    }
    EXPECT_EQ(utf8ToWide("\xf0\x9f\x98\x80"), (std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}));
    EXPECT_EQ(utf8ToWide("\xff"), std::wstring(1, wchar_t(0xDCFF)));
}

TEST(Paths, PosixAndWindowsStyles) {
    const PathStyle& px = posixPathStyle();
    const PathStyle& win = windowsPathStyle();
    EXPECT_EQ(parentPath(L"/d/a.txt", px), L"/d");
    EXPECT_EQ(parentPath(L"/a.txt", px), L"/");
    EXPECT_EQ(joinPath(L"/", L"a", px), L"/a");
    EXPECT_EQ(joinPath(L"/d", L"a", px), L"/d/a");
    EXPECT_EQ(fileNameOf(L"/d/a\\b.txt", px), L"a\\b.txt");  // a backslash is an ordinary character
    EXPECT_EQ(fileNameOf(L"/d/", px), L"");
    EXPECT_EQ(parentPath(L"C:\\d\\a.txt", win), L"C:\\d");
    EXPECT_EQ(parentPath(L"C:\\a.txt", win), L"C:\\");
    EXPECT_EQ(joinPath(L"C:\\", L"a.txt", win), L"C:\\a.txt");
    EXPECT_EQ(joinPath(L"C:\\d", L"a.txt", win), L"C:\\d\\a.txt");
    EXPECT_EQ(fileNameOf(L"C:\\d/x\\a.txt", win), L"a.txt");
    EXPECT_EQ(fileNameOf(L"C:", win), L"");
    EXPECT_EQ(fileNameOf(L"\\\\server\\share\\f.txt", win), L"f.txt");
    EXPECT_EQ(fileNameOf(L"\\\\server", win), L"");
}

}  // namespace
}  // namespace zv
