// Files whose names are not valid UTF-8, from a dropped folder to a finished
// rename: every byte the rules do not touch must come out as it went in.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/model.h"
#include "engine/report.h"
#include "engine/run.h"
#include "engine/text.h"
#include "list/file_list.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::TempDir;

struct RenameCase {
    const char* what;
    std::string name;  // bytes on the disk
    void (*rules)(RuleSettings&);
    std::string renamed;  // bytes expected afterwards
};

#ifndef _WIN32  // Windows names are UTF-16 already: no undecodable bytes
TEST(IntakeRename, NamesThatAreNotUtf8KeepEveryByte) {
    const RenameCase cases[] = {
        {"prefix", "bad\xff\xfe.txt", [](RuleSettings& r) { r.prefix = L"new_"; }, "new_bad\xff\xfe.txt"},
        {"replace", "bad\xff\xfe.txt", [](RuleSettings& r) { r.findText = L"bad"; r.replaceText = L"good"; },
         "good\xff\xfe.txt"},
        {"upper case", "m\xe9lange\xc3(.TXT", [](RuleSettings& r) { r.casePolicy = CasePolicy::UpperBoth; },
         "M\xe9LANGE\xc3(.TXT"},
        {"template", "\xc0\xafscan.jpg", [](RuleSettings& r) { r.nameTemplate = L"*_#"; }, "\xc0\xafscan_001.jpg"},
        {"suffix after a valid name", "\xe6\x96\x87\xe4\xbb\xb6\x80.txt", [](RuleSettings& r) { r.suffix = L"_v2"; },
         "\xe6\x96\x87\xe4\xbb\xb6\x80_v2.txt"},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("drop/" + c.name, std::string("content of ") + c.what);

        FileList list;
        list.addPaths({dir.wat("drop")}, platformFileSystem());
        ASSERT_EQ(list.entries().size(), 1u);

        RenameEngine engine(platformFileSystem());
        RuleSettings rules;
        c.rules(rules);
        std::vector<PlanItem> plan = engine.buildPlan(rules, list.entries());
        ASSERT_EQ(plan.size(), 1u);
        ASSERT_EQ(plan[0].status, PlanStatus::Pending) << wideToUtf8(planItemText(plan[0]));
        ASSERT_EQ(executeItem(platformFileSystem(), plan[0]), PlanStatus::Done) << wideToUtf8(planItemText(plan[0]));
        // What the run driver does after each renamed file.
        list.applyRename(plan[0].entryIndex, plan[0].target, platformFileSystem().pathStyle());

        const std::map<std::string, std::string> expected = {{"drop/" + c.renamed, std::string("content of ") + c.what}};
        EXPECT_EQ(dir.snapshot(), expected);
        EXPECT_EQ(wideToUtf8(list.entries()[0].path), dir.at("drop/" + c.renamed));
        EXPECT_EQ(wideToUtf8(list.entries()[0].name), c.name);  // the name at intake stays

        // The renamed file is in the list already; dropping the folder again adds nothing.
        list.addPaths({dir.wat("drop")}, platformFileSystem());
        EXPECT_EQ(list.entries().size(), 1u);
    }
}
#endif

}  // namespace
}  // namespace zv
