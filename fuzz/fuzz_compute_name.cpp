// The per-file rules with any settings, then the preview and the plan over a
// few entries in two folders of a file system that lives in memory.
//
// Input: a fixed header of numbers and switches, then the text fields
// (template, find, replacement, prefix, suffix, insertion, deletion) and the
// file names, separated by the unit 0x1f. The first four names are the
// listed entries; every name is a file of one of the folders.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/fs.h"
#include "engine/model.h"
#include "engine/naming.h"
#include "engine/text.h"
#include "engine/validation.h"
#include "fuzz_input.h"

using namespace zv;

namespace {

// Two folders whose paths differ only in case: two folders here, as on a
// file system where case matters.
const std::wstring Folders[2] = {L"/d", L"/D"};

// The folders, never changed: the engine only reads them here. With `exact`
// set it also answers existence tests from one listing, as the POSIX file
// system does.
class MemoryFileSystem : public FileSystem {
public:
    std::set<std::wstring> names[2];
    bool exact = false;

    const PathStyle& pathStyle() const override { return posixPathStyle(); }
    MoveError move(const std::wstring&, const std::wstring&, bool, const ReservationNote*) override {
        return MoveError::AccessDenied;
    }
    PathKind status(const std::wstring& path) override {
        for (int f = 0; f < 2; ++f) {
            if (path == Folders[f]) return PathKind::Folder;
            if (parentPath(path, posixPathStyle()) == Folders[f])
                return names[f].count(fileNameOf(path, posixPathStyle())) ? PathKind::File : PathKind::Missing;
        }
        return PathKind::Missing;
    }
    bool listFolder(const std::wstring& folder, std::vector<FolderItem>& out) override {
        const int f = folderIndex(folder);
        if (f < 0) return false;
        for (const auto& n : names[f]) out.push_back({n, false, false});
        return true;
    }
    uint32_t processId() override { return 1; }
    bool appendToFile(const std::wstring&, const void*, size_t) override { return false; }
    bool listExactNames(const std::wstring& folder, NameSet& out) override {
        const int f = folderIndex(folder);
        if (!exact || f < 0) return false;
        for (const auto& n : names[f]) out.insert(n);
        return true;
    }
    bool listingCovers(const std::wstring& name) const override {
        return exact && !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos;
    }

private:
    static int folderIndex(const std::wstring& folder) {
        for (int f = 0; f < 2; ++f)
            if (folder == Folders[f]) return f;
        return -1;
    }
};

struct Reader {
    const uint8_t* data;
    size_t size;
    int32_t number() {
        int32_t v = 0;
        const size_t n = size < 4 ? size : 4;
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return v;
    }
    uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
};

bool hasForbiddenTemplateUnit(const std::wstring& t) { return t.find_first_of(L"\\/:\"<>?|") != std::wstring::npos; }

// A file name can hold neither the separator nor a NUL.
std::wstring asFileName(std::wstring s) {
    for (auto& c : s)
        if (c == L'/' || c == 0) c = L'_';
    return s;
}

int folderOf(const std::wstring& path) { return parentPath(path, posixPathStyle()) == Folders[1] ? 1 : 0; }

void checkPlan(RenameEngine& engine, const RuleSettings& rules, std::vector<FileEntry>& files, MemoryFileSystem& fs) {
    const std::vector<PlanItem> plan = engine.buildPlan(rules, files);
    if (plan.size() != files.size()) fuzz::fail("one item per entry");

    std::unordered_set<std::wstring> lowered[2], claimed;
    for (int f = 0; f < 2; ++f)
        for (const auto& n : fs.names[f]) lowered[f].insert(asciiLowerCopy(n));
    for (const PlanItem& item : plan) {
        if (item.status != PlanStatus::Pending) continue;
        const FileEntry& entry = files[size_t(item.entryIndex)];
        const int f = folderOf(item.source);
        const std::wstring current = fileNameOf(item.source, posixPathStyle());
        const std::wstring target = fileNameOf(item.target, posixPathStyle());
        if (parentPath(item.target, posixPathStyle()) != Folders[f]) fuzz::fail("a target stays in its folder");
        if (!isValidFileName(target)) fuzz::fail("a pending target is a valid name");
        if (!claimed.insert(item.target).second) fuzz::fail("two items move onto one path");
        std::wstring newName;
        if (!computeName(rules, entry, newName)) fuzz::fail("a pending item has a name");
        const bool caseOnly = asciiLowerCopy(newName) == asciiLowerCopy(current) && target == newName;
        if (caseOnly ? fs.names[f].count(target) != 0 : lowered[f].count(asciiLowerCopy(target)) != 0)
            fuzz::fail("a pending target never names a file that is there");
    }
}

// What the preview made of the entries.
std::vector<std::wstring> previewResult(RenameEngine& engine, const RuleSettings& rules, std::vector<FileEntry>& files) {
    std::vector<std::wstring> out;
    for (const PreviewRow& row : engine.preview(rules, files))
        out.push_back(row.newName + L'|' + std::to_wstring(int(row.conflict)));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    RuleSettings r;
    r.startNumber = in.number();
    r.step = in.number();
    r.digits = in.number();
    r.insertPosition = in.number();
    r.rangeStart = in.number();
    r.rangeCount = in.number();
    const int32_t index = in.number();
    r.casePolicy = static_cast<CasePolicy>(int8_t(in.byte()));
    const uint8_t a = in.byte(), b = in.byte();
    r.padDigits = a & 1;
    r.letterCodes = a & 2;
    r.lowerLetters = a & 4;
    r.includeExtension = a & 8;
    r.ignoreCase = a & 16;
    r.firstOnly = a & 32;
    r.useRegex = a & 64;
    r.insertEnabled = a & 128;
    r.rangeEnabled = b & 1;
    r.conflictPolicy = (b & 2) ? ConflictPolicy::AutoNumber : ConflictPolicy::Skip;

    std::wstring rest = fuzz::unitsFromBytes(in.data, in.size);
    r.nameTemplate = fuzz::takeField(rest, 0x1F);
    r.findText = fuzz::takeField(rest, 0x1F);
    r.replaceText = fuzz::takeField(rest, 0x1F);
    r.prefix = fuzz::takeField(rest, 0x1F);
    r.suffix = fuzz::takeField(rest, 0x1F);
    r.insertText = fuzz::takeField(rest, 0x1F);
    r.deleteText = fuzz::takeField(rest, 0x1F);
    std::vector<std::wstring> names;
    while (!rest.empty() && names.size() < 6) {
        std::wstring n = asFileName(fuzz::takeField(rest, 0x1F));
        if (!n.empty() && n != L"." && n != L"..") names.push_back(std::move(n));
    }
    if (names.empty()) names.push_back(L"a.txt");

    MemoryFileSystem fs;
    RenameEngine engine(fs);

    // One entry alone, at any index.
    FileEntry entry;
    entry.name = names[0];
    entry.path = joinPath(Folders[0], names[0], posixPathStyle());
    entry.index = index;
    std::wstring out = L"untouched", again;
    const bool ok = computeName(r, entry, out);
    if (ok == (!r.nameTemplate.empty() && hasForbiddenTemplateUnit(r.nameTemplate)))
        fuzz::fail("only a template with a forbidden unit fails");
    if (!ok && out != L"untouched") fuzz::fail("a failure leaves the output alone");
    if (ok && (!computeName(r, entry, again) || again != out)) fuzz::fail("the rules are a pure function");
    if (ok && !r.includeExtension) {
        const std::wstring extension = splitExtension(applyCasePolicy(entry.name, r.casePolicy)).second;
        if (out.size() < extension.size() || out.compare(out.size() - extension.size(), extension.size(), extension) != 0)
            fuzz::fail("the extension comes back at the end");
    }

    // The list: up to four entries; every name is a file of its folder (the
    // low bit of its first unit chooses which).
    std::vector<FileEntry> files;
    for (size_t i = 0; i < names.size(); ++i) {
        const int f = names[i][0] & 1;
        fs.names[f].insert(names[i]);
        const std::wstring path = joinPath(Folders[f], names[i], posixPathStyle());
        if (i < 4 && std::none_of(files.begin(), files.end(), [&](const FileEntry& e) { return e.path == path; })) {
            FileEntry e;
            e.name = names[i];
            e.path = path;
            e.index = int32_t(files.size());
            files.push_back(std::move(e));
        }
    }
    // Existence answered from one listing or path by path: the same marks.
    fs.exact = true;
    const std::vector<std::wstring> fromListing = previewResult(engine, r, files);
    fs.exact = false;
    if (previewResult(engine, r, files) != fromListing) fuzz::fail("a listing answers as status does");
    checkPlan(engine, r, files, fs);
    return 0;
}
