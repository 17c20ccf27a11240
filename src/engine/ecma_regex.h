// Regular expressions as ECMAScript reads them without the u flag: patterns
// and texts are UTF-16 code units, case folding is ECMAScript's own table (no
// locale), and every search runs on a step budget so that no pattern can keep
// the caller busy for long.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zv::ecma {

struct Program;

// Why a pattern was refused, in terms a person can act on. The first fault
// the parser meets, reading from the left, names the kind (as ECMAScript
// engines report it; a duplicate group name counts when its group closes,
// an unknown name in \k<name> once the whole pattern is read).
enum class SyntaxProblem {
    None,
    UnclosedGroup,         // a ( with no )
    UnmatchedParenthesis,  // a ) with no (
    UnclosedClass,         // a [ with no ]
    NothingToRepeat,       // *, +, ?, {n} at the start, after ^ $ \b \B, a lookbehind or another quantifier
    QuantifierOutOfOrder,  // {3,1}
    ClassRangeOutOfOrder,  // [z-a]
    TrailingBackslash,     // a \ as the last unit
    UnknownGroupKind,      // (? followed by none of : = ! < (inline flags such as (?i) included)
    BadGroupName,          // (?<1>...), (?<>...), \k without <name> when the pattern names groups
    DuplicateGroupName,    // (?<a>.)(?<a>.)
    UnknownGroupName,      // \k<b> where no group is named b
    TooDeep,               // groups nested deeper than Regex::kMaxNesting
    Other,                 // anything else (an escape not allowed here)
};

// A short text for the person who typed the pattern.
const wchar_t* syntaxProblemText(SyntaxProblem problem);

class Regex {
public:
    // Null when the pattern is not valid ECMAScript (where an ECMAScript
    // engine throws a SyntaxError), or nests groups deeper than kMaxNesting;
    // then *why, if given, says what is wrong (None when compiled).
    static std::unique_ptr<Regex> compile(const std::wstring& pattern, bool ignoreCase,
                                          SyntaxProblem* why = nullptr);
    ~Regex();

    enum class Outcome { Found, NotFound, GaveUp };

    // Tries each start position from `from` to the end of `text` (inclusive),
    // as RegExpBuiltinExec does. On Found, `captures` holds start and end of
    // the whole match and of each group (-1 for a group that did not take
    // part). Each step of the search is taken off `steps`; GaveUp when it runs out.
    Outcome search(const std::wstring& text, size_t from, std::vector<int>& captures, int64_t& steps) const;

    // Capturing groups, not counting the whole match.
    size_t groupCount() const;
    // Named groups and their numbers; empty when the pattern names none.
    const std::vector<std::pair<std::wstring, int>>& groupNames() const;

    static constexpr int kMaxNesting = 256;

private:
    explicit Regex(std::unique_ptr<Program> program);
    std::unique_ptr<Program> program;
};

}  // namespace zv::ecma
