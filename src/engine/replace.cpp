// The replace rule. Regular expressions use Boost.Regex in its ECMAScript
// grammar: unlike std::regex it gives up (with an exception we catch) on
// patterns that would otherwise backtrack for ever, so one keystroke in the
// find field can never freeze the window.
#include <cstddef>
#include <exception>
#include <iterator>
#include <stdexcept>

#include <boost/regex.hpp>

#include "engine/naming.h"
#include "engine/text.h"

namespace zv {

namespace {

// Boost's own guard allows a number of steps that grows with the square of
// the pattern's length: a long pattern that backtracks could still run for
// seconds on every name. So every read of the text is also counted, and past
// a budget that no ordinary pattern comes near the search gives up just as
// Boost's guard does.
struct ReadBudget {
    std::ptrdiff_t left;
    void spend() {
        if (--left < 0) throw std::runtime_error("regular expression too costly");
    }
};

// A random-access iterator over the name that charges each read to a budget.
class CountedIter {
public:
    using Base = std::wstring::const_iterator;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = wchar_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const wchar_t*;
    using reference = const wchar_t&;

    CountedIter() = default;
    CountedIter(Base it, ReadBudget* budget) : it(it), budget(budget) {}
    Base base() const { return it; }

    reference operator*() const {
        budget->spend();
        return *it;
    }
    reference operator[](difference_type n) const {
        budget->spend();
        return it[n];
    }
    CountedIter& operator++() { ++it; return *this; }
    CountedIter operator++(int) { CountedIter old = *this; ++it; return old; }
    CountedIter& operator--() { --it; return *this; }
    CountedIter operator--(int) { CountedIter old = *this; --it; return old; }
    CountedIter& operator+=(difference_type n) { it += n; return *this; }
    CountedIter& operator-=(difference_type n) { it -= n; return *this; }
    [[maybe_unused]] friend CountedIter operator+(CountedIter a, difference_type n) { return a += n; }
    [[maybe_unused]] friend CountedIter operator+(difference_type n, CountedIter a) { return a += n; }
    [[maybe_unused]] friend CountedIter operator-(CountedIter a, difference_type n) { return a -= n; }
    friend difference_type operator-(const CountedIter& a, const CountedIter& b) { return a.it - b.it; }
    friend bool operator==(const CountedIter& a, const CountedIter& b) { return a.it == b.it; }
    friend bool operator!=(const CountedIter& a, const CountedIter& b) { return a.it != b.it; }
    [[maybe_unused]] friend bool operator<(const CountedIter& a, const CountedIter& b) { return a.it < b.it; }
    [[maybe_unused]] friend bool operator>(const CountedIter& a, const CountedIter& b) { return a.it > b.it; }
    [[maybe_unused]] friend bool operator<=(const CountedIter& a, const CountedIter& b) { return a.it <= b.it; }
    [[maybe_unused]] friend bool operator>=(const CountedIter& a, const CountedIter& b) { return a.it >= b.it; }

private:
    Base it{};
    ReadBudget* budget = nullptr;
};

// Reads allowed for one call: a few hundred per unit of the name, and a floor
// for short names; about a tenth of a second at worst.
std::ptrdiff_t readBudgetFor(const std::wstring& input) {
    return 2000000 + 400 * std::ptrdiff_t(input.size());
}

using Iter = CountedIter;
using Match = boost::match_results<Iter>;

std::wstring replacePlain(const std::wstring& input, const std::wstring& find, const std::wstring& replacement,
                          bool ignoreCase, bool firstOnly) {
    std::wstring foldedInput, foldedFind;
    const std::wstring* haystack = &input;
    const std::wstring* needle = &find;
    if (ignoreCase) {
        foldedInput = asciiLowerCopy(input);
        foldedFind = asciiLowerCopy(find);
        haystack = &foldedInput;
        needle = &foldedFind;
    }
    std::wstring out;
    size_t p = 0;
    for (;;) {
        const size_t q = haystack->find(*needle, p);
        if (q == std::wstring::npos) break;
        out.append(input, p, q - p);
        out += replacement;
        p = q + find.size();
        if (firstOnly) break;
    }
    out.append(input, p, std::wstring::npos);
    return out;
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The text of a submatch, read without charging the budget.
void appendSpan(std::wstring& out, const Iter& first, const Iter& last) { out.append(first.base(), last.base()); }

void appendGroup(std::wstring& out, const Match& m, size_t group) {
    const auto& g = m[static_cast<int>(group)];
    if (g.matched) appendSpan(out, g.first, g.second);
}

// ECMAScript replacement patterns: $$, $&, $`, $', $n and $nn; anything else
// is copied as it stands.
void appendFormatted(std::wstring& out, const std::wstring& fmt, const Match& m, const std::wstring& input) {
    const size_t groups = m.size() - 1;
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
            appendSpan(out, m[0].first, m[0].second);
            ++i;
        } else if (n == L'`') {
            out.append(input.cbegin(), m[0].first.base());
            ++i;
        } else if (n == L'\'') {
            out.append(m[0].second.base(), input.cend());
            ++i;
        } else if (isDigit(n)) {
            const size_t one = size_t(n - L'0');
            if (i + 2 < fmt.size() && isDigit(fmt[i + 2])) {
                const size_t two = one * 10 + size_t(fmt[i + 2] - L'0');
                if (two >= 1 && two <= groups) {
                    appendGroup(out, m, two);
                    i += 2;
                    continue;
                }
            }
            if (one >= 1 && one <= groups) {
                appendGroup(out, m, one);
                ++i;
            } else {
                out.push_back(L'$');
            }
        } else {
            out.push_back(L'$');
        }
    }
}

// In ECMAScript an escaped punctuation character stands for itself; Boost
// reads \< \> \` and \' as word and text boundaries instead. Those four are
// spelled by their codes, so "a\<b" finds "a<b" as it should.
std::wstring ecmaEscapes(const std::wstring& pattern) {
    std::wstring out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        if (c != L'\\' || i + 1 >= pattern.size()) {
            out.push_back(c);
            continue;
        }
        const wchar_t next = pattern[++i];
        switch (next) {
        case L'<': out += L"\\x{3C}"; break;
        case L'>': out += L"\\x{3E}"; break;
        case L'`': out += L"\\x{60}"; break;
        case L'\'': out += L"\\x{27}"; break;
        default:
            out.push_back(c);
            out.push_back(next);
            break;
        }
    }
    return out;
}

