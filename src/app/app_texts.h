// The entry's own texts, verbatim.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zv::apptext {

inline constexpr const wchar_t* AlreadyRunning = L"Tolvane 已在运行。";
inline constexpr const wchar_t* WindowCreateFailed = L"窗口创建失败。";
inline constexpr const char* SingleInstanceName = "Tolvane_SingleInstance_Mutex";

// A later start whose paths the running copy did not take (it did not answer
// in time, or there is nothing to answer): which paths, so none is lost in
// silence. "Tolvane 已在运行，但以下路径未能交给它：", the paths one a line
// (the first ten, then "……另有 3 个。"), then what to do.
inline constexpr const wchar_t* NotHandedOverHead = L"Tolvane 已在运行，但以下路径未能交给它：";
inline constexpr const wchar_t* NotHandedOverMorePrefix = L"……另有 ";
inline constexpr const wchar_t* NotHandedOverMoreSuffix = L" 个。";
inline constexpr const wchar_t* NotHandedOverAdvice = L"请稍后再试，或把它们拖到 Tolvane 的窗口中。";
inline constexpr size_t NotHandedOverListed = 10;

inline std::wstring notHandedOverNotice(const std::vector<std::wstring>& paths) {
    std::wstring text = NotHandedOverHead;
    for (size_t i = 0; i < paths.size() && i < NotHandedOverListed; ++i) text += L"\n" + paths[i];
    if (paths.size() > NotHandedOverListed)
        text += L"\n" + (NotHandedOverMorePrefix + std::to_wstring(paths.size() - NotHandedOverListed)) +
                NotHandedOverMoreSuffix;
    return text + L"\n\n" + NotHandedOverAdvice;
}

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
