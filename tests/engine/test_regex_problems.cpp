// Why a pattern is refused: the kind the find field names next to it. Where
// a pattern holds more than one fault, the kind is the one an ECMAScript
// engine reports (tests/regex/regex_diff checks the same against node).
#include <gtest/gtest.h>

#include <string>

#include "engine/ecma_regex.h"

namespace zv::ecma {
namespace {

using P = SyntaxProblem;

struct Case {
    const wchar_t* pattern;
    P expected;
};

void expectProblems(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        for (const bool ignoreCase : {false, true}) {
            P why = P::Other;
            const bool compiled = Regex::compile(c->pattern, ignoreCase, &why) != nullptr;
            EXPECT_EQ(compiled, c->expected == P::None) << "pattern " << c->pattern;
            EXPECT_EQ(int(why), int(c->expected)) << "pattern " << c->pattern << " ignoreCase " << ignoreCase;
        }
    }
}

TEST(RegexProblems, EachFaultHasItsKind) {
    const Case cases[] = {
        // Valid, including the Annex B forms that look like faults.
        {L"a(b)c", P::None},
        {L"x{1,2}{", P::None},            // a '{' that starts no quantifier is itself
        {L"a{3,1", P::None},
        {L"]", P::None},
        {L"}", P::None},
        {L"[\\d-a]", P::None},            // a class escape at either end of '-' is no range
        {L"\\k<a>", P::None},             // \k is an identity escape while no group is named
        {L"(?<a>x)\\k<a>", P::None},
        {L"(?=a)*", P::None},             // a lookahead may be repeated
        {L"\\c", P::None},
        {L"[\\c]", P::None},
        {L"a{2147483648,2147483647}", P::None},  // both saturate to the same bound
        // Groups.
        {L"(a", P::UnclosedGroup},
        {L"((a)", P::UnclosedGroup},
        {L"(?:", P::UnclosedGroup},
        {L"(?=a", P::UnclosedGroup},
        {L"(?<!a", P::UnclosedGroup},
        {L"a)", P::UnmatchedParenthesis},
        {L"(a))", P::UnmatchedParenthesis},
        {L"(?x)", P::UnknownGroupKind},
        {L"(?i)abc", P::UnknownGroupKind},
        {L"(?P<n>x)", P::UnknownGroupKind},
        {L"(?", P::UnknownGroupKind},
        // Classes.
        {L"[a", P::UnclosedClass},
        {L"[\\c", P::UnclosedClass},
        {L"[z-a]", P::ClassRangeOutOfOrder},
        {L"[\\u9fa5-\\u4e00]", P::ClassRangeOutOfOrder},
        // Quantifiers.
        {L"*", P::NothingToRepeat},
        {L"a|+", P::NothingToRepeat},
        {L"a**", P::NothingToRepeat},
        {L"a??+", P::NothingToRepeat},
        {L"{2}", P::NothingToRepeat},
        {L"{3,1}", P::NothingToRepeat},   // nothing to repeat is seen before the order
        {L"x{2}{3}", P::NothingToRepeat},
        {L"^*", P::NothingToRepeat},
        {L"\\b+", P::NothingToRepeat},
        {L"(?<=a)*", P::NothingToRepeat},  // a lookbehind takes no quantifier
        {L"(?<!a){2}", P::NothingToRepeat},
        {L"a{3,1}", P::QuantifierOutOfOrder},
        {L"a{10,9}?", P::QuantifierOutOfOrder},
        // Backslashes.
        {L"\\", P::TrailingBackslash},
        {L"ab\\", P::TrailingBackslash},
        {L"[\\", P::TrailingBackslash},
        // Names.
        {L"(?<1a>x)", P::BadGroupName},
        {L"(?<>x)", P::BadGroupName},
        {L"(?<a", P::BadGroupName},
        {L"(?<a)", P::BadGroupName},
        {L"(?<", P::BadGroupName},
        {L"(?<a>x)\\k", P::BadGroupName},
        {L"(?<a>x)\\kb", P::BadGroupName},
        {L"(?<a>x)\\k<>", P::BadGroupName},
        {L"(?<a>x)\\k<a", P::BadGroupName},
        {L"(?<a>x)(?<a>y)", P::DuplicateGroupName},
        {L"(?<a>x)|(?<a>y)", P::DuplicateGroupName},
        {L"(?<a>(?<a>x))", P::DuplicateGroupName},
        {L"(?<a>x)\\k<b>", P::UnknownGroupName},
        {L"\\k<b>(?<a>x)", P::UnknownGroupName},
        // What fits no kind of its own.
        {L"(?<a>x)[\\k]", P::Other},
    };
    expectProblems(std::begin(cases), std::end(cases));
}

// The first fault from the left decides, except that a repeated name counts
// when its group closes and an unknown name in \k<name> once all is read.
TEST(RegexProblems, TheFaultAnEcmaScriptEngineReportsFirst) {
    const Case cases[] = {
        {L"[z-a", P::ClassRangeOutOfOrder},
        {L"a)[", P::UnmatchedParenthesis},
        {L"(a\\", P::TrailingBackslash},
        {L"*(", P::NothingToRepeat},
        {L"(?<a>x)\\k<b>[", P::UnclosedClass},
        {L"(?<a>x)\\k<b>)", P::UnmatchedParenthesis},
        {L"(?<a>x)(?<a>", P::UnclosedGroup},
        {L"(?<a>(?<a>x)", P::UnclosedGroup},
        {L"(?<a>.)\\k<a>(?<a>.)", P::DuplicateGroupName},
        {L"(?<a>x)(?<a>y)\\k<b>", P::DuplicateGroupName},
    };
    expectProblems(std::begin(cases), std::end(cases));
}

TEST(RegexProblems, NestingBeyondTheLimitIsTooDeep) {
    const auto nested = [](int depth, const wchar_t* after) {
        return std::wstring(size_t(depth), L'(') + L"a" + std::wstring(size_t(depth), L')') + after;
    };
    const std::wstring deepest = nested(Regex::kMaxNesting, L""), tooDeep = nested(Regex::kMaxNesting + 1, L""),
                       tooDeepThenUnclosed = nested(Regex::kMaxNesting + 1, L"[");
    const Case cases[] = {
        {deepest.c_str(), P::None},
        {tooDeep.c_str(), P::TooDeep},
        {tooDeepThenUnclosed.c_str(), P::TooDeep},
    };
    expectProblems(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace zv::ecma
