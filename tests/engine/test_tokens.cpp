// Template tokens: what they read, how dates are written, fallbacks, the
// "no value" mark in the preview and the skip in the plan, and the cache
// that reads a file once until it changes. The facts come from a source
// the test fills; the real readers are tested on real files in tests/facts.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "engine/facts.h"
#include "engine/naming.h"
#include "engine/report.h"
#include "engine_fixture.h"

namespace zv {
namespace {

using test::DiskList;

// Facts by file name; counts what it was asked.
class TableFacts : public FactsSource {
public:
    std::map<std::wstring, FileFacts> byName;
    std::map<std::wstring, FileStamp> stamps;
    int contentReads = 0;

    FileStamp fileTimes(const std::wstring& path, FileFacts& facts) override {
        std::lock_guard<std::mutex> hold(lock);
        const std::wstring name = path.substr(path.find_last_of(L"/\\") + 1);
        auto it = byName.find(name);
        if (it != byName.end()) {
            facts.modified = it->second.modified;
            facts.created = it->second.created;
        }
        FileStamp s = stamps.count(name) ? stamps[name] : FileStamp{true, 1, 1};
        return s;
    }
    void readContents(const std::wstring& path, FileFacts& facts) override {
        std::lock_guard<std::mutex> hold(lock);
        ++contentReads;
        const std::wstring name = path.substr(path.find_last_of(L"/\\") + 1);
        auto it = byName.find(name);
        if (it == byName.end()) return;
        facts.taken = it->second.taken;
        facts.camera = it->second.camera;
        facts.width = it->second.width;
        facts.height = it->second.height;
    }

private:
    std::mutex lock;
};

CivilTime at(int y, int mo, int d, int h, int mi, int s, int ms = -1) { return {y, mo, d, h, mi, s, ms}; }

TEST(Tokens, ExpandFromTheFilesFacts) {
    FileFacts f;
    f.taken = at(2021, 6, 5, 7, 8, 9, 45);
    f.modified = at(2022, 12, 31, 23, 59, 58);
    f.camera = L"Google Pixel 7";
    f.width = 4032;
    f.height = 3024;
    struct Case {
        const wchar_t* tmpl;
        const wchar_t* expected;  // null: the template is refused
    };
    const Case cases[] = {
        {L"<taken>", L"20210605_070809"},
        {L"<taken:yyyy-MM-dd HH.mm.ss>", L"2021-06-05 07.08.09"},
        {L"<taken:yy.M.d>", L"21.M.d"},  // single letters are literal
        {L"<taken:HHmmss_fff>", L"070809_045"},
        {L"<modified:yyyy>", L"2022"},
        {L"<created|modified:MMdd>", L"1231"},  // no birth time: the fallback
        {L"<camera> <width>x<height>", L"Google Pixel 7 4032x3024"},
        {L"* <taken:yyyy> #", L"IMG_1 2021 007"},
        {L"<TAKEN:yyyy>", L"2021"},
        {L"<taken", nullptr},
        {L"a>b", nullptr},
        {L"<lens>", nullptr},
        {L"<camera:yyyy>", nullptr},  // a format for no date
        {L"<taken:>", nullptr},
        {L"<taken|>", nullptr},
        {L"<taken:<b>>", nullptr},
        {L"a|b", nullptr},  // a bar outside a token is what it was
    };
    for (const Case& c : cases) {
        RuleSettings r;
        r.nameTemplate = c.tmpl;
        r.startNumber = 7;
        std::wstring out;
        FactKind missing = FactKind::None;
        const bool ok = applyTemplate(r, L"IMG_1", 0, out, &f, &missing);
        if (!c.expected) {
            EXPECT_FALSE(ok) << c.tmpl;
            EXPECT_EQ(missing, FactKind::None) << c.tmpl;
        } else {
            EXPECT_TRUE(ok) << c.tmpl;
            EXPECT_EQ(out, c.expected) << c.tmpl;
        }
    }
}

TEST(Tokens, AFileWithoutTheValueSaysWhichFactIsMissing) {
    FileFacts f;  // nothing at all
    f.modified = at(2020, 1, 2, 3, 4, 5);
    struct Case {
        const wchar_t* tmpl;
        FactKind missing;
    };
    const Case cases[] = {
        {L"<taken>", FactKind::Taken},
        {L"<taken|created>", FactKind::Taken},  // the first of the fallbacks names it
        {L"<camera>", FactKind::Camera},
        {L"<width>", FactKind::Width},
        {L"<created>", FactKind::Created},
        {L"<taken|modified>", FactKind::None},
    };
    for (const Case& c : cases) {
        RuleSettings r;
        r.nameTemplate = c.tmpl;
        std::wstring out = L"untouched";
        FactKind missing = FactKind::None;
        const bool ok = applyTemplate(r, L"x", 0, out, &f, &missing);
        EXPECT_EQ(missing, c.missing) << c.tmpl;
        EXPECT_EQ(ok, c.missing == FactKind::None) << c.tmpl;
        if (!ok) {
            EXPECT_EQ(out, L"untouched");
        }
    }
    EXPECT_EQ(missingFactText(FactKind::Taken), L"无拍摄时间");
}

TEST(Tokens, CameraTextLosesWhatNoFileNameMayHold) {
    FileFacts f;
    f.camera = L"  AB/CD:E  ";
    RuleSettings r;
    r.nameTemplate = L"<camera>";
    std::wstring out;
    ASSERT_TRUE(applyTemplate(r, L"x", 0, out, &f));
    EXPECT_EQ(out, L"AB_CD_E");
}

TEST(Tokens, NeedsTellWhetherTheContentsAreRead) {
    EXPECT_FALSE(templateNeeds(L"*_#").times);
    EXPECT_FALSE(templateNeeds(L"<broken").times);
    const TemplateNeeds times = templateNeeds(L"<modified|created:yyyy>");
    EXPECT_TRUE(times.times);
    EXPECT_FALSE(times.contents);
    EXPECT_TRUE(templateNeeds(L"<modified|taken>").contents);
}

// A folder of photos: one without a date, two of the same second.
struct PhotoList : DiskList {
    TableFacts source;
    FactsCache cache{source};
    PhotoList() {
        engine.useFacts(&cache);
        add("a.jpg");
        add("b.jpg");
        add("c.jpg");
        add("d.jpg");
        source.byName[L"a.jpg"].taken = at(2020, 5, 1, 10, 0, 0);
        source.byName[L"b.jpg"].taken = at(2020, 5, 1, 10, 0, 1);
        source.byName[L"c.jpg"].taken = at(2020, 5, 1, 10, 0, 1);
        rules.nameTemplate = L"<taken:yyyy-MM-dd HH.mm.ss>";
    }
};

TEST(Tokens, PreviewMarksTheFileWithoutAValueAndThePlanSkipsIt) {
    PhotoList l;
    l.preview();
    EXPECT_EQ(l.rows[0].newName, L"2020-05-01 10.00.00.jpg");
    EXPECT_EQ(l.rows[1].newName, L"2020-05-01 10.00.01.jpg");
    EXPECT_EQ(l.rows[2].conflict, ConflictKind::DuplicateInBatch);  // the same second
    EXPECT_EQ(l.rows[3].conflict, ConflictKind::NoValue);
    EXPECT_EQ(l.rows[3].missing, FactKind::Taken);
    EXPECT_TRUE(l.rows[3].newName.empty());

    // The plan from the preview's rows, as the window makes it, and one that
    // names the files itself, as a run without a preview does: alike.
    for (bool fromRows : {true, false}) {
        l.plan = fromRows ? l.engine.buildPlan(l.rules, l.entries, l.rows) : l.engine.buildPlan(l.rules, l.entries);
        ASSERT_EQ(l.plan.size(), 4u);
        EXPECT_EQ(l.plan[2].status, PlanStatus::Pending) << fromRows;
        EXPECT_NE(l.plan[2].target.find(L"10.00.01 (1).jpg"), std::wstring::npos) << fromRows;
        EXPECT_EQ(l.plan[3].status, PlanStatus::Skipped) << fromRows;
        EXPECT_EQ(l.plan[3].reason, PlanReason::NoValue) << fromRows;
        EXPECT_EQ(planItemText(l.plan[3]), L"无拍摄时间，已跳过");
    }
    // And the run renames the three, leaves the fourth as it was.
    RenameRun run(l.fs, l.plan, L"");
    while (!run.over()) run.step();
    run.finish();
    EXPECT_TRUE(l.dir.exists("2020-05-01 10.00.00.jpg"));
    EXPECT_TRUE(l.dir.exists("2020-05-01 10.00.01 (1).jpg"));
    EXPECT_TRUE(l.dir.exists("d.jpg"));
}

TEST(Tokens, EachFileIsReadOnceUntilItChanges) {
    PhotoList l;
    l.preview();
    EXPECT_EQ(l.source.contentReads, 4);
    l.rules.nameTemplate = L"<taken:yyyy>_*";  // typing: the files are not read again
    l.preview();
    l.rules.nameTemplate = L"<modified>";      // times only: no contents read
    l.preview();
    EXPECT_EQ(l.source.contentReads, 4);
    l.source.stamps[L"b.jpg"] = FileStamp{true, 2, 5};  // b changed on the disk
    l.rules.nameTemplate = L"<taken:yyyy>";
    l.preview();
    EXPECT_EQ(l.source.contentReads, 5);
    EXPECT_EQ(l.cache.contentReads(), 5);
}

TEST(Tokens, AStoppedPassLeavesTheUnreadFilesUndecided) {
    PhotoList l;
    std::atomic<bool> stop{true};
    PassControl control;
    control.stop = &stop;
    const PreviewPass pass = l.engine.preview(l.rules, l.entries, nullptr, control);
    EXPECT_TRUE(pass.cutShort);
    for (const PreviewRow& row : pass.rows) EXPECT_EQ(row.conflict, ConflictKind::Undecided);
    EXPECT_EQ(l.source.contentReads, 0);
}

TEST(Tokens, WithoutAFactsSourceEveryTokenLacksItsValue) {
    DiskList l;
    l.add("a.jpg");
    l.rules.nameTemplate = L"<camera|taken>";
    l.preview();
    EXPECT_EQ(l.rows[0].conflict, ConflictKind::NoValue);
    EXPECT_EQ(l.rows[0].missing, FactKind::Camera);
}

}  // namespace
}  // namespace zv
