// Where a press at x pixels into an edit box's text puts the caret, with the
// shipped fonts at the widgets' text size. The canvases' tests and the
// program's caret self test (--hitdbg) check the same cases.
#pragma once

namespace zv {

struct CaretCase {
    const wchar_t* text;
    float x;
    int caret;
};

inline constexpr CaretCase CaretCases[] = {
    {L"ABC123", 0, 0},        {L"ABC123", 7, 1},  {L"ABC123", 14, 2},       {L"ABC123", 21, 3},
    {L"ABC123", 42, 6},       {L"ABC123", 100, 6}, {L"测试文件.txt", 0, 0}, {L"测试文件.txt", 16, 1},
    {L"测试文件.txt", 32, 2}, {L"a b", 5, 1},      {L"", 10, 0},
};

}  // namespace zv
