// The per-file rules with any settings, then the preview and the plan over a
// few entries in one folder of a file system that lives in memory.
//
// Input: a fixed header of numbers and switches, then the text fields
// (template, find, replacement, prefix, suffix, insertion, deletion) and the
// file names, separated by the unit 0x1f. The first three names are the
// listed entries; every name is a file of the folder.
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

const std::wstring Folder = L"/d";

// One folder, never changed: the engine only reads it here.
class MemoryFileSystem : public FileSystem {
public:
    std::set<std::wstring> names;

    const PathStyle& pathStyle() const override { return posixPathStyle(); }
    int32_t move(const std::wstring&, const std::wstring&, bool) override { return AccessDenied; }
    PathKind status(const std::wstring& path) override {
        if (path == Folder) return PathKind::Folder;
        if (parentPath(path, posixPathStyle()) != Folder) return PathKind::Missing;
        return names.count(fileNameOf(path, posixPathStyle())) ? PathKind::File : PathKind::Missing;
    }
    bool listFolder(const std::wstring& folder, std::vector<FolderItem>& out) override {
        if (folder != Folder) return false;
        for (const auto& n : names) out.push_back({n, false, false});
        return true;
    }
    uint32_t processId() override { return 1; }
    bool appendToFile(const std::wstring&, const void*, size_t) override { return false; }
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

void checkPlan(RenameEngine& engine, MemoryFileSystem& fs) {
    std::vector<PlanItem> plan;
    std::wstring reason;
    if (!engine.buildPlan(plan, reason)) fuzz::fail("a plan over a list is always built");
    if (plan.size() != engine.files->size()) fuzz::fail("one item per entry");

    std::unordered_set<std::wstring> lowered, claimed;
    for (const auto& n : fs.names) lowered.insert(asciiLowerCopy(n));
    for (const PlanItem& item : plan) {
        if (item.status != Pending) continue;
        const FileEntry& entry = (*engine.files)[size_t(item.entryIndex)];
        const std::wstring current = fileNameOf(item.source, posixPathStyle());
        const std::wstring target = fileNameOf(item.target, posixPathStyle());
        if (parentPath(item.target, posixPathStyle()) != Folder) fuzz::fail("a target stays in its folder");
        if (!isValidFileName(target)) fuzz::fail("a pending target is a valid name");
        if (!claimed.insert(asciiLowerCopy(item.target)).second) fuzz::fail("two items move onto one name");
        const bool caseOnly = asciiLowerCopy(entry.newName) == asciiLowerCopy(current) && target == entry.newName;
        if (caseOnly ? fs.names.count(target) != 0 : lowered.count(asciiLowerCopy(target)) != 0)
            fuzz::fail("a pending target never names a file that is there");
    }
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
    r.casePolicy = int8_t(in.byte());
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
    r.setAutoResolve(b & 2);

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
    engine.rules = r;

    // One entry alone, at any index.
    FileEntry entry;
    entry.name = names[0];
    entry.path = joinPath(Folder, names[0], posixPathStyle());
    entry.index = index;
    std::wstring out = L"untouched", again;
    const bool ok = engine.computeName(entry, out);
    if (ok == (!r.nameTemplate.empty() && hasForbiddenTemplateUnit(r.nameTemplate)))
        fuzz::fail("only a template with a forbidden unit fails");
    if (!ok && out != L"untouched") fuzz::fail("a failure leaves the output alone");
    if (ok && (!engine.computeName(entry, again) || again != out)) fuzz::fail("the rules are a pure function");
    if (ok && !r.includeExtension) {
        const std::wstring extension = splitExtension(applyCasePolicy(entry.name, r.casePolicy)).second;
        if (out.size() < extension.size() || out.compare(out.size() - extension.size(), extension.size(), extension) != 0)
            fuzz::fail("the extension comes back at the end");
    }

    // The list: up to three entries; the folder holds every name.
    std::vector<FileEntry> files;
    for (size_t i = 0; i < names.size(); ++i) {
        fs.names.insert(names[i]);
        if (i < 3 && std::none_of(files.begin(), files.end(), [&](const FileEntry& e) { return e.name == names[i]; })) {
            FileEntry e;
            e.name = names[i];
            e.path = joinPath(Folder, names[i], posixPathStyle());
            e.index = int32_t(files.size());
            files.push_back(std::move(e));
        }
    }
    engine.files = &files;
    engine.preview();
    checkPlan(engine, fs);
    return 0;
}
