// The run journal: a run's planned moves, kept on disk from before its first
// move until it ends. A process that dies between the two moves of an item
// leaves the file under its temporary name; the journal is what still knows
// the name it had, so the next start can put it back.
//
// The file (all numbers little-endian):
//   "TOLVJRNL"                       8 bytes
//   version                          u32, 1
//   process id                       u32, the process that wrote it
//   count                            u32, number of records
//   count × { source, temporary path, target }, each text as
//     u32 units shared with the text before it (the record's previous
//         text, or the previous record's target; none for the first)
//     u32 units that follow, then those UTF-16 units as u16
//   CRC-32 (IEEE) of every byte before it
// Anything shorter, longer, of another version or with a wrong checksum is
// refused whole: a journal is acted on completely or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model.h"

namespace zv {

class FileSystem;

struct JournalEntry {
    std::wstring source;
    std::wstring tempPath;
    std::wstring target;
};

struct RunJournal {
    uint32_t processId = 0;
    std::vector<JournalEntry> entries;
};

inline constexpr uint32_t JournalVersion = 1;

// The bytes of a journal. False when a text holds a unit that is no UTF-16
// code unit (it could not be stored losslessly).
bool encodeJournal(const RunJournal& journal, std::string& bytes);
// The inverse; false (out untouched) for anything but a whole, intact journal.
bool decodeJournal(const std::string& bytes, RunJournal& out);

// The journal of a plan about to run: one entry per Pending item, in plan
// order, with the temporary path the executor will give it.
RunJournal journalForPlan(const RenameEngine& engine, const std::vector<PlanItem>& plan);

// This process's journal file in the state folder ("run-<pid>.journal");
// empty when there is no state folder.
std::wstring runJournalPath(FileSystem& fs, const std::wstring& stateFolder);

// Writes the journal (replacing an older one of this process) and flushes it
// to the disk. A journal without entries writes nothing. A failure is logged
// and returned; the run itself may go on without one.
bool writeRunJournal(FileSystem& fs, const std::wstring& path, const RunJournal& journal);
// The end of a run: its journal is no longer needed.
void removeRunJournal(FileSystem& fs, const std::wstring& path);

struct RecoveryReport {
    int32_t restored = 0;     // files moved back from their temporary name to their source name
    int32_t notRestored = 0;  // files still under their temporary name (the source name is taken, or the move failed)
    int32_t unreadable = 0;   // journals that could not be read whole, left in place untouched
};

// Puts back the files of one journal: each file still under its temporary
// name is moved to its source name, never replacing a file. Temporary names
// that are gone (the second move happened, or the file was moved since) are
// left alone and not counted. Failures are logged.
RecoveryReport recoverJournal(FileSystem& fs, const RunJournal& journal);

// At start: every journal another process left in the state folder is
// recovered and then deleted; one that cannot be read is logged and left.
RecoveryReport recoverInterruptedRuns(FileSystem& fs, const std::wstring& stateFolder);

// Log texts of the journal and of recovery.
namespace text {
inline constexpr const wchar_t* JournalWriteFailed = L"无法写入中断恢复记录：";
inline constexpr const wchar_t* JournalUnreadable = L"中断恢复记录无法读取，未作处理：";
inline constexpr const wchar_t* RecoveryFailed = L"恢复原名失败：";
// The summary of one journal's recovery: "中断恢复完成: ok=3 fail=1".
inline constexpr const wchar_t* RecoverySummary = L"中断恢复完成: ok=";
inline constexpr const wchar_t* RecoverySummaryFailed = L" fail=";
}  // namespace text

}  // namespace zv
