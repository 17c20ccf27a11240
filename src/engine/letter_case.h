// Letter case as an ECMAScript engine changes it (toUpperCase, toLowerCase):
// the full Unicode mappings, no locale. One letter may become several
// (ß → SS, ŉ → ʼN, İ → i̇, ﬁ → FI), so a name's length can change. Surrogate
// pairs are read as the code point they make; lone surrogates (the escapes of
// bytes that were not UTF-8 among them) stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace zv {

std::wstring upperCased(std::wstring_view text);
// Σ becomes ς where it ends a word (Unicode's Final_Sigma).
std::wstring lowerCased(std::wstring_view text);

// Title case: the first letter of each word in its title form (ǆ → ǅ,
// ß → Ss), every other letter in lower case. A word is a run of letters that
// have case, combining marks and digits, with apostrophes (' ’) inside it:
// "l'été" is one word, "2nd" does not start a word at its "n", "mp3" is one.
// Anything else parts words: spaces, - _ . , ( ) [ ] & +, and also letters
// without case (Chinese), so "旅行photo" gives "旅行Photo".
std::wstring titleCased(std::wstring_view text);
// Sentence case: the first letter that has case in its title form, every
// other letter in lower case ("MY TRIP 2024" → "My trip 2024").
std::wstring sentenceCased(std::wstring_view text);

// Equal code point for code point under the simple (one-for-one) upper-case
// mapping, as case-blind file systems compare names: "résumé" and "RÉSUMÉ"
// are, "straße" and "STRASSE" are not.
bool equalIgnoringLetterCase(std::wstring_view a, std::wstring_view b);

// The Unicode version of the tables, "17.0".
const char* letterCaseUnicodeVersion();

}  // namespace zv
