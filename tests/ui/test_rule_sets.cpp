// What the window keeps between runs, over real folders: rule sets saved
// from the header and loaded by a later window, the last rules at start and
// their option, export and import, and an undo after a restart that leaves
// a file changed since the run where it is and names it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/stored.h"
#include "fakes.h"
#include "ui/accessibility.h"
#include "ui/texts.h"

namespace zv {
namespace {

using test::TempDir;
using test::WindowFixture;

// Two folders standing for the user's configuration and state folders.
struct Folders {
    TempDir dir;
    std::wstring config = dir.wat("config"), state = dir.wat("state");
    Folders() {
        std::filesystem::create_directories(dir.at("config"));
        std::filesystem::create_directories(dir.at("state"));
    }
};

// A window as the program starts it: up, then its kept work opened.
struct KeptWindow : WindowFixture {
    explicit KeptWindow(const Folders& f) {
        win.setStateFolder(f.state);
        win.openStore(f.config, f.state);
    }
    void typeName(const std::wstring& name) {
        focus(WidgetId::RuleSetName);
        key(Key::A, true);
        key(Key::Back);
        type(name);
    }
    // `rules` saved from the name field as the set `name`, then the
    // default rules in the fields.
    void saveThenDefaults(const RuleSettings& rules, const std::wstring& name) {
        win.loadRules(rules);
        typeName(name);
        key(Key::Enter);
        win.restoreDefaultRules();
    }
    // The menu's row that does `action` (and for Load, names `name`), pressed.
    bool choose(RuleSetAction action, const std::wstring& name = {}) {
        click(WidgetId::RuleSetMenu);
        if (!win.remembered().menuOpen) return false;
        const std::vector<RuleSetMenuItem> items = win.ruleSetMenu();
        const RectF button = rect(WidgetId::RuleSetMenu);
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].action != action || (action == RuleSetAction::Load && items[i].name != name)) continue;
            const int y = int(button.y + button.h + 4 + 3 + 24 * float(i) + 12);
            click(int(button.x) + 40, y);
            return !win.remembered().menuOpen;
        }
        return false;
    }
    void tickToEnd() {
        for (int i = 0; i < 1000 && win.running(); ++i) win.onTimer(RunTimer);
    }
};

RuleSettings scanRules() {
    RuleSettings r = windowRuleDefaults();
    r.nameTemplate = L"scan_#";
    r.digits = 4;
    r.padDigits = true;
    r.findText = L"IMG";
    r.replaceText = L"img";
    r.prefix = L"p_";
    r.rangeEnabled = true;
    r.rangeStart = 2;
    return r;
}

TEST(RuleSets, SavedInOneWindowLoadedInTheNext) {
    Folders f;
    {
        KeptWindow t(f);
        EXPECT_TRUE(t.host.boxes.empty());
        t.win.loadRules(scanRules());
        t.typeName(L"每周扫描");
        t.key(Key::Enter);  // Return in the name field saves
        t.typeName(L"other");
        ASSERT_TRUE(t.choose(RuleSetAction::Save));
        EXPECT_EQ(t.win.remembered().store->ruleSets().size(), 2u);
        t.win.teardown();
    }
    KeptWindow t(f);
    EXPECT_TRUE(t.host.boxes.empty());
    // The last rules came back by themselves; the defaults are one click away.
    EXPECT_EQ(t.win.rules(), scanRules());
    ASSERT_TRUE(t.choose(RuleSetAction::Defaults));
    EXPECT_EQ(t.win.rules(), windowRuleDefaults());
    EXPECT_EQ(t.win.field(WidgetId::TemplateEdit).text, L"");

    TempDir files;
    files.write("IMG_1.jpg", "photo");
    t.win.addPaths({files.wat("IMG_1.jpg")});
    const std::wstring before = t.win.preview().at(0).newName;
    ASSERT_TRUE(t.choose(RuleSetAction::Load, L"每周扫描"));
    EXPECT_EQ(t.win.rules(), scanRules());
    // Every field shows the set, and the preview follows it.
    EXPECT_EQ(t.win.field(WidgetId::TemplateEdit).text, L"scan_#");
    EXPECT_EQ(t.win.field(WidgetId::DigitsNum).text, L"4");
    EXPECT_EQ(t.win.field(WidgetId::FindEdit).text, L"IMG");
    EXPECT_EQ(t.win.field(WidgetId::RangeStartNum).text, L"2");
    EXPECT_EQ(t.win.field(WidgetId::RuleSetName).text, L"每周扫描");
    ASSERT_EQ(t.win.preview().size(), 1u);
    const std::vector<PreviewRow> want = RenameEngine(platformFileSystem()).preview(scanRules(), t.win.files().entries());
    EXPECT_EQ(t.win.preview()[0].newName, want.at(0).newName);
    EXPECT_NE(t.win.preview()[0].newName, before);

    // Renamed, then deleted.
    t.typeName(L"扫描");
    ASSERT_TRUE(t.choose(RuleSetAction::Rename));
    // Not onto another set's name: that set would be lost.
    t.typeName(L"other");
    for (const RuleSetMenuItem& item : t.win.ruleSetMenu())
        if (item.action == RuleSetAction::Rename) EXPECT_FALSE(item.enabled);
    t.typeName(L"扫描");
    std::vector<std::wstring> names;
    for (const NamedRules& s : t.win.remembered().store->ruleSets()) names.push_back(s.name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"扫描", L"other"}));
    // Deleting asks first; No keeps the set.
    t.host.answer = false;
    ASSERT_TRUE(t.choose(RuleSetAction::Delete));
    EXPECT_EQ(t.win.remembered().store->ruleSets().size(), 2u);
    t.host.answer = true;
    ASSERT_TRUE(t.choose(RuleSetAction::Delete));
    ASSERT_EQ(t.host.questions.size(), 2u);
    EXPECT_NE(t.host.questions[1].text.find(L"扫描"), std::wstring::npos);
    EXPECT_EQ(t.win.remembered().store->ruleSets().size(), 1u);
    EXPECT_TRUE(t.host.boxes.empty());
}

