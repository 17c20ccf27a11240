// The replace rule with any pattern, replacement and flags. Each call must
// end quickly (the preview runs it on every keystroke, for every file); the
// fuzzer's -timeout reports one that does not.
//
// Input: one byte of flags (ignore case, first only, regular expression,
// compare with an escaped pattern, escape by code), then "name \x1f find \x1f replacement" as units.
#include <algorithm>
#include <cwchar>
#include <string>

#include "engine/naming.h"
#include "engine/text.h"
#include "fuzz_input.h"

using namespace zv;

namespace {

bool isAlnum(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// The pattern that matches `text` literally. As a user would write it: ASCII
// punctuation behind a backslash (ECMAScript's identity escape), the rest as it
// stands. Or, with `byCode`, every unit but letters and digits as \uXXXX.
std::wstring escapePattern(const std::wstring& text, bool byCode) {
    std::wstring out;
    for (wchar_t c : text) {
        if (isAlnum(c)) {
            out.push_back(c);
        } else if (byCode) {
            wchar_t code[16];
            std::swprintf(code, 16, L"\\u%04x", unsigned(c) & 0xFFFF);
            out += code;
        } else {
            if (c > L' ' && c < 0x7F) out.push_back(L'\\');
            out.push_back(c);
        }
    }
    return out;
}

// The replacement that inserts `text` literally.
std::wstring escapeFormat(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'$') out.push_back(L'$');
        out.push_back(c);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    std::wstring rest = fuzz::unitsFromBytes(data + 1, size - 1);
    const std::wstring name = fuzz::takeField(rest, 0x1F);
    const std::wstring find = fuzz::takeField(rest, 0x1F);
    const std::wstring& replacement = rest;
    const bool ignoreCase = flags & 1, firstOnly = flags & 2, useRegex = flags & 4;

    const std::wstring out = replaceInName(name, {find, replacement, ignoreCase, firstOnly, useRegex});

    // A pass over the list compiles the pattern once: the cache never changes a result.
    RegexCache cache;
    const std::wstring other = replacement + name;
    if (replaceInName(name, {find, replacement, ignoreCase, firstOnly, useRegex}, &cache) != out ||
        replaceInName(other, {find, replacement, ignoreCase, firstOnly, useRegex}, &cache) !=
            replaceInName(other, {find, replacement, ignoreCase, firstOnly, useRegex}))
        fuzz::fail("a cached pattern replaces as a fresh one");
    if (find.empty() && out != replacement + name) fuzz::fail("nothing to find puts the replacement in front");
    if (find.empty()) return 0;

    if (!useRegex) {
        // Plain text found nowhere leaves the name as it was.
        const bool present = ignoreCase ? asciiLowerCopy(name).find(asciiLowerCopy(find)) != std::wstring::npos
                                        : name.find(find) != std::wstring::npos;
        if (!present && out != name) fuzz::fail("plain text not present changed the name");
        // The same text as an escaped pattern does the same, case folding
        // included, as long as only ASCII letters fold: plain text folds A-Z
        // only, a pattern with ignore case folds as ECMAScript does (U+00F8
        // with U+00D8, for one).
        const auto ascii = [](const std::wstring& s) {
            return std::all_of(s.begin(), s.end(), [](wchar_t c) { return c < 0x80; });
        };
        if ((flags & 8) && (!ignoreCase || (ascii(name) && ascii(find)))) {
            const std::wstring viaRegex =
                replaceInName(name, {escapePattern(find, flags & 16), escapeFormat(replacement), ignoreCase, firstOnly, true});
            if (viaRegex != out) fuzz::fail("an escaped pattern replaces like plain text");
        }
    }
    return 0;
}
