#include "engine/journal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <chrono>
#include <optional>
#include <random>
#include <unordered_map>
#include <unordered_set>

#include "engine/fs.h"
#include "engine/log.h"
#include "engine/validation.h"

namespace zv {

namespace {

constexpr char Magic[8] = {'T', 'O', 'L', 'V', 'J', 'R', 'N', 'L'};
constexpr size_t HeaderSize = sizeof Magic + 3 * 4;
constexpr size_t ChecksumSize = 4;
constexpr size_t SmallestRecord = 3 * 8;  // three texts, nothing new in any
constexpr const wchar_t* JournalPrefix = L"run-";
constexpr const wchar_t* JournalSuffix = L".journal";

uint32_t crc32(const char* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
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

// Writes into a buffer sized beforehand: a journal of 100 000 files is
// megabytes, written before the run's first move.
class Writer {
public:
    Writer(std::string& out, size_t at) : p(out.data() + at) {}

    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) *p++ = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    void text(const std::wstring& s, const std::wstring& before) {
        const uint32_t shared = sharedUnits(s, before);
        u32(shared);
        u32(static_cast<uint32_t>(s.size() - shared));
        for (size_t i = shared; i < s.size(); ++i) {
            const auto unit = static_cast<uint32_t>(s[i]);
            *p++ = static_cast<char>(unit & 0xFF);
            *p++ = static_cast<char>((unit >> 8) & 0xFF);
        }
    }
    static size_t textSize(const std::wstring& s, const std::wstring& before) {
        return 8 + 2 * (s.size() - sharedUnits(s, before));
    }

private:
    char* p;
};

// Only where wchar_t is wider than a UTF-16 unit can a text hold a unit that
// does not fit; such a text cannot be stored without loss.
bool storable(const std::wstring& s) {
    if (s.size() > 0xFFFFFFFFu) return false;
    for (wchar_t c : s)
        if ((static_cast<uint32_t>(c) & ~uint32_t(0xFFFF)) != 0) return false;
    return true;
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
    size_t left() const { return end - pos; }

private:
    const char* data;
    size_t pos;
    size_t end;
};

constexpr const wchar_t* LockSuffix = L".lock";
constexpr const wchar_t* PartSuffix = L".part";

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

// Whether a journal entry looks like what the executor writes: a temporary
// name of ours beside the source.
bool plausible(const JournalEntry& e, const PathStyle& style) {
    if (e.source.empty() || e.tempPath.empty()) return false;
    const std::wstring name = fileNameOf(e.tempPath, style);
    return name.compare(0, std::wcslen(TemporaryNamePrefix), TemporaryNamePrefix) == 0 &&
           parentPath(e.tempPath, style) == parentPath(e.source, style);
}

// The names in each folder, read once and only when a move back failed: a
// failed move alone cannot tell "the temporary name is gone" from "the
// source's folder is gone".
class FolderNames {
public:
    explicit FolderNames(FileSystem& fs) : fs(fs) {}

    // Whether the folder was read: a folder that is missing (an unmounted
    // volume, a renamed folder) or unreadable tells nothing about its files.
    bool reachable(const std::wstring& folder) { return listing(folder).has_value(); }
    // Whether the name is listed in its folder, which must be reachable.
    bool holds(const std::wstring& path) {
        const PathStyle& style = fs.pathStyle();
        const auto& names = listing(parentPath(path, style));
        return names && names->count(fileNameOf(path, style)) > 0;
    }
    void moved(const std::wstring& from, const std::wstring& to) {
        const PathStyle& style = fs.pathStyle();
        if (auto it = cache.find(parentPath(from, style)); it != cache.end() && it->second)
            it->second->erase(fileNameOf(from, style));
        if (auto it = cache.find(parentPath(to, style)); it != cache.end() && it->second)
            it->second->insert(fileNameOf(to, style));
    }

private:
    using Names = std::optional<std::unordered_set<std::wstring>>;

    const Names& listing(const std::wstring& folder) {
        auto it = cache.find(folder);
        if (it != cache.end()) return it->second;
        Names names;
        std::vector<FolderItem> items;
        if (fs.listFolder(folder, items)) {
            names.emplace();
            for (const FolderItem& item : items) names->insert(item.name);
        }
        return cache.emplace(folder, std::move(names)).first->second;
    }

