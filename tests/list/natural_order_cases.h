// Pairs of file names and how the list's natural order must rank them. One
// table for every implementation: our own, and the shell's logical
// comparison where the program runs on Windows.
#pragma once

#include <string>

namespace zv::test {

enum class NaturalScope {
    // What any logical comparison of file names agrees on: digits by value,
    // letters without case, a shorter prefix first.
    Common,
    // Our own decisions where shells may differ: leading zeros, the period,
    // punctuation against digits, non-ASCII units, very long runs of digits.
    Own,
};

struct NaturalCase {
    const wchar_t* a;
    const wchar_t* b;
    int expected;  // sign of compare(a, b)
    NaturalScope scope;
};

inline constexpr NaturalCase NaturalCases[] = {
    // Digits by value.
    {L"file2.txt", L"file10.txt", -1, NaturalScope::Common},
    {L"file10.txt", L"file9.txt", 1, NaturalScope::Common},
    {L"2string", L"20string", -1, NaturalScope::Common},
    {L"20string", L"st2ring", -1, NaturalScope::Common},
    {L"st3ring", L"st20ring", -1, NaturalScope::Common},
    {L"st20ring", L"string2", -1, NaturalScope::Common},
    {L"string3", L"string20", -1, NaturalScope::Common},
    {L"img12b", L"img12a", 1, NaturalScope::Common},
    {L"a1b2", L"a1b10", -1, NaturalScope::Common},
    {L"v1.10", L"v1.9", 1, NaturalScope::Common},
    {L"9", L"10", -1, NaturalScope::Common},
    {L"0", L"1", -1, NaturalScope::Common},
    // Case does not count; equal names tie.
    {L"a.txt", L"A.TXT", 0, NaturalScope::Common},
    {L"Report 7.doc", L"report 7.DOC", 0, NaturalScope::Common},
    {L"abc", L"ABD", -1, NaturalScope::Common},
    {L"ZEBRA", L"apple", 1, NaturalScope::Common},
    {L"same", L"same", 0, NaturalScope::Common},
    // A prefix first.
    {L"", L"a", -1, NaturalScope::Common},
    {L"", L"", 0, NaturalScope::Common},
    {L"abc", L"abcd", -1, NaturalScope::Common},
    {L"file", L"file1", -1, NaturalScope::Common},
    // Numbers before letters.
    {L"1abc", L"abc", -1, NaturalScope::Common},
    {L"a9", L"aa", -1, NaturalScope::Common},
    {L"\u6587\u4EF62", L"\u6587\u4EF610", -1, NaturalScope::Common},

    // Runs longer than 64 bits compare by value, not by wrapped value.
    {L"x18446744073709551616", L"x18446744073709551615", 1, NaturalScope::Own},
    {L"x99999999999999999999999999", L"x100000000000000000000000000", -1, NaturalScope::Own},
    {L"x123456789012345678901234567890b", L"x123456789012345678901234567890a", 1, NaturalScope::Own},
    {L"x00000000000000000000000000001", L"x2", -1, NaturalScope::Own},
    // Leading zeros: equal values tie, then more zeros first, and only when
    // nothing else differs; the first difference in zeros decides.
    {L"x01", L"x1", -1, NaturalScope::Own},
    {L"x001", L"x01", -1, NaturalScope::Own},
    {L"x0", L"x00", 1, NaturalScope::Own},
    {L"a1b1", L"a01b2", -1, NaturalScope::Own},
    {L"a01b2", L"a1b2", -1, NaturalScope::Own},
    {L"a1b2", L"a01b3", -1, NaturalScope::Own},
    {L"a01b1", L"a1b01", -1, NaturalScope::Own},
    {L"x01y", L"X1Y", -1, NaturalScope::Own},
    {L"x01.txt", L"x1.TXT", -1, NaturalScope::Own},
    // The period before digits and before every other character.
    {L"a.txt", L"a1.txt", -1, NaturalScope::Own},
    {L"a.txt", L"a (2).txt", -1, NaturalScope::Own},
    {L"a.txt", L"a-b.txt", -1, NaturalScope::Own},
    {L"a.txt", L"a_b.txt", -1, NaturalScope::Own},
    // Digits before punctuation; punctuation by code unit after folding.
    {L"a1", L"a_", -1, NaturalScope::Own},
    {L"a1", L"a ", -1, NaturalScope::Own},
    {L"a b", L"a-b", -1, NaturalScope::Own},
    {L"a_b", L"aab", -1, NaturalScope::Own},
    {L"a[", L"aZ", -1, NaturalScope::Own},
    {L"a~", L"az", 1, NaturalScope::Own},
    // Only 'A'..'Z' fold: other letters compare by code unit.
    {L"\u00E4.txt", L"\u00C4.txt", 1, NaturalScope::Own},
    {L"z.txt", L"\u00E4.txt", -1, NaturalScope::Own},
    // Full-width digits are characters, not numbers.
    {L"a\uFF12", L"a10", 1, NaturalScope::Own},
};

}  // namespace zv::test
