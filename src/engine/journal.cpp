#include "engine/journal.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <random>
#include <unordered_map>
#include <unordered_set>

#include "engine/folder_index.h"
#include "engine/fs.h"
#include "engine/text.h"
#include "engine/report.h"
#include "engine/run.h"

namespace zv {

namespace {

constexpr char Magic[8] = {'T', 'O', 'L', 'V', 'J', 'R', 'N', 'L'};
constexpr size_t HeaderSize = sizeof Magic + 3 * 4;  // magic, version, process id, header checksum
constexpr size_t RecordOverhead = 3 * 4;              // kind, size, checksum
constexpr const wchar_t* JournalPrefix = L"run-";
constexpr const wchar_t* JournalSuffix = L".journal";
constexpr const wchar_t* LockSuffix = L".lock";
constexpr const wchar_t* PartSuffix = L".part";
constexpr const wchar_t* FoldersSuffix = L".folders";
constexpr const wchar_t* DamagedSuffix = L".damaged";

enum RecordKind : uint32_t {
    FolderRecord = 1,
    EntryRecord = 2,
    EndRecord = 3,
    ReservationRecord = 4,
    UntouchedRecord = 5,
};

uint32_t crc32(const char* data, size_t size, uint32_t c = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k) v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            t[i] = v;
        }
        return t;
    }();
    c ^= 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Units at the start of `s` that the text before it in the journal had too:
// the paths of one run mostly share their folder, stored once that way.
uint32_t sharedUnits(const std::wstring& s, const std::wstring& before) {
    const size_t most = std::min(s.size(), before.size());
    size_t n = 0;
    while (n < most && s[n] == before[n]) ++n;
    return static_cast<uint32_t>(n);
}

void putU32(std::string& out, uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    out.append(b, 4);
}

void putText(std::string& out, const std::wstring& s, const std::wstring& before) {
    const uint32_t shared = sharedUnits(s, before);
    putU32(out, shared);
    putU32(out, static_cast<uint32_t>(s.size() - shared));
    const size_t at = out.size();
    out.resize(at + 2 * (s.size() - shared));
    char* p = out.data() + at;
    for (size_t i = shared; i < s.size(); ++i) {
        const auto unit = static_cast<uint32_t>(s[i]);
        *p++ = static_cast<char>(unit & 0xFF);
        *p++ = static_cast<char>((unit >> 8) & 0xFF);
    }
}

