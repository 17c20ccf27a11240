// The words of every text the engine writes, verbatim, by the part that
// writes it; engine/report.cpp forms the texts from them. (text.h, singular,
// holds the string helpers.)
#pragma once

#include <cstdint>

namespace zv {

// The case policies, in the order of the case combo box.
inline constexpr int32_t CasePolicyCount = 9;

namespace text {

// ---- the plan: why an item will not move ----------------------------------
inline constexpr const wchar_t* RulesFailed = L"规则计算失败";
inline constexpr const wchar_t* NameUndecided = L"新名称未能及时算出（正则表达式过于复杂，或读取文件信息时被停止），已跳过";
inline constexpr const wchar_t* InvalidTargetName = L"目标文件名包含非法字符";
inline constexpr const wchar_t* SkippedConflict = L"命名冲突，已跳过";
inline constexpr const wchar_t* AutoNumberExhausted = L"自动编号已达上限，无法解决命名冲突";
// The file has no value for a token of the template (and none for its
// fallbacks), by the token's fact.
inline constexpr const wchar_t* NoTakenTime = L"无拍摄时间";
inline constexpr const wchar_t* NoModifiedTime = L"无修改时间";
inline constexpr const wchar_t* NoCreatedTime = L"无创建时间";
inline constexpr const wchar_t* NoCamera = L"无相机型号";
inline constexpr const wchar_t* NoWidth = L"无图像宽度";
inline constexpr const wchar_t* NoHeight = L"无图像高度";
inline constexpr const wchar_t* NoValueSkipped = L"，已跳过";

// ---- why a name cannot be had (the preview's mark and the plan's reason) ---
inline constexpr const wchar_t* NameEmpty = L"新名称为空";
inline constexpr const wchar_t* NameDot = L"名称不能是“.”或“..”";
inline constexpr const wchar_t* NameRefusedPrefix = L"含有不允许的字符“";
inline constexpr const wchar_t* NameRefusedSuffix = L"”（Windows、FAT 磁盘和 SMB 共享上的文件名不能含有它）";
inline constexpr const wchar_t* NameControl = L"含有控制字符 U+";
inline constexpr const wchar_t* NameReserved = L"是 Windows 的保留设备名（CON、PRN、AUX、NUL、COM1–9、LPT1–9）";
inline constexpr const wchar_t* NameTooLongPrefix = L"名称过长：";
inline constexpr const wchar_t* NameTooLongBytes = L" 字节，最多 ";
inline constexpr const wchar_t* NameTooLongUnits = L" 个字符，最多 ";
inline constexpr const wchar_t* PathTooLongPrefix = L"路径过长：";
inline constexpr const wchar_t* TemplateRefusedPrefix = L"模板含有不允许的字符“";
inline constexpr const wchar_t* TemplateRefusedSuffix = L"”";
inline constexpr const wchar_t* TemplateUnreadable = L"模板中有无法识别的标记";

// ---- the executor: a move that failed, then the move error's text ----------
inline constexpr const wchar_t* FirstMoveFailed = L"第一步失败：";
inline constexpr const wchar_t* SecondMoveFailed = L"第二步失败：";
inline constexpr const wchar_t* RolledBack = L"；已回滚";

// ---- one move: the text of each MoveError ---------------------------------
inline constexpr const wchar_t* MoveInvalidName = L"目标文件名包含非法字符";
inline constexpr const wchar_t* MoveSameName = L"目标名与源名相同";
inline constexpr const wchar_t* MoveTargetExists = L"目标文件已存在";
inline constexpr const wchar_t* MoveInUse = L"文件被其他程序占用";
inline constexpr const wchar_t* MoveAccessDenied = L"无写入权限或文件只读";
inline constexpr const wchar_t* MovePathTooLong = L"路径过长";
inline constexpr const wchar_t* MoveSourceMissing = L"源文件不存在";
inline constexpr const wchar_t* MoveNoSafeMove = L"此文件系统不支持不覆盖已有文件的改名";
inline constexpr const wchar_t* MoveUnknown = L"未知错误";

// ---- the journal and recovery after a crash -------------------------------
inline constexpr const wchar_t* JournalUnreadable = L"中断恢复记录无法读取，未作处理：";
inline constexpr const wchar_t* RecoveryFailed = L"恢复原名失败：";
// The summary of one journal's recovery: "中断恢复完成: ok=3 fail=1".
inline constexpr const wchar_t* RecoverySummary = L"中断恢复完成: ok=";
inline constexpr const wchar_t* RecoverySummaryFailed = L" fail=";
inline constexpr const wchar_t* RecoveryFolderUnreachable = L"中断恢复：无法访问文件夹，记录保留待下次启动：";
inline constexpr const wchar_t* RecoveryExtraNameRemoved = L"中断恢复：已删除同一文件的多余名称：";
inline constexpr const wchar_t* RecoveryFolderReplaced =
    L"中断恢复：该路径上已是另一个文件夹（可能换了磁盘或存储卡），记录保留待下次启动：";
inline constexpr const wchar_t* RecoveryReservationRemoved = L"中断恢复：已删除改名时占位的空文件：";
inline constexpr const wchar_t* RecoveryTwoNames = L"中断恢复：无法确认两个名称是否为同一文件，均已保留：";
// What the user reads of journals that could not be read whole (damageNotice):
// "中断恢复记录已损坏，无法完整读取：/home/u/.local/state/tolvane/run-7-….journal\n"
// "其记录的文件夹中有以下 2 个临时文件名，请手动检查：\n  /a/.~zv_tmp_7_1\n"
inline constexpr const wchar_t* DamagedJournalHead = L"中断恢复记录已损坏，无法完整读取：";
inline constexpr const wchar_t* DamagedJournalSetAside = L"（已改名为 .damaged 并保留）";
inline constexpr const wchar_t* DamagedJournalNoFolders = L"无法得知其记录的文件夹，请检查最近改名过的文件夹中以 .~zv_tmp_ 开头的文件。";
inline constexpr const wchar_t* DamagedJournalUnreachable = L"其记录的以下文件夹暂时无法访问：";
inline constexpr const wchar_t* DamagedJournalFilesPrefix = L"其记录的文件夹中有以下 ";
inline constexpr const wchar_t* DamagedJournalFilesSuffix = L" 个临时文件名，请手动检查：";
inline constexpr const wchar_t* StrangeStateFilesHead = L"程序状态文件夹中的以下项目不是本程序的普通文件，已跳过：";
// What the user reads of files left under temporary names (leftoverNotice):
// "以下文件夹暂时无法访问，其中的文件将在下次启动时恢复：\n  /media/u/相册\n"
// "以下 2 个文件仍在临时文件名下，记录已保留，下次启动时将再次尝试恢复：\n"
// "  /a/.~zv_tmp_7_1（原名 a.txt，计划改为 b.txt）\n"  ... "  ……等共 12 个文件\n"
inline constexpr const wchar_t* LeftUnreachableHead = L"以下文件夹暂时无法访问，其中的文件将在下次启动时恢复：";
inline constexpr const wchar_t* LeftFilesHeadPrefix = L"以下 ";
inline constexpr const wchar_t* LeftFilesHeadSuffix = L" 个文件仍在临时文件名下，记录已保留，下次启动时将再次尝试恢复：";
inline constexpr const wchar_t* LeftFileSource = L"（原名 ";
inline constexpr const wchar_t* LeftFileTarget = L"，计划改为 ";
inline constexpr const wchar_t* LeftFileEnd = L"）";
inline constexpr const wchar_t* LeftFilesMorePrefix = L"……等共 ";
inline constexpr const wchar_t* LeftFilesMoreSuffix = L" 个文件";
// Before a run that has no journal (no usable state folder, or it could not
// be written there): the user may decline.
inline constexpr const wchar_t* NoJournalQuestion =
    L"无法在程序状态文件夹中保存中断恢复记录。若改名过程中程序意外退出，部分文件可能留在临时文件名下，且不会自动恢复。\n\n仍要开始改名吗？";

// ---- the rules: the case combo box, by policy value ------------------------
inline constexpr const wchar_t* CasePolicyNames[CasePolicyCount] = {
    L"不改变", L"文件名小写", L"扩展名小写", L"文件名和扩展名小写",
    L"文件名大写", L"扩展名大写", L"文件名和扩展名大写",
    L"每个单词首字母大写", L"文件名首字母大写",
};

}  // namespace text
}  // namespace zv
