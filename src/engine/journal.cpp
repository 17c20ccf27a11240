#include "engine/journal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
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
// Recovery only ever renames a file that carries the executor's temporary name.
constexpr const wchar_t* TempNamePrefix = L".~zv_tmp_";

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

bool isJournalName(const std::wstring& name) {
    const size_t head = std::wcslen(JournalPrefix);
    const size_t tail = std::wcslen(JournalSuffix);
    if (name.size() <= head + tail || name.compare(0, head, JournalPrefix) != 0 ||
        name.compare(name.size() - tail, tail, JournalSuffix) != 0)
        return false;
    return std::all_of(name.begin() + long(head), name.end() - long(tail),
                       [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

std::wstring journalName(uint32_t processId) { return JournalPrefix + std::to_wstring(processId) + JournalSuffix; }

// Whether a journal entry looks like what the executor writes: a temporary
// name of ours beside the source.
bool plausible(const JournalEntry& e, const PathStyle& style) {
    if (e.source.empty() || e.tempPath.empty()) return false;
    const std::wstring name = fileNameOf(e.tempPath, style);
    return name.compare(0, std::wcslen(TempNamePrefix), TempNamePrefix) == 0 &&
           parentPath(e.tempPath, style) == parentPath(e.source, style);
}

// The names in each folder, read once and only when a move back failed: a
// failed move alone cannot tell "the temporary name is gone" from "the
// source's folder is gone".
class FolderNames {
public:
    explicit FolderNames(FileSystem& fs) : fs(fs) {}

    // True also when the folder cannot be read: then nobody knows, and the
    // file is counted as not restored rather than silently passed over.
    bool mayHold(const std::wstring& path) {
        const PathStyle& style = fs.pathStyle();
        const auto& names = listing(parentPath(path, style));
        return !names || names->count(fileNameOf(path, style)) > 0;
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
        } else if (fs.status(folder) == PathKind::Missing) {
            names.emplace();  // no folder, no file in it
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

RunJournal journalForPlan(const RenameEngine& engine, const std::vector<PlanItem>& plan) {
    RunJournal journal;
    journal.processId = engine.fileSystem().processId();
    const std::vector<std::wstring> temps = engine.upcomingTempPaths(plan);
    for (size_t i = 0; i < plan.size(); ++i)
        if (plan[i].status == Pending) journal.entries.push_back({plan[i].source, temps[i], plan[i].target});
    return journal;
}

std::wstring runJournalPath(FileSystem& fs, const std::wstring& stateFolder) {
    if (stateFolder.empty()) return {};
    return joinPath(stateFolder, journalName(fs.processId()), fs.pathStyle());
}

bool writeRunJournal(FileSystem& fs, const std::wstring& path, const RunJournal& journal) {
    if (path.empty() || journal.entries.empty()) return false;
    std::string bytes;
    if (encodeJournal(journal, bytes) && fs.writeWholeFile(path, bytes.data(), bytes.size())) return true;
    RenameLog::shared().write(LogError, text::JournalWriteFailed + path);
    return false;
}

void removeRunJournal(FileSystem& fs, const std::wstring& path) {
    if (!path.empty()) fs.removeFile(path);
}

RecoveryReport recoverJournal(FileSystem& fs, const RunJournal& journal) {
    RecoveryReport report;
    FolderNames names(fs);
    for (const JournalEntry& e : journal.entries) {
        if (!plausible(e, fs.pathStyle())) continue;
        std::wstring error;
        const int32_t code = moveFile(fs, e.tempPath, e.source, error);
        if (code == MoveOk) {
            names.moved(e.tempPath, e.source);
            ++report.restored;
            continue;
        }
        // Gone: the second move happened before the end, or the user moved it.
        if (code == SourceMissing && !names.mayHold(e.tempPath)) continue;
        ++report.notRestored;
        RenameLog::shared().write(LogError, text::RecoveryFailed + error);
    }
    return report;
}

RecoveryReport recoverInterruptedRuns(FileSystem& fs, const std::wstring& stateFolder) {
    RecoveryReport total;
    std::vector<FolderItem> items;
    if (stateFolder.empty() || !fs.listFolder(stateFolder, items)) return total;
    std::vector<std::wstring> journals;
    const std::wstring own = journalName(fs.processId());
    for (const FolderItem& item : items)
        if (!item.isFolder && !item.isLink && isJournalName(item.name) && item.name != own)
            journals.push_back(item.name);
    std::sort(journals.begin(), journals.end());

    for (const std::wstring& name : journals) {
        const std::wstring path = joinPath(stateFolder, name, fs.pathStyle());
        std::string bytes;
        RunJournal journal;
        if (!fs.readWholeFile(path, bytes) || !decodeJournal(bytes, journal)) {
            ++total.unreadable;
            RenameLog::shared().write(LogError, text::JournalUnreadable + path);
            continue;
        }
        const RecoveryReport r = recoverJournal(fs, journal);
        if (r.restored + r.notRestored > 0)
            RenameLog::shared().write(r.notRestored > 0 ? LogError : LogInfo,
                                      text::RecoverySummary + std::to_wstring(r.restored) +
                                          text::RecoverySummaryFailed + std::to_wstring(r.notRestored));
        total.restored += r.restored;
        total.notRestored += r.notRestored;
        fs.removeFile(path);
    }
    return total;
}

}  // namespace zv