    FileSystem& fs;
    std::unordered_map<std::wstring, Names> cache;
};

}  // namespace

bool encodeJournal(const RunJournal& journal, std::string& bytes) {
    if (journal.entries.size() > 0xFFFFFFFFu) return false;
    size_t size = HeaderSize + ChecksumSize;
    const std::wstring none;
    const std::wstring* before = &none;
    for (const JournalEntry& e : journal.entries) {
        if (!storable(e.source) || !storable(e.tempPath) || !storable(e.target)) return false;
        size += Writer::textSize(e.source, *before) + Writer::textSize(e.tempPath, e.source) +
                Writer::textSize(e.target, e.tempPath);
        before = &e.target;
    }
    std::string out(size, '\0');
    std::memcpy(out.data(), Magic, sizeof Magic);
    Writer w(out, sizeof Magic);
    w.u32(JournalVersion);
    w.u32(journal.processId);
    w.u32(static_cast<uint32_t>(journal.entries.size()));
    before = &none;
    for (const JournalEntry& e : journal.entries) {
        w.text(e.source, *before);
        w.text(e.tempPath, e.source);
        w.text(e.target, e.tempPath);
        before = &e.target;
    }
    w.u32(crc32(out.data(), size - ChecksumSize));
    bytes = std::move(out);
    return true;
}

bool decodeJournal(const std::string& bytes, RunJournal& out) {
    if (bytes.size() < HeaderSize + ChecksumSize || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) return false;
    const size_t body = bytes.size() - ChecksumSize;
    uint32_t stored = 0;
    Reader(bytes, body, bytes.size()).u32(stored);
    if (stored != crc32(bytes.data(), body)) return false;

    Reader r(bytes, sizeof Magic, body);
    uint32_t version = 0;
    RunJournal journal;
    uint32_t count = 0;
    if (!r.u32(version) || version != JournalVersion || !r.u32(journal.processId) || !r.u32(count)) return false;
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

RunJournal journalForPlan(FileSystem& fs, const std::vector<PlanItem>& plan) {
    RunJournal journal;
    journal.processId = fs.processId();
    for (const PlanItem& item : plan)
        if (item.status == PlanStatus::Pending) journal.entries.push_back({item.source, item.tempPath, item.target});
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
    RenameLog::shared().write(LogError, text::JournalWriteFailed + stateFolder);
    return false;
}

bool writeRunJournal(FileSystem& fs, const std::wstring& path, const RunJournal& journal) {
    if (path.empty() || journal.entries.empty()) return false;
    std::string bytes;
    if (encodeJournal(journal, bytes) && fs.writeWholeFile(path, bytes.data(), bytes.size())) return true;
    RenameLog::shared().write(LogError, text::JournalWriteFailed + path);
    return false;
}

void endRunJournal(FileSystem& fs, RunJournalFile& file, const std::vector<JournalEntry>& unsettled) {
    if (file.lock == 0) return;
    bool gone = false;
    if (unsettled.empty()) {
        gone = fs.removeFile(file.path) || fs.status(file.path) == PathKind::Missing;
    } else {
        RunJournal rest;
        rest.processId = fs.processId();
        rest.entries = unsettled;
        // Failing that, the whole journal stays: recovery settles what is settled.
        writeRunJournal(fs, file.path, rest);
    }
    if (gone) fs.removeFile(file.path + LockSuffix);
    fs.releaseLock(file.lock);
    file = RunJournalFile{};
}

RecoveryReport recoverJournal(FileSystem& fs, const RunJournal& journal) {
    RecoveryReport report;
    FolderNames names(fs);
    const PathStyle& style = fs.pathStyle();
    auto keep = [&](const JournalEntry& e) {
        report.unsettled.push_back(e);
        const std::wstring folder = parentPath(e.tempPath, style);
        if (!names.reachable(folder) &&
            std::find(report.unreachable.begin(), report.unreachable.end(), folder) == report.unreachable.end()) {
            report.unreachable.push_back(folder);
            RenameLog::shared().write(LogError, text::RecoveryFolderUnreachable + folder);
        }
    };
    // A file with two names (killed between the link and the unlink of a
    // move that has no one-step form): the temporary one is only extra.
    // 0: not so; 1: the extra name removed; -1: it is so, but the extra name
    // could not be removed (the entry stays unsettled, nothing else is tried).
    auto dropExtraName = [&](const JournalEntry& e, const std::wstring& kept) {
        if (kept.empty() || !fs.sameFile(e.tempPath, kept)) return 0;
        if (!fs.removeFile(e.tempPath)) return -1;
        names.moved(e.tempPath, kept);
        RenameLog::shared().write(LogInfo, text::RecoveryExtraNameRemoved + e.tempPath);
        return 1;
    };
    for (const JournalEntry& e : journal.entries) {
        if (!plausible(e, style)) continue;
        if (!names.reachable(parentPath(e.tempPath, style))) {
            keep(e);
            continue;
        }
        // Gone: the second move happened before the end, the item never
        // started, or the user moved the file.
        if (!names.holds(e.tempPath)) continue;
        const int extraOfSource = dropExtraName(e, e.source);
        const int extra = extraOfSource != 0 ? extraOfSource : dropExtraName(e, e.target);
        if (extraOfSource == 1) ++report.restored;
        if (extra == 1) continue;
        if (extra == -1) {
            ++report.notRestored;
            RenameLog::shared().write(LogError, text::RecoveryFailed + e.tempPath);
            keep(e);
            continue;
        }
        std::wstring error;
        const int32_t code = moveFile(fs, e.tempPath, e.source, error);
        if (code == MoveOk) {
            names.moved(e.tempPath, e.source);
            ++report.restored;
            continue;
        }
        // The source name is taken: the planned name, if free, still gives
        // the file a name of its own instead of a hidden one.
        std::wstring onward;
        if (code == TargetExists && !e.target.empty() &&
            parentPath(e.target, style) == parentPath(e.source, style) &&
            moveFile(fs, e.tempPath, e.target, onward) == MoveOk) {
            names.moved(e.tempPath, e.target);
            ++report.completed;
            continue;
        }
        ++report.notRestored;
        RenameLog::shared().write(LogError, text::RecoveryFailed + error);
        keep(e);
    }
    return report;
}

RecoveryReport recoverInterruptedRuns(FileSystem& fs, const std::wstring& stateFolder) {
    RecoveryReport total;
    std::vector<FolderItem> items;
    if (stateFolder.empty() || !fs.listFolder(stateFolder, items)) return total;
    // Each run's files by their journal name: the journal, its lock, and the
    // piece of a journal write that was cut short.
    std::vector<std::wstring> stems;
    std::unordered_set<std::wstring> present;
    const std::wstring lockTail = std::wstring(JournalSuffix) + LockSuffix;
    const std::wstring partTail = std::wstring(JournalSuffix) + PartSuffix;
    for (const FolderItem& item : items) {
        if (item.isFolder || item.isLink) continue;
        present.insert(item.name);
        std::wstring stem = item.name;
        if (endsWith(stem, lockTail)) stem.resize(stem.size() - std::wcslen(LockSuffix));
        else if (endsWith(stem, partTail)) stem.resize(stem.size() - std::wcslen(PartSuffix));
        if (isJournalName(stem)) stems.push_back(stem);
    }
    std::sort(stems.begin(), stems.end());
    stems.erase(std::unique(stems.begin(), stems.end()), stems.end());

    const PathStyle& style = fs.pathStyle();
    for (const std::wstring& name : stems) {
        const std::wstring path = joinPath(stateFolder, name, style);
        // A run still going (in this process or any other) holds its lock.
        const uint64_t lock = fs.acquireLock(path + LockSuffix, false);
        if (lock == 0) continue;
        if (present.count(name + PartSuffix)) fs.removeFile(path + PartSuffix);
        std::string bytes;
        RunJournal journal;
        bool gone = false;
        if (!fs.readWholeFile(path, bytes)) {
            gone = fs.status(path) == PathKind::Missing;  // settled by whoever held the lock before
            if (!gone) {
                ++total.unreadable;
                RenameLog::shared().write(LogError, text::JournalUnreadable + path);
            }
        } else if (!decodeJournal(bytes, journal)) {
            ++total.unreadable;
            RenameLog::shared().write(LogError, text::JournalUnreadable + path);
        } else {
            RecoveryReport r = recoverJournal(fs, journal);
            if (r.restored + r.notRestored + r.completed > 0)
                RenameLog::shared().write(r.notRestored > 0 ? LogError : LogInfo,
                                          text::RecoverySummary + std::to_wstring(r.restored) +
                                              text::RecoverySummaryFailed + std::to_wstring(r.notRestored));
            total.restored += r.restored;
            total.notRestored += r.notRestored;
            total.completed += r.completed;
            if (r.unsettled.empty()) {
                gone = fs.removeFile(path);
            } else if (r.unsettled.size() != journal.entries.size()) {
                RunJournal rest;
                rest.processId = journal.processId;
                rest.entries = r.unsettled;
                writeRunJournal(fs, path, rest);
            }
            total.unsettled.insert(total.unsettled.end(), r.unsettled.begin(), r.unsettled.end());
            for (const std::wstring& folder : r.unreachable)
                if (std::find(total.unreachable.begin(), total.unreachable.end(), folder) == total.unreachable.end())
                    total.unreachable.push_back(folder);
        }
        // The lock file goes with its journal, never before it.
        if (gone || fs.status(path) == PathKind::Missing) fs.removeFile(path + LockSuffix);
        fs.releaseLock(lock);
    }
    return total;
}

std::wstring leftoverNotice(const std::vector<JournalEntry>& unsettled, const std::vector<std::wstring>& unreachable,
                            FileSystem& fs) {
    constexpr size_t Shown = 5;
    const PathStyle& style = fs.pathStyle();
    std::wstring out;
    if (!unreachable.empty()) {
        out += text::LeftUnreachableHead;
        for (const std::wstring& folder : unreachable) out += L"\n  " + folder;
        out += L"\n";
    }
    std::vector<const JournalEntry*> files;
    for (const JournalEntry& e : unsettled)
        if (std::find(unreachable.begin(), unreachable.end(), parentPath(e.tempPath, style)) == unreachable.end())
            files.push_back(&e);
    if (!files.empty()) {
        out += text::LeftFilesHeadPrefix + std::to_wstring(files.size()) + text::LeftFilesHeadSuffix;
        for (size_t i = 0; i < files.size() && i < Shown; ++i) {
            const JournalEntry& e = *files[i];
            out += L"\n  " + e.tempPath + text::LeftFileSource + fileNameOf(e.source, style);
            if (!e.target.empty()) out += text::LeftFileTarget + fileNameOf(e.target, style);
            out += text::LeftFileEnd;
        }
        if (files.size() > Shown)
            out += L"\n  " + std::wstring(text::LeftFilesMorePrefix) + std::to_wstring(files.size()) +
                   text::LeftFilesMoreSuffix;
        out += L"\n";
    }
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace zv
