// The entry's own texts, verbatim.
#pragma once

#include <cstdint>
#include <string>

namespace zv::apptext {

inline constexpr const wchar_t* AlreadyRunning = L"Tolvane 已在运行。";
inline constexpr const wchar_t* WindowCreateFailed = L"窗口创建失败。";
inline constexpr const char* SingleInstanceName = "Tolvane_SingleInstance_Mutex";

// At start, after files left under temporary names by an interrupted run were
// put back: "上次重命名意外中断，已恢复 3 个文件的原名。" and, when some could
// not be, "另有 1 个文件未能恢复，仍保留临时文件名。"
inline constexpr const wchar_t* RecoveredPrefix = L"上次重命名意外中断，已恢复 ";
inline constexpr const wchar_t* RecoveredSuffix = L" 个文件的原名。";
inline constexpr const wchar_t* NotRecoveredPrefix = L"另有 ";
inline constexpr const wchar_t* NotRecoveredSuffix = L" 个文件未能恢复，仍保留临时文件名。";

// "另有 1 个文件的原名已被占用，已改为计划的新名。"
inline constexpr const wchar_t* CompletedPrefix = L"另有 ";
inline constexpr const wchar_t* CompletedSuffix = L" 个文件的原名已被占用，已改为计划的新名。";

// Then, on lines of their own, what is left for a later start (the folders
// not reached, the files still under a temporary name: leftover).
inline std::wstring recoveryNotice(int32_t restored, int32_t notRestored, int32_t completed = 0,
                                   const std::wstring& leftover = {}) {
    std::wstring text = RecoveredPrefix + std::to_wstring(restored) + RecoveredSuffix;
    if (completed > 0) text += CompletedPrefix + std::to_wstring(completed) + CompletedSuffix;
    if (notRestored > 0) text += NotRecoveredPrefix + std::to_wstring(notRestored) + NotRecoveredSuffix;
    if (!leftover.empty()) text += L"\n\n" + leftover;
    return text;
}

}  // namespace zv::apptext
