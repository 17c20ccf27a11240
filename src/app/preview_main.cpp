// tolvane-preview: prints the names the rename rules would give the files of
// a folder, without renaming anything. A file without a value for a token
// of the template shows why: "a.jpg -> (无拍摄时间)".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

#include "engine/fs.h"
#include "engine/model.h"
#include "engine/naming.h"
#include "engine/report.h"
#include "engine/text.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: tolvane-preview FOLDER [--template T] [--start N] [--step N] [--digits N]\n"
                 "                              [--find F] [--replace R] [--regex] [--ignore-case]\n"
                 "                              [--prefix P] [--suffix S] [--case 0..6] [--ext]\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zv;
    if (argc < 2 || argv[1][0] == '-') {
        usage();
        return 2;
    }
    FileSystem& fs = platformFileSystem();
    RuleSettings r;
    r.padDigits = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::wstring {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return utf8ToWide(argv[++i]);
        };
        auto number = [&]() { return std::stoi(wideToUtf8(value())); };
        if (a == "--template") r.nameTemplate = value();
        else if (a == "--start") r.startNumber = number();
        else if (a == "--step") r.step = number();
        else if (a == "--digits") { r.digits = number(); r.padDigits = true; }
        else if (a == "--find") r.findText = value();
        else if (a == "--replace") r.replaceText = value();
        else if (a == "--regex") r.useRegex = true;
        else if (a == "--ignore-case") r.ignoreCase = true;
        else if (a == "--prefix") r.prefix = value();
        else if (a == "--suffix") r.suffix = value();
        else if (a == "--case") r.casePolicy = static_cast<CasePolicy>(number());
        else if (a == "--ext") r.includeExtension = true;
        else { usage(); return 2; }
    }

    const std::wstring folder = utf8ToWide(argv[1]);
    std::vector<FolderItem> items;
    if (!fs.listFolder(folder, items)) {
        std::fprintf(stderr, "cannot list %s\n", argv[1]);
        return 1;
    }
    std::vector<std::wstring> names;
    for (const auto& it : items)
        if (!it.isFolder && !it.isLink) names.push_back(it.name);
    std::sort(names.begin(), names.end());

    std::vector<FileEntry> entries(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        entries[i].name = names[i];
        entries[i].path = joinPath(folder, names[i], fs.pathStyle());
        entries[i].index = static_cast<int32_t>(i);
    }
    // The template's tokens read the files' facts as the window does.
    FactsCache facts(platformFactsSource());
    RenameEngine engine(fs);
    engine.useFacts(&facts);
    const std::vector<PreviewRow> rows = engine.preview(r, entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        const PreviewRow& row = rows[i];
        std::wstring out = row.newName;
        if (row.conflict == ConflictKind::NoValue) out = L"(" + missingFactText(row.missing) + L")";
        else if (out.empty()) out = L"(rules failed)";
        std::printf("%s -> %s\n", wideToUtf8(entries[i].name).c_str(), wideToUtf8(out).c_str());
    }
    return 0;
}