boost::wregex compilePattern(const std::wstring& find, bool ignoreCase) {
    // ECMAScript: '^' and '$' only at the ends of the text, '.' not across line breaks.
    auto syntax = boost::regex_constants::ECMAScript | boost::regex_constants::no_mod_m;
    if (ignoreCase) syntax |= boost::regex_constants::icase;
    return boost::wregex(ecmaEscapes(find), syntax);
}

std::wstring replaceRegex(const std::wstring& input, const boost::wregex& re, const std::wstring& replacement,
                          bool firstOnly) {
    const auto flags = boost::regex_constants::match_default | boost::regex_constants::match_not_dot_newline;

    ReadBudget budget{readBudgetFor(input)};
    const Iter first(input.cbegin(), &budget), last(input.cend(), &budget);
    std::wstring out;
    if (firstOnly) {
        Match m;
        if (!boost::regex_search(first, last, m, re, flags)) return input;
        out.append(input.cbegin(), m[0].first.base());
        appendFormatted(out, replacement, m, input);
        out.append(m[0].second.base(), input.cend());
        return out;
    }
    Iter copied = first;
    for (boost::regex_iterator<Iter> it(first, last, re, flags), end; it != end; ++it) {
        const Match& m = *it;
        appendSpan(out, copied, m[0].first);
        appendFormatted(out, replacement, m, input);
        copied = m[0].second;
    }
    appendSpan(out, copied, last);
    return out;
}

}  // namespace

// Compiling is a pure function of the pattern and the case flag, so one
// compiled pattern (or the knowledge that it does not compile) serves every
// name of a pass.
struct RegexCache::Compiled {
    std::wstring find;
    bool ignoreCase = false;
    bool valid = false;
    boost::wregex re;
};

RegexCache::RegexCache() = default;
RegexCache::~RegexCache() = default;

std::wstring replaceInName(const std::wstring& input, const std::wstring& find, const std::wstring& replacement,
                           bool ignoreCase, bool firstOnly, bool useRegex, RegexCache* cache) {
    if (find.empty()) return replacement + input;
    if (!useRegex) return replacePlain(input, find, replacement, ignoreCase, firstOnly);
    RegexCache local;
    if (!cache) cache = &local;
    auto& compiled = cache->compiled;
    if (!compiled || compiled->find != find || compiled->ignoreCase != ignoreCase) {
        compiled = std::make_unique<RegexCache::Compiled>();
        compiled->find = find;
        compiled->ignoreCase = ignoreCase;
        try {
            compiled->re = compilePattern(find, ignoreCase);
            compiled->valid = true;
        } catch (const std::exception&) {
            compiled->valid = false;  // an invalid pattern: every name passes unchanged
        }
    }
    if (!compiled->valid) return input;
    try {
        return replaceRegex(input, compiled->re, replacement, firstOnly);
    } catch (const std::exception&) {
        // The matcher gave up on this name: it passes unchanged.
        return input;
    }
}

std::wstring replaceInName(const std::wstring& input, const std::wstring& find, const std::wstring& replacement,
                           bool ignoreCase, bool firstOnly, bool useRegex) {
    return replaceInName(input, find, replacement, ignoreCase, firstOnly, useRegex, nullptr);
}

}  // namespace zv
