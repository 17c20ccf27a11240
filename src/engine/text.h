// Text helpers shared by every layer. Names are wide strings of UTF-16 code
// units on every platform; case folding never depends on the process locale.
#pragma once

#include <string>
#include <cstdint>
#include <string_view>

namespace zv {

inline wchar_t asciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c; }
inline wchar_t asciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c; }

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