// A record around the payload the writer appends: kind, size (filled in
// after), payload, checksum.
template <typename Fill>
void putRecord(std::string& out, RecordKind kind, Fill&& fill) {
    const size_t start = out.size();
    putU32(out, kind);
    putU32(out, 0);
    fill(out);
    const auto size = static_cast<uint32_t>(out.size() - start - 8);
    for (int i = 0; i < 4; ++i) out[start + 4 + size_t(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    putU32(out, crc32(out.data() + start, out.size() - start));
}

// Only where wchar_t is wider than a UTF-16 unit can a text hold a unit that
// does not fit; such a text cannot be stored without loss.
bool storable(const std::wstring& s) {
    if (s.size() > 0xFFFFFFFu) return false;
    for (wchar_t c : s)
        if ((static_cast<uint32_t>(c) & ~uint32_t(0xFFFF)) != 0) return false;
    return true;
}

void putReservation(std::string& out, const JournalReservation& r) {
    putRecord(out, ReservationRecord, [&](std::string& o) {
        putText(o, r.from, std::wstring());
        putText(o, r.to, r.from);
    });
}

// Reads little-endian numbers and texts up to `end`, never past it.
class Reader {
public:
    Reader(const std::string& bytes, size_t start, size_t end) : data(bytes.data()), pos(start), end(end) {}

    bool u32(uint32_t& v) {
        if (end - pos < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(data[pos + size_t(i)])) << (8 * i);
        pos += 4;
        return true;
    }
    bool text(std::wstring& s, const std::wstring& before) {
        uint32_t shared = 0;
        uint32_t n = 0;
        if (!u32(shared) || !u32(n) || shared > before.size() || (end - pos) / 2 < n) return false;
        s.assign(before, 0, shared);
        s.resize(size_t(shared) + n);
        const auto* b = reinterpret_cast<const unsigned char*>(data + pos);
        wchar_t* units = s.data() + shared;
        for (uint32_t i = 0; i < n; ++i) units[i] = static_cast<wchar_t>(b[2 * i] | (b[2 * i + 1] << 8));
        pos += 2 * size_t(n);
        return true;
    }
    bool bytes(std::string& s) {
        uint32_t n = 0;
        if (!u32(n) || end - pos < n) return false;
        s.assign(data + pos, n);
        pos += n;
        return true;
    }
    size_t at() const { return pos; }
    size_t left() const { return end - pos; }
    void skip(size_t n) { pos += n; }

private:
    const char* data;
    size_t pos;
    size_t end;
};

// The first version: one checksum over the whole file, entries only.
bool decodeVersion1(const std::string& bytes, RunJournal& out) {
    constexpr size_t Header1 = sizeof Magic + 3 * 4;
    constexpr size_t SmallestRecord = 3 * 8;
    if (bytes.size() < Header1 + 4) return false;
    const size_t body = bytes.size() - 4;
    uint32_t stored = 0;
    Reader(bytes, body, bytes.size()).u32(stored);
    if (stored != crc32(bytes.data(), body)) return false;
    Reader r(bytes, sizeof Magic, body);
    uint32_t version = 0;
    uint32_t count = 0;
    RunJournal journal;
    if (!r.u32(version) || version != 1 || !r.u32(journal.processId) || !r.u32(count)) return false;
    if (count > r.left() / SmallestRecord) return false;
    journal.entries.resize(count);
    const std::wstring none;
    const std::wstring* before = &none;
    for (JournalEntry& e : journal.entries) {
        if (!r.text(e.source, *before) || !r.text(e.tempPath, e.source) || !r.text(e.target, e.tempPath)) return false;
        before = &e.target;
    }
    if (r.left() != 0) return false;
    out = std::move(journal);
    return true;
}

bool endsWith(const std::wstring& s, const std::wstring& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "run-<pid>.journal" (older runs) or "run-<pid>-<token>.journal".
bool isJournalName(const std::wstring& name) {
    const size_t head = std::wcslen(JournalPrefix);
    const size_t tail = std::wcslen(JournalSuffix);
    if (name.size() <= head + tail || name.compare(0, head, JournalPrefix) != 0 || !endsWith(name, JournalSuffix))
        return false;
    return std::all_of(name.begin() + long(head), name.end() - long(tail), [](wchar_t c) {
        return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || c == L'-';
    });
}

// A token no earlier run of any process had: the clock and the system's
// random source, each alone enough in practice.
std::wstring uniqueToken() {
    std::random_device device;
    uint64_t v = (uint64_t(device()) << 32) ^ device();
    v ^= static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    static constexpr wchar_t Hex[] = L"0123456789abcdef";
    std::wstring out(16, L'0');
    for (int i = 15; i >= 0; --i, v >>= 4) out[size_t(i)] = Hex[v & 15];
    return out;
}

bool isTemporaryName(const std::wstring& name) {
    return name.compare(0, std::wcslen(TemporaryNamePrefix), TemporaryNamePrefix) == 0;
}

bool sameSpelling(const std::wstring& a, const std::wstring& b) { return asciiLowerCopy(a) == asciiLowerCopy(b); }

// Whether a journal entry looks like what the executor writes: a temporary
// name of ours beside the source, and neither the source nor the target
// itself (however spelled): recovery only ever moves or removes the file
// under the temporary name, so that name must never be a real one.
bool plausible(const JournalEntry& e, const PathStyle& style) {
    if (e.source.empty() || e.tempPath.empty()) return false;
    return isTemporaryName(fileNameOf(e.tempPath, style)) && parentPath(e.tempPath, style) == parentPath(e.source, style) &&
           !sameSpelling(e.tempPath, e.source) && !sameSpelling(e.tempPath, e.target);
}

void addOnce(std::vector<std::wstring>& list, const std::wstring& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

bool encodeJournal(const RunJournal& journal, std::string& bytes) {
    for (const JournalFolder& f : journal.folders)
        if (!storable(f.path) || f.identity.size() > 0xFFFFu) return false;
    for (const JournalEntry& e : journal.entries)
        if (!storable(e.source) || !storable(e.tempPath) || !storable(e.target)) return false;
    for (const JournalReservation& r : journal.reservations)
        if (!storable(r.from) || !storable(r.to)) return false;
    for (const std::wstring& temp : journal.untouched)
        if (!storable(temp)) return false;
    if (journal.entries.size() > 0xFFFFFFFFu) return false;

    size_t size = HeaderSize + 2 * RecordOverhead + 4;
    for (const JournalFolder& f : journal.folders) size += RecordOverhead + 12 + 2 * f.path.size() + f.identity.size();
    const std::wstring none;
    const std::wstring* before = &none;
    for (const JournalEntry& e : journal.entries) {
        size += RecordOverhead + 24 + 2 * (e.source.size() - sharedUnits(e.source, *before)) +
                2 * (e.tempPath.size() - sharedUnits(e.tempPath, e.source)) +
                2 * (e.target.size() - sharedUnits(e.target, e.tempPath));
        before = &e.target;
    }
    std::string out;
    out.reserve(size);
    out.append(Magic, sizeof Magic);
    putU32(out, JournalVersion);
    putU32(out, journal.processId);
    putU32(out, crc32(out.data(), out.size()));
    for (const JournalFolder& f : journal.folders)
        putRecord(out, FolderRecord, [&](std::string& o) {
            putText(o, f.path, none);
            putU32(o, static_cast<uint32_t>(f.identity.size()));
            o += f.identity;
        });
    before = &none;
    for (const JournalEntry& e : journal.entries) {
        putRecord(out, EntryRecord, [&](std::string& o) {
            putText(o, e.source, *before);
            putText(o, e.tempPath, e.source);
            putText(o, e.target, e.tempPath);
        });
        before = &e.target;
    }
    putRecord(out, EndRecord, [&](std::string& o) { putU32(o, static_cast<uint32_t>(journal.entries.size())); });
    for (const JournalReservation& r : journal.reservations) putReservation(out, r);
    for (const std::wstring& temp : journal.untouched)
        putRecord(out, UntouchedRecord, [&](std::string& o) { putText(o, temp, none); });
    bytes = std::move(out);
    return true;
}

JournalRead readJournal(const std::string& bytes, RunJournal& out) {
    out = RunJournal{};
    if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) return JournalRead::Damaged;
    Reader header(bytes, sizeof Magic, HeaderSize);
    uint32_t version = 0;
    uint32_t processId = 0;
    uint32_t sum = 0;
    header.u32(version);
    if (version == 1) return decodeVersion1(bytes, out) ? JournalRead::Whole : JournalRead::Damaged;
    header.u32(processId);
    header.u32(sum);
    if (version != JournalVersion || sum != crc32(bytes.data(), HeaderSize - 4)) return JournalRead::Damaged;
    out.processId = processId;

    size_t pos = HeaderSize;
    bool ended = false;
    const std::wstring none;
    std::wstring lastTarget;
    while (pos < bytes.size()) {
        Reader r(bytes, pos, bytes.size());
        uint32_t kind = 0;
        uint32_t size = 0;
        if (!r.u32(kind) || !r.u32(size) || r.left() < size_t(size) + 4) return JournalRead::Damaged;
        uint32_t stored = 0;
        Reader(bytes, pos + 8 + size, pos + 12 + size).u32(stored);
        if (stored != crc32(bytes.data() + pos, 8 + size_t(size))) return JournalRead::Damaged;
        Reader p(bytes, pos + 8, pos + 8 + size);
        bool ok = false;
        switch (kind) {
            case FolderRecord: {
                JournalFolder f;
                ok = !ended && out.entries.empty() && p.text(f.path, none) && p.bytes(f.identity);
                if (ok) out.folders.push_back(std::move(f));
                break;
            }
            case EntryRecord: {
                JournalEntry e;
                ok = !ended && p.text(e.source, lastTarget) && p.text(e.tempPath, e.source) &&
                     p.text(e.target, e.tempPath);
                if (ok) {
                    lastTarget = e.target;
                    out.entries.push_back(std::move(e));
                }
                break;
            }
            case EndRecord: {
                uint32_t count = 0;
                ok = !ended && p.u32(count) && count == out.entries.size();
                ended = ok;
                break;
            }
            case ReservationRecord: {
                JournalReservation res;
                ok = ended && p.text(res.from, none) && p.text(res.to, res.from);
                if (ok) out.reservations.push_back(std::move(res));
                break;
            }
            case UntouchedRecord: {
                std::wstring temp;
                ok = ended && p.text(temp, none);
                if (ok) out.untouched.push_back(std::move(temp));
                break;
            }
            default: break;
        }
        if (!ok || p.left() != 0) return JournalRead::Damaged;
        pos += RecordOverhead + size;
    }
    return ended ? JournalRead::Whole : JournalRead::Damaged;
}

bool decodeJournal(const std::string& bytes, RunJournal& out) {
    RunJournal journal;
    if (readJournal(bytes, journal) != JournalRead::Whole) return false;
    out = std::move(journal);
    return true;
}

void addJournalFolders(FileSystem& fs, RunJournal& journal) {
    const PathStyle& style = fs.pathStyle();
    std::unordered_set<std::wstring> known;
    for (const JournalFolder& f : journal.folders) known.insert(f.path);
    std::wstring last;
    bool first = true;
    for (const JournalEntry& e : journal.entries) {
        std::wstring folder = parentPath(e.tempPath, style);
        if (!first && folder == last) continue;  // entries of one folder usually follow each other
        first = false;
        last = folder;
        if (!known.insert(folder).second) continue;
        JournalFolder f;
        f.path = std::move(folder);
        fs.folderIdentity(f.path, f.identity);
        journal.folders.push_back(std::move(f));
    }
}

RunJournal journalForPlan(FileSystem& fs, const std::vector<PlanItem>& plan) {
    RunJournal journal;
    journal.processId = fs.processId();
    for (const PlanItem& item : plan)
        if (item.status == PlanStatus::Pending) journal.entries.push_back({item.source, item.tempPath, item.target});
    addJournalFolders(fs, journal);
    return journal;
}

bool beginRunJournal(FileSystem& fs, const std::wstring& stateFolder, RunJournalFile& out) {
    out = RunJournalFile{};
    if (stateFolder.empty()) return false;
    // A name made new, so its lock is nobody else's; a clash (or a start-up
    // clean-up holding it that moment) just takes another token.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::wstring name =
            JournalPrefix + std::to_wstring(fs.processId()) + L"-" + uniqueToken() + JournalSuffix;
        const std::wstring path = joinPath(stateFolder, name, fs.pathStyle());
        if (const uint64_t lock = fs.acquireLock(path + LockSuffix, true)) {
            out.path = path;
            out.lock = lock;
            return true;
        }
    }
    return false;
}

bool writeRunJournal(FileSystem& fs, const std::wstring& path, const RunJournal& journal) {
    if (path.empty() || journal.entries.empty()) return false;
    std::string bytes;
    RunJournal folders;
    folders.processId = journal.processId;
    folders.folders = journal.folders;
    // The folder list first: a journal that exists always has one beside it.
    return encodeJournal(folders, bytes) && fs.writeWholeFile(path + FoldersSuffix, bytes.data(), bytes.size()) &&
           encodeJournal(journal, bytes) && fs.writeWholeFile(path, bytes.data(), bytes.size());
}

bool noteReservation(FileSystem& fs, const std::wstring& path, const std::wstring& from, const std::wstring& to) {
    if (path.empty() || !storable(from) || !storable(to)) return false;
    std::string bytes;
    putReservation(bytes, {from, to});
    return fs.appendToFile(path, bytes.data(), bytes.size());
}

bool noteUntouched(FileSystem& fs, const std::wstring& path, const std::wstring& tempPath) {
    if (path.empty() || !storable(tempPath)) return false;
    std::string bytes;
    putRecord(bytes, UntouchedRecord, [&](std::string& o) { putText(o, tempPath, std::wstring()); });
    return fs.appendToFile(path, bytes.data(), bytes.size());
}

ReservationNote reservationNoteFor(FileSystem& fs, const std::wstring& path) {
    if (path.empty()) return nullptr;
    // A journal that cannot take the note (a state folder on a file system
    // that refuses appends) does not stop the move: an empty file it leaves
    // is then named at the next start, never moved on or removed.
    return [&fs, path](const std::wstring& from, const std::wstring& to) {
        noteReservation(fs, path, from, to);
        return true;
    };
}

namespace {

// The part of a journal that still matters for the entries left: their
// folders and the reservations made among their names.
RunJournal keptPart(const RunJournal& journal, const std::vector<JournalEntry>& unsettled, const PathStyle& style) {
    RunJournal rest;
    rest.processId = journal.processId;
    rest.entries = unsettled;
    std::unordered_set<std::wstring> folders, names;
    for (const JournalEntry& e : unsettled) {
        folders.insert(parentPath(e.tempPath, style));
        names.insert(e.source);
        names.insert(e.tempPath);
        names.insert(e.target);
    }
    for (const JournalFolder& f : journal.folders)
        if (folders.count(f.path)) rest.folders.push_back(f);
    for (const JournalReservation& r : journal.reservations)
        if (names.count(r.from) && names.count(r.to)) rest.reservations.push_back(r);
    return rest;
}

// Removes a journal's companions once the journal itself is gone: its folder
// list, then its lock file (the lock goes last, never before the journal).
void removeCompanions(FileSystem& fs, const std::wstring& path) {
    fs.removeFile(path + FoldersSuffix);
    fs.removeFile(path + LockSuffix);
}

}  // namespace

void endRunJournal(FileSystem& fs, RunJournalFile& file, const std::vector<JournalEntry>& unsettled) {
    if (file.lock == 0) return;
    bool gone = false;
    if (unsettled.empty()) {
        gone = fs.removeFile(file.path) || fs.status(file.path) == PathKind::Missing;
    } else {
        // The folders' identities and the reservations come from the journal
        // as written. Failing to read or rewrite it, the whole journal stays:
        // recovery settles what is settled.
        std::string bytes;
        RunJournal written;
        if (fs.readWholeFile(file.path, bytes) && readJournal(bytes, written) == JournalRead::Whole)
            writeRunJournal(fs, file.path, keptPart(written, unsettled, fs.pathStyle()));
    }
    if (gone) removeCompanions(fs, file.path);
    fs.releaseLock(file.lock);
    file = RunJournalFile{};
}

namespace {

// Settling the entries of one journal. Each folder is read once and only
// when needed: a failed move alone cannot tell "the temporary name is gone"
// from "the source's folder is gone". A folder that is missing (an unmounted
// volume, a renamed folder), fails half-way or is another one now at its
// path (another volume mounted there) tells nothing about the run's files:
// it is not reachable.
class JournalSettling {
public:
    JournalSettling(FileSystem& fs, const RunJournal& journal, const std::wstring& journalPath)
        : fs(fs),
          style(fs.pathStyle()),
          folders(fs),
          note(reservationNoteFor(fs, journalPath)),
          untouched(journal.untouched.begin(), journal.untouched.end()) {
        for (const JournalFolder& f : journal.folders)
            if (!f.identity.empty()) folders.expectIdentity(f.path, f.identity);
    }

    // Empty files made to hold a name for a move that was then cut short: a
    // reservation is stale while the file it was made for is still where the
    // move started. Only reservations among one plausible entry's names count.
    void removeStaleReservations(const RunJournal& journal) {
        std::unordered_map<std::wstring, const JournalEntry*> byTemp;
        for (const JournalEntry& e : journal.entries)
            if (ours(e)) byTemp.emplace(e.tempPath, &e);
        for (const JournalReservation& r : journal.reservations) {
            const auto viaFrom = byTemp.find(r.from);
            const auto viaTo = byTemp.find(r.to);
            const bool explained =
                (viaTo != byTemp.end() && viaTo->second->source == r.from) ||
                (viaFrom != byTemp.end() && (viaFrom->second->source == r.to || viaFrom->second->target == r.to));
            if (!explained || !reachable(parentPath(r.to, style)) || !holds(r.to) || !holds(r.from)) continue;
            if (fs.fileSize(r.to) != 0 || fs.compareFiles(r.from, r.to) == FileIdentity::Same) continue;
            if (fs.removeEmptyFile(r.to)) {
                removed(r.to);
                ++report.reservationsRemoved;
                log(LogLevel::Info, text::RecoveryReservationRemoved + r.to);
            }
        }
    }

    void settle(const JournalEntry& e) {
        if (!ours(e)) return;
        if (!reachable(parentPath(e.tempPath, style))) {
            keep(e);
            return;
        }
        // Gone: the second move happened before the end, the item never
        // started, or the user moved the file.
        if (!holds(e.tempPath)) return;
        if (!settleExtraName(e)) moveBackOrOn(e);
    }

    RecoveryReport takeReport() { return std::move(report); }

private:
    // Items whose first move never happened: whatever is at their temporary
    // name is not their file.
    bool ours(const JournalEntry& e) const { return plausible(e, style) && untouched.count(e.tempPath) == 0; }

    bool reachable(const std::wstring& folder) { return folders.listing(folder).readable(); }
    // Whether the name is listed in its folder, which must be reachable.
    bool holds(const std::wstring& path) {
        return folders.listing(parentPath(path, style)).holdsExactly(fileNameOf(path, style));
    }
    void removed(const std::wstring& path) { folders.removed(parentPath(path, style), fileNameOf(path, style)); }
    void moved(const std::wstring& from, const std::wstring& to) {
        removed(from);
        folders.added(parentPath(to, style), fileNameOf(to, style));
    }
    void log(LogLevel level, std::wstring line) { report.log.push_back({level, std::move(line)}); }

    // Leaves the entry for a later start; a folder that could not be reached
    // is reported once.
    void keep(const JournalEntry& e) {
        report.unsettled.push_back(e);
        const std::wstring folder = parentPath(e.tempPath, style);
        if (!reachable(folder) &&
            std::find(report.unreachable.begin(), report.unreachable.end(), folder) == report.unreachable.end()) {
            report.unreachable.push_back(folder);
            const bool replaced = folders.listing(folder).replaced();
            log(LogLevel::Error, (replaced ? text::RecoveryFolderReplaced : text::RecoveryFolderUnreachable) + folder);
        }
    }

    // A file with two names (killed between the link and the unlink of a
    // move that has no one-step form): the temporary one is only extra,
    // when that can be verified. Where it cannot, both names stay. False
    // when the file has no other name.
    bool settleExtraName(const JournalEntry& e) {
        for (const std::wstring* kept : {&e.source, &e.target}) {
            if (kept->empty() || parentPath(*kept, style) != parentPath(e.tempPath, style) || !holds(*kept))
                continue;
            const FileIdentity same = fs.compareFiles(e.tempPath, *kept);
            if (same == FileIdentity::Different) continue;
            if (same == FileIdentity::Same && fs.removeFile(e.tempPath)) {
                removed(e.tempPath);
                log(LogLevel::Info, text::RecoveryExtraNameRemoved + e.tempPath);
                if (kept == &e.source) ++report.restored;
            } else {
                ++report.notRestored;
                log(LogLevel::Error,
                    (same == FileIdentity::Same ? text::RecoveryFailed : text::RecoveryTwoNames) + e.tempPath);
                keep(e);
            }
            return true;
        }
        return false;
    }

    // Moves the file from its temporary name back to its source name, or on
    // to its planned one, never replacing a file.
    void moveBackOrOn(const JournalEntry& e) {
        const ReservationNote* notePtr = note ? &note : nullptr;
        std::wstring error;
        const MoveError code = moveWithoutReplacing(fs, e.tempPath, e.source, error, notePtr);
        if (code == MoveError::Ok) {
            moved(e.tempPath, e.source);
            ++report.restored;
            return;
        }
        // The source name is taken: the planned name, if free, still gives
        // the file a name of its own instead of a hidden one. An empty file
        // never goes on: it may be a name held for a move, not the file.
        std::wstring onward;
        if (code == MoveError::TargetExists && !e.target.empty() &&
            parentPath(e.target, style) == parentPath(e.source, style) && fs.fileSize(e.tempPath) > 0 &&
            moveWithoutReplacing(fs, e.tempPath, e.target, onward, notePtr) == MoveError::Ok) {
            moved(e.tempPath, e.target);
            ++report.completed;
            return;
        }
        ++report.notRestored;
        log(LogLevel::Error, text::RecoveryFailed + error);
        keep(e);
    }

    FileSystem& fs;
    const PathStyle& style;
    FolderIndex folders;
    const ReservationNote note;
    const std::unordered_set<std::wstring> untouched;
    RecoveryReport report;
};

}  // namespace

RecoveryReport recoverJournal(FileSystem& fs, const RunJournal& journal, const std::wstring& journalPath) {
    JournalSettling settling(fs, journal, journalPath);
    settling.removeStaleReservations(journal);
    for (const JournalEntry& e : journal.entries) settling.settle(e);
    return settling.takeReport();
}

namespace {

// The state folder as the start found it: each run's files are named after
// its journal (the journal, its lock, its folder list, and the pieces of
// writes that were cut short).
struct StateFolderScan {
    std::vector<std::wstring> journals;        // names, sorted, each once
    std::unordered_set<std::wstring> present;  // the name of every file
};

StateFolderScan scanStateFolder(const std::vector<FolderItem>& items) {
    StateFolderScan scan;
    for (const FolderItem& item : items) {
        if (item.isFolder || item.isLink) continue;
        scan.present.insert(item.name);
        std::wstring stem = item.name;
        if (endsWith(stem, PartSuffix)) stem.resize(stem.size() - std::wcslen(PartSuffix));
        if (endsWith(stem, LockSuffix)) stem.resize(stem.size() - std::wcslen(LockSuffix));
        else if (endsWith(stem, FoldersSuffix)) stem.resize(stem.size() - std::wcslen(FoldersSuffix));
        if (isJournalName(stem)) scan.journals.push_back(stem);
    }
    std::sort(scan.journals.begin(), scan.journals.end());
    scan.journals.erase(std::unique(scan.journals.begin(), scan.journals.end()), scan.journals.end());
    return scan;
}

void removeCutShortWrites(FileSystem& fs, const std::wstring& path, const std::unordered_set<std::wstring>& present) {
    for (const std::wstring& piece : {path + PartSuffix, path + FoldersSuffix + PartSuffix})
        if (present.count(fileNameOf(piece, fs.pathStyle()))) fs.removeFile(piece);
}

// Adds what settling one journal did to the report of the start: its log,
// then a line counting its files put back and not.
void addSettled(RecoveryReport& total, const RecoveryReport& r) {
    total.log.insert(total.log.end(), r.log.begin(), r.log.end());
    if (r.restored + r.notRestored + r.completed > 0)
        total.log.push_back({r.notRestored > 0 ? LogLevel::Error : LogLevel::Info,
                             text::RecoverySummary + std::to_wstring(r.restored) + text::RecoverySummaryFailed +
                                 std::to_wstring(r.notRestored)});
    total.restored += r.restored;
    total.notRestored += r.notRestored;
    total.completed += r.completed;
    total.reservationsRemoved += r.reservationsRemoved;
    total.unsettled.insert(total.unsettled.end(), r.unsettled.begin(), r.unsettled.end());
    for (const std::wstring& folder : r.unreachable) addOnce(total.unreachable, folder);
}

// Looks in the folders a damaged journal names for files under a temporary
// name of ours: those the user must hear about by name.
void describeDamage(FileSystem& fs, DamagedJournal& damage, const std::vector<std::wstring>& folders) {
    damage.noFolders = folders.empty();
    const PathStyle& style = fs.pathStyle();
    for (const std::wstring& folder : folders) {
        std::vector<FolderItem> items;
        if (!fs.listFolder(folder, items)) {
            damage.unreachable.push_back(folder);
            continue;
        }
        for (const FolderItem& item : items)
            if (!item.isFolder && isTemporaryName(item.name)) damage.temporaryFiles.push_back(joinPath(folder, item.name, style));
    }
    std::sort(damage.temporaryFiles.begin(), damage.temporaryFiles.end());
}

// The folders a damaged journal names: from what was read of it, else from
// the list beside it.
std::vector<std::wstring> foldersOfDamaged(FileSystem& fs, const std::wstring& path, const RunJournal& read) {
    std::vector<std::wstring> folders;
    for (const JournalFolder& f : read.folders) addOnce(folders, f.path);
    std::string listBytes;
    RunJournal list;
    if (fs.readWholeFile(path + FoldersSuffix, listBytes)) {
        readJournal(listBytes, list);
        for (const JournalFolder& f : list.folders) addOnce(folders, f.path);
    }
    for (const JournalEntry& e : read.entries) addOnce(folders, parentPath(e.tempPath, fs.pathStyle()));
    return folders;
}

// A journal that could not be read whole, after what was read of it was
// settled: never rewritten nor deleted, and reported with what it still tells.
void reportDamaged(FileSystem& fs, const std::wstring& path, const RunJournal& read, bool allSettled,
                   RecoveryReport& total) {
    ++total.unreadable;
    total.log.push_back({LogLevel::Error, text::JournalUnreadable + path});
    DamagedJournal damage;
    damage.path = path;
    describeDamage(fs, damage, foldersOfDamaged(fs, path, read));
    // Nothing of ours is left where it points, and every one of its folders
    // was read: set aside, kept, not read again.
    if (!damage.noFolders && damage.unreachable.empty() && damage.temporaryFiles.empty() && allSettled &&
        fs.move(path, path + DamagedSuffix, false) == MoveError::Ok) {
        damage.setAside = true;
        removeCompanions(fs, path);
    }
    total.damaged.push_back(std::move(damage));
}

// Settles the journal at `path`, whose run is over (its lock is ours), and
// deletes it when nothing of it is left. True when it is gone.
bool settleEndedRun(FileSystem& fs, const std::wstring& path, RecoveryReport& total) {
    std::string bytes;
    const bool read = fs.readWholeFile(path, bytes);
    const PathKind kind = read ? PathKind::File : fs.status(path);
    if (!read && kind == PathKind::Missing) return true;  // settled by whoever held the lock before
    if (!read && kind != PathKind::File) {
        // A pipe, a device or a folder where the journal should be: never
        // opened for reading (a pipe would wait for ever).
        addOnce(total.strange, path);
        total.log.push_back({LogLevel::Error, text::JournalUnreadable + path});
        return false;
    }
    RunJournal journal;
    const JournalRead state = read ? readJournal(bytes, journal) : JournalRead::Damaged;
    // What was read intact is acted on either way: each record has its own
    // checksum.
    const RecoveryReport r = recoverJournal(fs, journal, state == JournalRead::Whole ? path : std::wstring());
    addSettled(total, r);
    if (state != JournalRead::Whole) {
        reportDamaged(fs, path, journal, r.unsettled.empty(), total);
        return false;
    }
    if (r.unsettled.empty()) return fs.removeFile(path);
    if (r.unsettled.size() != journal.entries.size() || r.reservationsRemoved > 0)
        writeRunJournal(fs, path, keptPart(journal, r.unsettled, fs.pathStyle()));
    return false;
}

}  // namespace

RecoveryReport recoverInterruptedRuns(FileSystem& fs, const std::wstring& stateFolder) {
    RecoveryReport total;
    std::vector<FolderItem> items;
    if (stateFolder.empty() || !fs.listFolder(stateFolder, items)) return total;
    const StateFolderScan scan = scanStateFolder(items);
    for (const std::wstring& name : scan.journals) {
        const std::wstring path = joinPath(stateFolder, name, fs.pathStyle());
        // A run still going (in this process or any other) holds its lock.
        const uint64_t lock = fs.acquireLock(path + LockSuffix, false);
        if (lock == 0) {
            if (fs.status(path + LockSuffix) == PathKind::Other) addOnce(total.strange, path + LockSuffix);
            continue;
        }
        removeCutShortWrites(fs, path, scan.present);
        const bool gone = settleEndedRun(fs, path, total);
        if (gone || fs.status(path) == PathKind::Missing) removeCompanions(fs, path);
        fs.releaseLock(lock);
    }
    return total;
}

}  // namespace zv
