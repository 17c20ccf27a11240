// Our own natural order of file names, the one the list's first column uses
// wherever the shell offers no logical comparison of its own.
//
// A name is read as a sequence of pieces: a run of '0'..'9' is one number,
// a '.' is a period, and every other code unit is a piece by itself. Pieces
// compare by class first (period < number < everything else), so "a.txt"
// comes before "a1.txt" and "a (2).txt", the way a Windows user sees them.
// Within a class:
// - numbers by value, however long the run (no 64-bit limit: the significant
//   digits compare by length, then digit by digit);
// - other units by code unit value after folding 'A'..'Z' to 'a'..'z'
//   (no other case folding, nothing locale-dependent).
// A name whose pieces run out first is the lesser. Equal values spelled with
// different leading zeros tie at first; only when the two names are equal in
// every other respect does the first such difference decide, the number with
// more zeros first: "a1b1" < "a01b2" < "a1b2" < "a01b3", and "x01" < "x1".
// Names that differ only in the case of ASCII letters compare equal.
//
// Inline so that the fuzz target and the tests can call it on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zv {

namespace natural_detail {

enum PieceClass : int { Period = 0, Number = 1, Other = 2 };

inline bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

inline int pieceClass(wchar_t c) {
    if (c == L'.') return Period;
    return isDigit(c) ? Number : Other;
}

inline uint32_t folded(wchar_t c) {
    const uint32_t u = static_cast<uint32_t>(c);
    return (u >= 'A' && u <= 'Z') ? u + 32 : u;
}

}  // namespace natural_detail

// Negative, zero or positive (always -1, 0 or 1).
inline int naturalCompareOwn(std::wstring_view a, std::wstring_view b) {
    using namespace natural_detail;
    size_t i = 0, j = 0;
    int zerosTie = 0;  // the first leading-zero difference, used only on a full tie
    while (i < a.size() && j < b.size()) {
        const int ca = pieceClass(a[i]);
        const int cb = pieceClass(b[j]);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca != Number) {
            const uint32_t fa = folded(a[i]);
            const uint32_t fb = folded(b[j]);
            if (fa != fb) return fa < fb ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        size_t sa = i;  // first significant digit
        while (sa < a.size() && a[sa] == L'0') ++sa;
        size_t ea = sa;
        while (ea < a.size() && isDigit(a[ea])) ++ea;
        size_t sb = j;
        while (sb < b.size() && b[sb] == L'0') ++sb;
        size_t eb = sb;
        while (eb < b.size() && isDigit(b[eb])) ++eb;
        if (ea - sa != eb - sb) return ea - sa < eb - sb ? -1 : 1;
        for (size_t k = 0; k < ea - sa; ++k)
            if (a[sa + k] != b[sb + k]) return a[sa + k] < b[sb + k] ? -1 : 1;
        if (zerosTie == 0 && sa - i != sb - j) zerosTie = sa - i > sb - j ? -1 : 1;
        i = ea;
        j = eb;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return zerosTie;
}

}  // namespace zv
