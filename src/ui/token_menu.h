// The template page's menu of tokens: what each row shows and puts into
// the template.
#pragma once

#include <cstdint>
#include <iterator>

namespace zv {

struct TokenMenuItem {
    const wchar_t* label;  // what it is, in words
    const wchar_t* token;  // what goes into the template
};
inline constexpr TokenMenuItem TokenMenuItems[] = {
    {L"拍摄时间", L"<taken:yyyy-MM-dd HH.mm.ss>"},
    {L"拍摄时间（含毫秒）", L"<taken:yyyyMMdd_HHmmss_fff>"},
    {L"拍摄或修改日期", L"<taken|modified:yyyy-MM-dd>"},
    {L"修改时间", L"<modified:yyyy-MM-dd HH.mm.ss>"},
    {L"创建时间", L"<created:yyyy-MM-dd HH.mm.ss>"},
    {L"相机型号", L"<camera>"},
    {L"宽 × 高", L"<width>x<height>"},
};
inline constexpr int32_t TokenMenuCount = int32_t(std::size(TokenMenuItems));
inline constexpr float TokenMenuRowHeight = 22;

}  // namespace zv
