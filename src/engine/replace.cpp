// The replace rule. Regular expressions are ECMAScript's (without the u flag),
// matched by our own engine on a step budget, so one keystroke in the find
// field can never freeze the window: a search that runs out of steps leaves
// the name unchanged, as an invalid pattern does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ecma_regex.h"
#include "engine/naming.h"
#include "engine/text.h"

namespace zv {

namespace {

// Steps one name may take: enough for any ordinary pattern on the longest
// name (the budget grows with the name, since a pass over a long name with
// many matches is ordinary work), while the worst pattern costs only a few
// milliseconds per name.
int64_t stepBudgetFor(const std::wstring& input) { return 2000000 + 4000 * int64_t(input.size()); }

std::wstring replacePlain(const std::wstring& input, const ReplaceRule& rule) {
    std::wstring foldedInput, foldedFind;
    const std::wstring* haystack = &input;
    std::wstring_view needle = rule.find;
    if (rule.ignoreCase) {
        foldedInput = asciiLowerCopy(input);
        foldedFind = asciiLowerCopy(rule.find);
        haystack = &foldedInput;
        needle = foldedFind;
    }
    std::wstring out;
    size_t p = 0;
    for (;;) {
        const size_t q = haystack->find(needle, p);
        if (q == std::wstring::npos) break;
        out.append(input, p, q - p);
        out += rule.replacement;
        p = q + rule.find.size();
        if (rule.firstOnly) break;
    }
    out.append(input, p, std::wstring::npos);
    return out;
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

using Captures = std::vector<int>;

void appendGroup(std::wstring& out, const std::wstring& input, const Captures& m, size_t group) {
    const int s = m[group * 2], e = m[group * 2 + 1];
    if (s >= 0 && e >= 0) out.append(input, size_t(s), size_t(e - s));
}

// ECMAScript replacement patterns (GetSubstitution): $$, $&, $`, $', $n, $nn
// and, when the pattern names groups, $<name>; anything else is copied as it
// stands.
void appendFormatted(std::wstring& out, std::wstring_view fmt, const Captures& m, const std::wstring& input,
                     const ecma::Regex& re) {
    const size_t groups = re.groupCount();
    const auto& names = re.groupNames();
    const size_t matchStart = size_t(m[0]), matchEnd = size_t(m[1]);
    for (size_t i = 0; i < fmt.size(); ++i) {
        const wchar_t c = fmt[i];
        if (c != L'$' || i + 1 >= fmt.size()) {
            out.push_back(c);
            continue;
        }
        const wchar_t n = fmt[i + 1];
        if (n == L'$') {
            out.push_back(L'$');
            ++i;
        } else if (n == L'&') {
            out.append(input, matchStart, matchEnd - matchStart);
            ++i;
        } else if (n == L'`') {
            out.append(input, 0, matchStart);
            ++i;
        } else if (n == L'\'') {
            out.append(input, matchEnd, std::wstring::npos);
            ++i;
        } else if (isDigit(n)) {
            const size_t one = size_t(n - L'0');
            if (i + 2 < fmt.size() && isDigit(fmt[i + 2])) {
                const size_t two = one * 10 + size_t(fmt[i + 2] - L'0');
                if (two >= 1 && two <= groups) {
                    appendGroup(out, input, m, two);
                    i += 2;
                    continue;
                }
            }
            if (one >= 1 && one <= groups) {
                appendGroup(out, input, m, one);
                ++i;
            } else {
                out.push_back(L'$');
            }
        } else if (n == L'<' && !names.empty()) {
            const size_t close = fmt.find(L'>', i + 2);
            if (close == std::wstring_view::npos) {
                out.push_back(L'$');
                continue;
            }
            const std::wstring_view name = fmt.substr(i + 2, close - i - 2);
            for (const auto& [groupName, group] : names)
                if (groupName == name) appendGroup(out, input, m, size_t(group));
            i = close;
        } else {
            out.push_back(L'$');
        }
    }
}

// String.prototype.replace: with "all", each search starts where the last
// match ended, one unit further after an empty match. False when the search
// ran out of `steps`; `found` says whether anything matched.
bool replaceRegex(const std::wstring& input, const ecma::Regex& re, std::wstring_view replacement, bool firstOnly,
                  std::wstring& out, int64_t& steps, bool& found) {
    Captures m;
    size_t copied = 0, from = 0;
    found = false;
    while (from <= input.size()) {
        const auto outcome = re.search(input, from, m, steps);
        if (outcome == ecma::Regex::Outcome::GaveUp) return false;
        if (outcome == ecma::Regex::Outcome::NotFound) break;
        found = true;
        out.append(input, copied, size_t(m[0]) - copied);
        appendFormatted(out, replacement, m, input, re);
        copied = size_t(m[1]);
        if (firstOnly) break;
        from = m[1] == m[0] ? size_t(m[1]) + 1 : size_t(m[1]);
    }
    out.append(input, copied, std::wstring::npos);
    return true;
}

}  // namespace

// Compiling is a pure function of the pattern and the case flag, so one
// compiled pattern (or the knowledge that it does not compile) serves every
// name of a pass.
struct RegexCache::Compiled {
    std::wstring find;
    bool ignoreCase = false;
    std::unique_ptr<ecma::Regex> re;  // null: the pattern is invalid
    std::wstring problem;             // and why, in words
};

RegexCache::RegexCache() = default;
RegexCache::~RegexCache() = default;

bool RegexCache::patternInvalid(std::wstring* why) const {
    if (!compiled || compiled->re) return false;
    if (why) *why = compiled->problem;
    return true;
}

std::wstring replaceInName(const std::wstring& input, const ReplaceRule& rule, RegexCache* cache) {
    if (cache) cache->gaveUpLast = false;
    if (rule.find.empty()) return std::wstring(rule.replacement) + input;
    if (!rule.regex) return replacePlain(input, rule);
    RegexCache local;
    if (!cache) cache = &local;
    auto& compiled = cache->compiled;
    if (!compiled || compiled->find != rule.find || compiled->ignoreCase != rule.ignoreCase) {
        compiled = std::make_unique<RegexCache::Compiled>();
        compiled->find = rule.find;
        compiled->ignoreCase = rule.ignoreCase;
        ecma::SyntaxProblem problem = ecma::SyntaxProblem::None;
        compiled->re = ecma::Regex::compile(compiled->find, rule.ignoreCase, &problem);
        if (!compiled->re) compiled->problem = ecma::syntaxProblemText(problem);
    }
    if (!compiled->re) return input;  // an invalid pattern: every name passes unchanged
    // The name's own budget, and no more than the pass has left.
    const int64_t budget = stepBudgetFor(input);
    int64_t allowed = budget;
    if (cache->stepPool) allowed = std::min(allowed, cache->stepPool->load(std::memory_order_relaxed));
    int64_t steps = allowed;
    std::wstring out;
    bool found = false;
    const bool finished = allowed > 0 && replaceRegex(input, *compiled->re, rule.replacement, rule.firstOnly, out, steps, found);
    if (cache->stepPool && allowed > 0) cache->stepPool->fetch_sub(allowed - std::max<int64_t>(steps, 0), std::memory_order_relaxed);
    // A search that runs out of steps leaves the name unchanged.
    if (!finished) {
        cache->gaveUpLast = true;
        ++cache->gaveUp;
        return input;
    }
    if (found) ++cache->matched;
    return out;
}

}  // namespace zv
