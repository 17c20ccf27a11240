#include "engine/letter_case.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace zv {

namespace {

// A code point and what it maps to: up to three code points, 0 after the last.
struct CaseEntry {
    char32_t from;
    char32_t to[3];
};

#include "engine/case_tables.inc"

constexpr char32_t Sigma = 0x03A3;
constexpr char32_t FinalSigma = 0x03C2;

template <size_t N>
const CaseEntry* findEntry(const CaseEntry (&table)[N], char32_t c) {
    const CaseEntry* it = std::lower_bound(std::begin(table), std::end(table), c,
                                           [](const CaseEntry& e, char32_t v) { return e.from < v; });
    return it != std::end(table) && it->from == c ? it : nullptr;
}

template <size_t N>
bool inRanges(const char32_t (&ranges)[N][2], char32_t c) {
    const auto* it = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                      [](char32_t v, const char32_t (&r)[2]) { return v < r[0]; });
    return it != std::begin(ranges) && c <= (*std::prev(it))[1];
}

bool isCased(char32_t c) { return inRanges(kCasedRanges, c); }
bool isCaseIgnorable(char32_t c) { return inRanges(kCaseIgnorableRanges, c); }
// A lone surrogate mostly stands for a byte of an older encoding's letter
// ("m\xe9lange"): it does not part words.
bool isWordPart(char32_t c) { return (c >= 0xD800 && c <= 0xDFFF) || inRanges(kWordRanges, c); }
bool isApostrophe(char32_t c) { return c == U'\'' || c == 0x2019; }

bool isHigh(wchar_t u) { return (uint32_t(u) & 0xFC00) == 0xD800; }
bool isLow(wchar_t u) { return (uint32_t(u) & 0xFC00) == 0xDC00; }

// The code point at `at` (a lone surrogate is one by itself); `at` moves past it.
char32_t next(std::wstring_view s, size_t& at) {
    const wchar_t u = s[at++];
    if (isHigh(u) && at < s.size() && isLow(s[at]))
        return 0x10000 + ((char32_t(uint32_t(u) & 0x3FF) << 10) | (uint32_t(s[at++]) & 0x3FF));
    return char32_t(uint32_t(u));
}

// The code point that ends before `at`; `at` moves to its start.
char32_t previous(std::wstring_view s, size_t& at) {
    const wchar_t u = s[--at];
    if (isLow(u) && at > 0 && isHigh(s[at - 1])) {
        --at;
        return 0x10000 + ((char32_t(uint32_t(s[at]) & 0x3FF) << 10) | (uint32_t(u) & 0x3FF));
    }
    return char32_t(uint32_t(u));
}

void append(std::wstring& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(wchar_t(0xD800 + (c >> 10)));
        out.push_back(wchar_t(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(wchar_t(c));
    }
}

void appendMapped(std::wstring& out, const CaseEntry* e, char32_t c) {
    if (!e) return append(out, c);
    for (const char32_t m : e->to) {
        if (m == 0) break;
        append(out, m);
    }
}

// Σ ends a word when a letter with case comes before it and none after it,
// case-ignorable code points (marks, apostrophes) passed over on both sides.
// [start, end) is where the Σ stands.
bool endsWord(std::wstring_view s, size_t start, size_t end) {
    bool after = false;
    for (size_t at = end; at < s.size();) {
        const char32_t c = next(s, at);
        if (isCaseIgnorable(c)) continue;
        after = isCased(c);
        break;
    }
    if (after) return false;
    for (size_t at = start; at > 0;) {
        const char32_t c = previous(s, at);
        if (isCaseIgnorable(c)) continue;
        return isCased(c);
    }
    return false;
}

void appendLower(std::wstring& out, std::wstring_view s, char32_t c, size_t start, size_t end) {
    if (c == Sigma && endsWord(s, start, end)) return append(out, FinalSigma);
    appendMapped(out, findEntry(kLowerCase, c), c);
}

void appendTitle(std::wstring& out, char32_t c) {
    if (const CaseEntry* t = findEntry(kTitleCase, c)) return appendMapped(out, t, c);
    appendMapped(out, findEntry(kUpperCase, c), c);
}

bool allAscii(std::wstring_view s) {
    return std::all_of(s.begin(), s.end(), [](wchar_t u) { return uint32_t(u) < 0x80; });
}

// Title case (words) or sentence case (only the first letter).
std::wstring capitalized(std::wstring_view s, bool everyWord) {
    std::wstring out;
    out.reserve(s.size());
    bool inWord = false, capitalDone = false;
    for (size_t at = 0; at < s.size();) {
        const size_t start = at;
        const char32_t c = next(s, at);
        if (!isCased(c)) {
            append(out, c);
        } else if (everyWord ? !inWord : !capitalDone) {
            appendTitle(out, c);
            capitalDone = true;
        } else {
            appendLower(out, s, c, start, at);
        }
        inWord = isWordPart(c) || (inWord && isApostrophe(c));
    }
    return out;
}

char32_t simpleUpper(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
    if (const CaseEntry* e = findEntry(kUpperCase, c)) {
        if (e->to[1] == 0) return e->to[0];
        const auto* it = std::lower_bound(std::begin(kSimpleUpperCase), std::end(kSimpleUpperCase), c,
                                          [](const char32_t (&p)[2], char32_t v) { return p[0] < v; });
        if (it != std::end(kSimpleUpperCase) && (*it)[0] == c) return (*it)[1];
    }
    return c;
}

}  // namespace

std::wstring upperCased(std::wstring_view s) {
    std::wstring out;
    if (allAscii(s)) {
        out.assign(s);
        for (wchar_t& u : out)
            if (u >= L'a' && u <= L'z') u = wchar_t(u - 32);
        return out;
    }
    out.reserve(s.size());
    for (size_t at = 0; at < s.size();) {
        const char32_t c = next(s, at);
        appendMapped(out, findEntry(kUpperCase, c), c);
    }
    return out;
}

std::wstring lowerCased(std::wstring_view s) {
    std::wstring out;
    if (allAscii(s)) {
        out.assign(s);
        for (wchar_t& u : out)
            if (u >= L'A' && u <= L'Z') u = wchar_t(u + 32);
        return out;
    }
    out.reserve(s.size());
    for (size_t at = 0; at < s.size();) {
        const size_t start = at;
        const char32_t c = next(s, at);
        appendLower(out, s, c, start, at);
    }
    return out;
}

std::wstring titleCased(std::wstring_view s) { return capitalized(s, true); }

std::wstring sentenceCased(std::wstring_view s) { return capitalized(s, false); }

bool equalIgnoringLetterCase(std::wstring_view a, std::wstring_view b) {
    size_t i = 0, k = 0;
    while (i < a.size() && k < b.size())
        if (simpleUpper(next(a, i)) != simpleUpper(next(b, k))) return false;
    return i == a.size() && k == b.size();
}

const char* letterCaseUnicodeVersion() { return kCaseTablesUnicode; }

}  // namespace zv
