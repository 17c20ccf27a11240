// The entry's own texts, verbatim.
#pragma once

namespace zv::apptext {

inline constexpr const wchar_t* AlreadyRunning = L"Tolvane 已在运行。";
inline constexpr const wchar_t* WindowCreateFailed = L"窗口创建失败。";
inline constexpr const char* SingleInstanceName = "Tolvane_SingleInstance_Mutex";

}  // namespace zv::apptext