TEST(RuleSets, TheMenuByKeyboard) {
    Folders f;
    KeptWindow t(f);
    t.saveThenDefaults(scanRules(), L"k");
    // Tab from the name field reaches the menu; Down opens it on its first
    // row, the one saved set; Return loads it.
    t.key(Key::Tab);
    ASSERT_EQ(t.win.view().focus, WidgetId::RuleSetMenu);
    t.key(Key::Down);
    ASSERT_TRUE(t.win.remembered().menuOpen);
    t.key(Key::Enter);
    EXPECT_FALSE(t.win.remembered().menuOpen);
    EXPECT_EQ(t.win.rules(), scanRules());
    // Escape closes without doing anything.
    t.key(Key::Down);
    t.key(Key::End);
    t.key(Key::Escape);
    EXPECT_FALSE(t.win.remembered().menuOpen);
    EXPECT_TRUE(t.win.remembered().store->settings().restoreLastRules);
}

// A screen reader reads the menu's own rows, their state and the option's
// check, and choosing a row does what the keys do.
TEST(RuleSets, TheMenuAsAScreenReaderSeesIt) {
    Folders f;
    KeptWindow t(f);
    t.saveThenDefaults(scanRules(), L"k");
    WindowAccess access(t.win);
    const AccessKey menu{AccessPart::Widget, toInt(WidgetId::RuleSetMenu)};
    ASSERT_TRUE(access.act(menu));
    ASSERT_TRUE(t.win.remembered().menuOpen);
    const std::vector<RuleSetMenuItem> items = t.win.ruleSetMenu();
    const AccessTree tree = access.tree();
    const AccessNode* button = tree.find(menu);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->name, uitext::RuleSetMenuLabel);
    EXPECT_TRUE(button->has(StateExpanded));
    int32_t load = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const AccessNode* row = tree.find({AccessPart::Item, toInt(WidgetId::RuleSetMenu), int32_t(i)});
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->name, items[i].label);
        EXPECT_EQ(row->has(StateEnabled), items[i].enabled) << i;
        EXPECT_TRUE(row->has(StateShowing));
        if (items[i].action == RuleSetAction::RestoreOption) EXPECT_EQ(row->has(StateChecked), items[i].checked);
        if (items[i].action == RuleSetAction::Load && items[i].name == L"k") load = int32_t(i);
    }
    ASSERT_GE(load, 0);
    ASSERT_TRUE(access.act({AccessPart::Item, toInt(WidgetId::RuleSetMenu), load}));
    EXPECT_FALSE(t.win.remembered().menuOpen);
    EXPECT_EQ(t.win.rules(), scanRules());
}

TEST(RuleSets, TheLastRulesOptionIsKept) {
    Folders f;
    {
        KeptWindow t(f);
        t.win.loadRules(scanRules());
        ASSERT_TRUE(t.choose(RuleSetAction::RestoreOption));
        EXPECT_FALSE(t.win.remembered().store->settings().restoreLastRules);
        t.win.teardown();
    }
    KeptWindow t(f);
    EXPECT_EQ(t.win.rules(), windowRuleDefaults());
    bool checked = true;
    for (const RuleSetMenuItem& item : t.win.ruleSetMenu())
        if (item.action == RuleSetAction::RestoreOption) checked = item.checked;
    EXPECT_FALSE(checked);
}

