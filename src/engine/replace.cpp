// The replace rule. Regular expressions use Boost.Regex in its ECMAScript
// grammar: unlike std::regex it gives up (with an exception we catch) on
// patterns that would otherwise backtrack for ever, so one keystroke in the
// find field can never freeze the window.
#include <exception>

#include <boost/regex.hpp>

#include "engine/naming.h"
#include "engine/text.h"

namespace zv {

namespace {

using Iter = std::wstring::const_iterator;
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

void appendGroup(std::wstring& out, const Match& m, size_t group) {
    if (m[static_cast<int>(group)].matched) out.append(m[static_cast<int>(group)].first, m[static_cast<int>(group)].second);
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
            out.append(m[0].first, m[0].second);
            ++i;
        } else if (n == L'`') {
            out.append(input.cbegin(), m[0].first);
            ++i;
        } else if (n == L'\'') {
            out.append(m[0].second, input.cend());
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

std::wstring replaceRegex(const std::wstring& input, const std::wstring& find, const std::wstring& replacement,
                          bool ignoreCase, bool firstOnly) {
    // ECMAScript: '^' and '$' only at the ends of the text, '.' not across line breaks.
    auto syntax = boost::regex_constants::ECMAScript | boost::regex_constants::no_mod_m;
    if (ignoreCase) syntax |= boost::regex_constants::icase;
    const boost::wregex re(find, syntax);
    const auto flags = boost::regex_constants::match_default | boost::regex_constants::match_not_dot_newline;

    std::wstring out;
    if (firstOnly) {
        Match m;
        if (!boost::regex_search(input.cbegin(), input.cend(), m, re, flags)) return input;
        out.append(input.cbegin(), m[0].first);
        appendFormatted(out, replacement, m, input);
        out.append(m[0].second, input.cend());
        return out;
    }
    Iter copied = input.cbegin();
    for (boost::wsregex_iterator it(input.cbegin(), input.cend(), re, flags), end; it != end; ++it) {
        const Match& m = *it;
        out.append(copied, m[0].first);
        appendFormatted(out, replacement, m, input);
        copied = m[0].second;
    }
    out.append(copied, input.cend());
    return out;
}

}  // namespace

std::wstring replaceInName(const std::wstring& input, const std::wstring& find, const std::wstring& replacement,
                           bool ignoreCase, bool firstOnly, bool useRegex) {
    if (find.empty()) return replacement + input;
    if (!useRegex) return replacePlain(input, find, replacement, ignoreCase, firstOnly);
    try {
        return replaceRegex(input, find, replacement, ignoreCase, firstOnly);
    } catch (const std::exception&) {
        // An invalid pattern, or the matcher giving up: the name passes unchanged.
        return input;
    }
}

}  // namespace zv
