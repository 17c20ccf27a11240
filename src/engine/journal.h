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
// order, with the temporary path the plan gave it (the one the executor uses).
RunJournal journalForPlan(FileSystem& fs, const std::vector<PlanItem>& plan);

// A run's journal on disk and the lock that marks it as a live run's: held
// from before the journal is written until the run has ended, and dropped by
// the system when the process dies, however it dies.
struct RunJournalFile {
    std::wstring path;  // "<state folder>/run-<pid>-<token>.journal"; its lock is path + ".lock"
    uint64_t lock = 0;
};

// Gives a run a journal name no other run had (process id and a random
// token: a process id alone repeats, e.g. in a PID namespace) and takes its
// lock. False (nothing held) without a state folder or when no lock can be
// made there.
bool beginRunJournal(FileSystem& fs, const std::wstring& stateFolder, RunJournalFile& out);

// Writes the journal (replacing an older one at the path) and flushes it
// to the disk. A journal without entries writes nothing. A failure is logged
// and returned.
bool writeRunJournal(FileSystem& fs, const std::wstring& path, const RunJournal& journal);

// The end of a run: entries not settled (a file still under its temporary
// name) stay on disk for the next start, the journal rewritten with only
// them; without any the journal is deleted. The lock is released either way.
void endRunJournal(FileSystem& fs, RunJournalFile& file, const std::vector<JournalEntry>& unsettled);

struct RecoveryReport {
    int32_t restored = 0;     // files moved back from their temporary name to their source name
    int32_t notRestored = 0;  // files seen under their temporary name and left there
    int32_t unreadable = 0;   // journals that could not be read whole, left in place untouched
    int32_t completed = 0;    // files whose source name was taken, moved on to their planned name
    // Entries not settled, kept on disk for a later start: files left under
    // their temporary name, and every entry of a folder that could not be
    // reached (unmounted, renamed, unreadable).
    std::vector<JournalEntry> unsettled;
    std::vector<std::wstring> unreachable;  // those folders, each once
};

// Settles the entries of one journal: a file still under its temporary name
// is moved back to its source name (on to its target when the source name is
// taken), never replacing a file; an extra name of a file that already has
// its source or target name (same file) is removed. Temporary names verifiably
// gone are settled; everything else is returned unsettled. Failures are logged.
RecoveryReport recoverJournal(FileSystem& fs, const RunJournal& journal);

// At start: every journal in the state folder whose lock can be taken (its
// run is over) is settled; it is deleted when every entry is, otherwise kept
// with only the unsettled entries. A journal that cannot be read is logged
// and left. Pieces of an interrupted journal write are removed.
RecoveryReport recoverInterruptedRuns(FileSystem& fs, const std::wstring& stateFolder);

// What the user reads of entries left unsettled: the folders that could not
// be reached and the files still under a temporary name (a few of them, each
// with its temporary and intended name, then how many in all). Empty when
// nothing is left.
std::wstring leftoverNotice(const std::vector<JournalEntry>& unsettled, const std::vector<std::wstring>& unreachable,
                            FileSystem& fs);

}  // namespace zv
