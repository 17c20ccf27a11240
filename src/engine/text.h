// Text helpers shared by every layer: case folding, comparison, UTF-8
// conversion, hashing. Names are wide strings of UTF-16 code units on every
// platform; case folding never depends on the process locale.
// (Not to be confused with texts.h, plural: the words the engine shows.)
//
// "zv" — the namespace, and the ".~zv_tmp_" of our temporary names — is the
// program's own short mark: every name it leaves on a disk carries it, so
// recovery can tell the program's files from the user's.
#pragma once

#include <string>
#include <cstdint>
#include <string_view>

namespace zv {

inline wchar_t asciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c; }
inline wchar_t asciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c; }

// Equal with 'A'..'Z' folded and nothing else.
inline bool equalIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// FNV-1a over UTF-16 units, each mapped first (asciiLower: a hash for tables
// that compare names with letter case aside).
template <typename Map>
uint64_t fnv1a(std::wstring_view s, Map map) {
    uint64_t h = 14695981039346656037ull;
    for (const wchar_t c : s) {
        h ^= static_cast<uint32_t>(map(c));
        h *= 1099511628211ull;
    }
    return h;
}
inline uint64_t fnv1a(std::wstring_view s) {
    return fnv1a(s, [](wchar_t c) { return c; });
}

// Folds 'A'..'Z' to 'a'..'z' and nothing else; the length never changes.
std::wstring asciiLowerCopy(std::wstring_view s);
std::wstring asciiUpperCopy(std::wstring_view s);
void asciiLowerInPlace(std::wstring& s);

// UTF-8 bytes to UTF-16 units. Bytes that are not valid UTF-8 become the lone
// unit 0xDC00 + byte, so any byte string (a Linux file name) round-trips.
std::wstring utf8ToWide(std::string_view bytes);
// The inverse: lone units 0xDC80..0xDCFF go back to their byte; other lone
// surrogates are written as U+FFFD.
std::string wideToUtf8(std::wstring_view text);
// One code point (at most 0x10FFFF) appended as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace zv
