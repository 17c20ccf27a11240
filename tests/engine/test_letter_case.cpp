// Letter case over all of Unicode: the case rules of the combo box, and how
// a change of letter case alone is told from a new name. (Upper and lower
// case are compared with node's on every code point by case_diff; these are
// the cases a person checks by eye, title and sentence case among them.)
#include <gtest/gtest.h>

#include <string>

#include "engine/letter_case.h"
#include "engine/naming.h"
#include "engine/text.h"

namespace zv {
namespace {

// Names are UTF-16 units on every platform: u"" literals, unit for unit.
std::wstring w(std::u16string_view s) {
    std::wstring out;
    for (const char16_t u : s) out.push_back(wchar_t(u));
    return out;
}

std::string shown(const std::wstring& s) { return wideToUtf8(s); }

struct CaseRow {
    const char* what;
    std::u16string_view text, upper, lower, title, sentence;
};

TEST(LetterCase, ByHand) {
    const CaseRow rows[] = {
        {"accents", u"résumé été", u"RÉSUMÉ ÉTÉ", u"résumé été", u"Résumé Été", u"Résumé été"},
        {"shouting", u"MY TRIP TO ÅRHUS", u"MY TRIP TO ÅRHUS", u"my trip to århus", u"My Trip To Århus",
         u"My trip to århus"},
        {"sharp s grows", u"straße", u"STRASSE", u"straße", u"Straße", u"Straße"},
        {"sharp s first", u"ßa", u"SSA", u"ßa", u"Ssa", u"Ssa"},
        {"capital sharp s", u"STRAẞE", u"STRAẞE", u"straße", u"Straße", u"Straße"},
        {"dotted capital I", u"İSTANBUL", u"İSTANBUL", u"i\u0307stanbul", u"İstanbul", u"İstanbul"},
        {"dotless i", u"ılık", u"ILIK", u"ılık", u"Ilık", u"Ilık"},
        {"apostrophe n", u"ŉ", u"ʼN", u"ŉ", u"ʼN", u"ʼN"},
        {"ligature", u"ﬁle ﬂow", u"FILE FLOW", u"ﬁle ﬂow", u"File Flow", u"File ﬂow"},
        {"digraph", u"ǆemal ǄEMAL", u"ǄEMAL ǄEMAL", u"ǆemal ǆemal", u"ǅemal ǅemal", u"ǅemal ǆemal"},
        {"final sigma", u"ΟΔΟΣ ΣΟΦΟΣ", u"ΟΔΟΣ ΣΟΦΟΣ", u"οδο\u03C2 σοφο\u03C2", u"Οδο\u03C2 Σοφο\u03C2",
         u"Οδο\u03C2 σοφο\u03C2"},
        {"sigma alone", u"Σ", u"Σ", u"σ", u"Σ", u"Σ"},
        {"iota subscript", u"ᾳ ᾼ", u"ΑΙ ΑΙ", u"ᾳ ᾳ", u"ᾼ ᾼ", u"ᾼ ᾳ"},
        {"astral letters", u"\U00010428\U00010429 x", u"\U00010400\U00010401 X", u"\U00010428\U00010429 x",
         u"\U00010400\U00010429 X", u"\U00010400\U00010429 x"},
        {"cyrillic", u"москва-сити", u"МОСКВА-СИТИ", u"москва-сити", u"Москва-Сити", u"Москва-сити"},
        {"no case", u"旅行 2024", u"旅行 2024", u"旅行 2024", u"旅行 2024", u"旅行 2024"},
        {"empty", u"", u"", u"", u"", u""},
    };
    for (const CaseRow& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(shown(upperCased(w(r.text))), shown(w(r.upper)));
        EXPECT_EQ(shown(lowerCased(w(r.text))), shown(w(r.lower)));
        EXPECT_EQ(shown(titleCased(w(r.text))), shown(w(r.title)));
        EXPECT_EQ(shown(sentenceCased(w(r.text))), shown(w(r.sentence)));
    }
}

TEST(LetterCase, WordsForTitleCase) {
    const std::pair<std::u16string_view, std::u16string_view> rows[] = {
        {u"the_big-day.(final) copy", u"The_Big-Day.(Final) Copy"},
        {u"don't stop", u"Don't Stop"},
        {u"l’été", u"L’été"},
        {u"2nd place 1st_day", u"2nd Place 1st_Day"},
        {u"mp3 player x264", u"Mp3 Player X264"},
        {u"旅行photo", u"旅行Photo"},
        {u"e\u0301te\u0301 à", u"E\u0301te\u0301 À"},  // marks stay inside their word
        {u"McDONALD iPhone", u"Mcdonald Iphone"},
        {u"[draft]notes+ideas&more,v2", u"[Draft]Notes+Ideas&More,V2"},
    };
    for (const auto& [text, title] : rows) EXPECT_EQ(shown(titleCased(w(text))), shown(w(title)));
}

// Bytes that were not UTF-8 came in as lone surrogates: no rule may touch
// them, and they stand for letters of an older encoding, inside their word.
TEST(LetterCase, LoneSurrogatesStay) {
    const std::wstring text = {L'a', wchar_t(0xDCE9), L'b', wchar_t(0xD800), L'\u00e9'};
    const std::wstring upper = {L'A', wchar_t(0xDCE9), L'B', wchar_t(0xD800), L'\u00c9'};
    EXPECT_EQ(upperCased(text), upper);
    EXPECT_EQ(lowerCased(upper), text);
    EXPECT_EQ(titleCased(text), (std::wstring{L'A', wchar_t(0xDCE9), L'b', wchar_t(0xD800), L'\u00e9'}));
}

TEST(CasePolicy, EachChoiceOnAName) {
    struct Row {
        CasePolicy policy;
        std::u16string_view name, result;
    };
    const Row rows[] = {
        {CasePolicy::KeepCase, u"résumé été.PDF", u"résumé été.PDF"},
        {CasePolicy::LowerStem, u"ÉTÉ À PARIS.JPG", u"été à paris.JPG"},
        {CasePolicy::LowerExtension, u"ÉTÉ.ÉPS", u"ÉTÉ.éps"},
        {CasePolicy::LowerBoth, u"ΟΔΟΣ.ΤΧΤ", u"οδο\u03C2.τχτ"},
        {CasePolicy::UpperStem, u"straße.txt", u"STRASSE.txt"},
        {CasePolicy::UpperExtension, u"café.ﬁg", u"café.FIG"},
        {CasePolicy::UpperBoth, u"résumé été.pdf", u"RÉSUMÉ ÉTÉ.PDF"},
        {CasePolicy::TitleStem, u"résumé été.PDF", u"Résumé Été.PDF"},
        {CasePolicy::TitleStem, u"ßüß.txt", u"Ssüß.txt"},
        {CasePolicy::SentenceStem, u"MY TRIP TO ÅRHUS.JPG", u"My trip to århus.JPG"},
        {CasePolicy::SentenceStem, u"01 the song.mp3", u"01 The song.mp3"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(shown(w(r.name)) + " policy " + std::to_string(int(r.policy)));
        EXPECT_EQ(shown(applyCasePolicy(w(r.name), r.policy)), shown(w(r.result)));
    }
}

// A name that grows under its case rule: the rules after it (insert at a
// position, delete a range, the extension) count on the new name.
TEST(CasePolicy, RulesAfterALongerNameCountOnIt) {
    FileEntry e;
    e.name = w(u"maß.txt");
    e.path = L"/d/" + e.name;
    RuleSettings r;
    r.casePolicy = CasePolicy::UpperBoth;
    r.insertEnabled = true;
    r.insertPosition = 5;  // after "MASS"
    r.insertText = L"_1";
    std::wstring out;
    ASSERT_TRUE(computeName(r, e, out));
    EXPECT_EQ(shown(out), "MASS_1.TXT");

    r.insertEnabled = false;
    r.rangeEnabled = true;
    r.rangeStart = 3;
    r.rangeCount = 2;  // the two S that ß became
    ASSERT_TRUE(computeName(r, e, out));
    EXPECT_EQ(shown(out), "MA.TXT");
}

TEST(NameChange, LetterCaseOfAnyLetterOneForOne) {
    struct Row {
        std::u16string_view next, current;
        NameChange change;
    };
    const Row rows[] = {
        {u"photo.jpg", u"photo.jpg", NameChange::Same},
        {u"PHOTO.jpg", u"photo.jpg", NameChange::LetterCaseOnly},
        {u"ÉTÉ.txt", u"été.txt", NameChange::LetterCaseOnly},
        {u"ǅemal", u"ǆemal", NameChange::LetterCaseOnly},
        {u"\U00010400.txt", u"\U00010428.txt", NameChange::LetterCaseOnly},
        {u"ΣΟΦΟΣ", u"σοφος", NameChange::LetterCaseOnly},
        {u"STRASSE", u"straße", NameChange::Other},  // a case-blind disk keeps these apart too
        {u"ete.txt", u"été.txt", NameChange::Other},
        {u"photos.jpg", u"photo.jpg", NameChange::Other},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(shown(w(r.next)) + " from " + shown(w(r.current)));
        EXPECT_EQ(nameChangeOf(w(r.next), w(r.current)), r.change);
    }
}

}  // namespace
}  // namespace zv