TEST(RuleSets, ExportedAndImportedAsAFile) {
    Folders f;
    KeptWindow t(f);
    t.win.loadRules(scanRules());
    t.typeName(L"team");
    t.host.ruleSetSaveResult = f.dir.wat("shared/team.json");
    std::filesystem::create_directories(f.dir.at("shared"));
    ASSERT_TRUE(t.choose(RuleSetAction::Export));
    EXPECT_EQ(t.host.ruleSetSuggested, L"team.tolvane-rules.json");
    NamedRules read;
    ASSERT_EQ(exportedRulesFromJson(f.dir.read("shared/team.json"), read), StoredStatus::Ok);
    EXPECT_EQ(read.name, L"team");
    EXPECT_EQ(read.rules, scanRules());

    // Another machine imports it: the set is saved and shown. A set of the
    // same name with other rules is kept, the import takes another name.
    Folders other;
    KeptWindow u(other);
    u.win.loadRules(windowRuleDefaults());
    u.typeName(L"team");
    u.key(Key::Enter);
    u.host.ruleSetOpenResult = f.dir.wat("shared/team.json");
    ASSERT_TRUE(u.choose(RuleSetAction::Import));
    EXPECT_EQ(u.win.rules(), scanRules());
    EXPECT_EQ(u.win.field(WidgetId::RuleSetName).text, L"team (2)");
    EXPECT_EQ(u.win.remembered().store->ruleSets().size(), 2u);
    EXPECT_TRUE(u.host.boxes.empty());

    // A file that is no exported set: one box, and nothing changes.
    f.dir.write("shared/photo.json", "{\"not\": \"ours\"}");
    u.host.ruleSetOpenResult = f.dir.wat("shared/photo.json");
    u.win.restoreDefaultRules();
    ASSERT_TRUE(u.choose(RuleSetAction::Import));
    ASSERT_EQ(u.host.boxes.size(), 1u);
    EXPECT_NE(u.host.boxes[0].text.find(L"photo.json"), std::wstring::npos);
    EXPECT_EQ(u.win.rules(), windowRuleDefaults());
}

TEST(RuleSets, DamagedFilesAreSaidOnceAndTheWindowWorks) {
    Folders f;
    f.dir.write("config/rule-sets.json", "{\"format\":\"tolvane-rule-sets\",\"vers");
    f.dir.write("config/settings.json", "{\"format\":\"tolvane-settings\",\"version\":5}");
    KeptWindow t(f);
    ASSERT_EQ(t.host.boxes.size(), 1u);
    const std::wstring& text = t.host.boxes[0].text;
    EXPECT_NE(text.find(f.dir.wat("config/rule-sets.json")), std::wstring::npos);
    EXPECT_NE(text.find(f.dir.wat("config/settings.json.damaged")), std::wstring::npos);
    EXPECT_EQ(t.win.rules(), windowRuleDefaults());
    t.typeName(L"fresh");
    t.key(Key::Enter);
    EXPECT_EQ(t.host.boxes.size(), 1u);
    EXPECT_EQ(t.win.remembered().store->ruleSets().size(), 1u);
}

TEST(RuleSets, UndoAfterARestartLeavesAChangedFileAndNamesIt) {
    Folders f;
    TempDir files;
    {
        KeptWindow t(f);
        t.startRun(files, 3);
        t.tickToEnd();
        ASSERT_EQ(t.win.history().size(), 1u);
        t.win.teardown();
    }
    ASSERT_TRUE(files.exists("run_p01.txt"));
    files.write("run_p01.txt", "edited after the run");

    KeptWindow t(f);
    ASSERT_EQ(t.win.history().size(), 1u);
    // Ctrl+Z away from the fields, as in the session.
    const RectF body = t.win.layout().listBodyRect;
    t.click(int(body.x) + 20, int(body.y) + 5);
    t.key(Key::Z, true);
    EXPECT_EQ(files.snapshot(), (std::map<std::string, std::string>{{"p00.txt", "p00.txt"},
                                                                     {"run_p01.txt", "edited after the run"},
                                                                     {"p02.txt", "p02.txt"}}));
    ASSERT_FALSE(t.host.boxes.empty());
    const std::wstring& box = t.host.boxes.back().text;
    EXPECT_NE(box.find(L"已撤销 2 个文件"), std::wstring::npos) << wideToUtf8(box);
    EXPECT_NE(box.find(L"run_p01.txt"), std::wstring::npos) << wideToUtf8(box);
    EXPECT_NE(box.find(uitext::UndoLeftChanged), std::wstring::npos) << wideToUtf8(box);
    // The history on the disk has no batch left.
    std::vector<UndoBatch> kept;
    undoHistoryFromJson(f.dir.read("state/undo-history.json"), kept);
    EXPECT_TRUE(kept.empty());
}

}  // namespace
}  // namespace zv
