// The run journal: a run's planned moves, kept on disk from before its first
// move until it ends. A process that dies between the two moves of an item
// leaves the file under its temporary name; the journal is what still knows
// the name it had, so the next start can put it back.
//
// The file (all numbers little-endian):
//   "TOLVJRNL"                       8 bytes
//   version                          u32, 2
//   process id                       u32, the process that wrote it
//   CRC-32 (IEEE) of the 16 bytes before it
//   records, each: kind u32, size u32, that many bytes, and the CRC-32 of
//   the kind, the size and the bytes. Kinds:
//     1 folder       a folder of the entries: its path, then its identity
//                    (u32 byte count and the bytes) when the run began
//     2 entry        source, temporary path, target
//     3 end          u32, the number of entries before it: the plan is whole
//     4 reservation  from, to: a name about to be made empty to hold the
//                    place of a move (appended while the run goes on)
//     5 untouched    the temporary path of an entry whose first move never
//                    happened (appended when it failed so)
//   Each text: u32 units shared with the text before it (an entry's source
//   with the previous entry's target, every other text with the one before
//   it in its record), u32 units that follow, then those UTF-16 units as u16.
// A journal is read record by record up to the first damaged one: what was
// read intact can be acted on, and the damage is reported, never ignored.
// The folders are also kept in a second small file beside the journal
// (its name + ".folders", the same format without entries), so that even a
// journal that cannot be read at all still tells where to look.
// Version 1 journals (one checksum over everything, no folders) are still read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/fs.h"
#include "engine/log.h"
#include "engine/model.h"

namespace zv {

struct JournalEntry {
    std::wstring source;
    std::wstring tempPath;
    std::wstring target;
};

// A folder of a run, with what told it apart from any other folder that may
// later be found at its path (empty when that could not be read).
struct JournalFolder {
    std::wstring path;
    std::string identity;
};

// A move about to go onto a name it first makes as an empty file.
struct JournalReservation {
    std::wstring from;
    std::wstring to;
};

struct RunJournal {
    uint32_t processId = 0;
    std::vector<JournalFolder> folders;
    std::vector<JournalEntry> entries;
    std::vector<JournalReservation> reservations;
    // Temporary paths of entries whose first move never happened (their
    // name was taken): settled, whatever is found there.
    std::vector<std::wstring> untouched;
};

inline constexpr uint32_t JournalVersion = 2;

// The bytes of a journal. False when a text holds a unit that is no UTF-16
// code unit (it could not be stored losslessly).
bool encodeJournal(const RunJournal& journal, std::string& bytes);

enum class JournalRead {
    Whole,    // every record intact, the plan's end found
    Damaged,  // read up to damage (a cut, a bad checksum, bytes of no record): `out` holds what came before it
};
// Reads a journal record by record; `out` gets every record read intact.
JournalRead readJournal(const std::string& bytes, RunJournal& out);
// True only for a whole, intact journal (out untouched otherwise).
bool decodeJournal(const std::string& bytes, RunJournal& out);

// The journal of a plan about to run: one entry per Pending item, in plan
// order, with the temporary path the plan gave it (the one the executor
// uses), and each folder of those entries with its identity.
RunJournal journalForPlan(FileSystem& fs, const std::vector<PlanItem>& plan);
// Adds every folder of the journal's entries that it does not list yet, with its identity.
void addJournalFolders(FileSystem& fs, RunJournal& journal);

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

// Writes the journal's folder list beside it, then the journal (each
// replacing an older one at its path), both flushed to the disk. A journal
// without entries writes nothing. False when it failed.
bool writeRunJournal(FileSystem& fs, const std::wstring& path, const RunJournal& journal);

// Appends a reservation to the journal on disk, before the name is made.
// Written, not flushed: it must outlive the process, which the system's
// cache does; a power cut may lose it, and then the empty file it would
// have explained is named at the next start instead of removed.
bool noteReservation(FileSystem& fs, const std::wstring& path, const std::wstring& from, const std::wstring& to);
// Appends that the entry with this temporary path never moved its file.
bool noteUntouched(FileSystem& fs, const std::wstring& path, const std::wstring& tempPath);
// The note for a journal at `path`, to hand to the moves of its run; none
// (nullptr) when the path is empty. It never stops a move: a note that
// could not be written is left out.
ReservationNote reservationNoteFor(FileSystem& fs, const std::wstring& path);

// The end of a run: entries not settled (a file still under its temporary
// name) stay on disk for the next start, the journal rewritten with only
// them; without any the journal is deleted. The lock is released either way.
void endRunJournal(FileSystem& fs, RunJournalFile& file, const std::vector<JournalEntry>& unsettled);

// A journal that could not be read whole, and what it still told.
struct DamagedJournal {
    std::wstring path;
    // Files under a temporary name of ours, in the folders the journal (or
    // the folder list beside it) names.
    std::vector<std::wstring> temporaryFiles;
    // Those folders that could not be read now.
    std::vector<std::wstring> unreachable;
    // No folder of it is known: nothing tells where its files may be.
    bool noFolders = false;
    // Nothing was left to look for: renamed to path + ".damaged" and kept,
    // no longer read at start.
    bool setAside = false;
};

struct RecoveryReport {
    int32_t restored = 0;     // files moved back from their temporary name to their source name
    int32_t notRestored = 0;  // files seen under their temporary name and left there
    int32_t unreadable = 0;   // journals that could not be read whole, left in place untouched
    int32_t completed = 0;    // files whose source name was taken, moved on to their planned name
    int32_t reservationsRemoved = 0;  // empty files a cut-short move had made to hold a name
    // Entries not settled, kept on disk for a later start: files left under
    // their temporary name, and every entry of a folder that could not be
    // reached (unmounted, renamed, unreadable).
    std::vector<JournalEntry> unsettled;
    std::vector<std::wstring> unreachable;  // those folders, each once
    std::vector<DamagedJournal> damaged;     // journals read only in part, or not at all
    // Items in the state folder with a journal's name that are no regular
    // file of this user (a pipe, a device, someone else's): never opened.
    std::vector<std::wstring> strange;
    // What was done and what failed, in the order it happened, for whoever
    // looks into a start: nothing here is shown unless the caller shows it.
    std::vector<LogRecord> log;

    bool anythingToTell() const {
        return restored + notRestored + completed > 0 || !unsettled.empty() || !damaged.empty() || !strange.empty();
    }
};

// Settles the entries of one journal: a file still under its temporary name
// is moved back to its source name (on to its target when the source name is
// taken and the file is not empty), never replacing a file; an extra name of
// a file that already has its source or target name (verifiably the same
// file) is removed, and where that cannot be told both names stay. Empty
// files the journal's reservations explain are removed first. A folder that
// cannot be listed whole, or that is no longer the folder the run met there
// (another volume mounted at its path), keeps its entries. Temporary names
// verifiably gone are settled; everything else is returned unsettled.
// Moves through a reservation are noted in the journal at `journalPath`
// (none when empty). Each removal and failure is a line of the report's log.
RecoveryReport recoverJournal(FileSystem& fs, const RunJournal& journal, const std::wstring& journalPath = {});

// At start: every journal in the state folder whose lock can be taken (its
// run is over) is settled; it is deleted when every entry is, otherwise kept
// with only the unsettled entries. A journal that cannot be read whole is
// acted on as far as it was read, never rewritten or deleted, and reported
// with the temporary names found in its folders. Pieces of an interrupted
// journal write are removed. The log holds each journal's lines, then the
// count of its files put back and not.
RecoveryReport recoverInterruptedRuns(FileSystem& fs, const std::wstring& stateFolder);

}  // namespace zv
