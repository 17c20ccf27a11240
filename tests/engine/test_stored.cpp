// The files kept between runs: each format read back as written, damaged
// and foreign bytes refused or read as far as they go, and the store on real
// folders (damaged files set aside, a folder in a file's place, two windows
// saving sets at once, a folder that takes no file).
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/fs.h"
#include "engine/store.h"
#include "engine/stored.h"
#include "engine/text.h"
#include "support/scripted_fs.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::ScriptedFileSystem;
using test::TempDir;

RuleSettings someRules() {
    RuleSettings r;
    r.nameTemplate = L"旅行_<taken:yyyy-MM-dd>_#";
    r.startNumber = -7;
    r.step = 3;
    r.digits = 5;
    r.padDigits = false;
    r.letterCodes = true;
    r.lowerLetters = true;
    r.includeExtension = true;
    r.casePolicy = CasePolicy::SentenceStem;
    r.findText = L"(\\d+)\"x";
    // An astral character, as the program holds it: two UTF-16 units.
    r.replaceText = std::wstring(L"$1 ") + wchar_t(0xD83D) + wchar_t(0xDE00);
    r.ignoreCase = true;
    r.firstOnly = true;
    r.useRegex = true;
    r.prefix = L"pre ";
    r.suffix = L"\t suf";
    r.insertEnabled = true;
    r.insertPosition = 2147483647;
    r.insertText = L"ins";
    r.deleteText = L"del";
    r.rangeEnabled = true;
    r.rangeStart = 3;
    r.rangeCount = -2147483647 - 1;
    r.conflictPolicy = ConflictPolicy::Skip;
    return r;
}

TEST(StoredFiles, EachFormatReadsBackWhatItWrote) {
    const std::vector<NamedRules> sets = {{L"Scans", someRules()}, {L"空", RuleSettings{}},
                                          // A name with a lone surrogate (an undecodable byte of a Linux name).
                                          {std::wstring(L"bad") + wchar_t(0xDCFF), someRules()}};
    std::vector<NamedRules> back;
    ASSERT_EQ(ruleSetsFromJson(ruleSetsToJson(sets), back), StoredStatus::Ok);
    EXPECT_EQ(back, sets);

    StoredSettings s;
    s.restoreLastRules = false;
    s.hasLastRules = true;
    s.lastRules = someRules();
    StoredSettings sBack;
    ASSERT_EQ(settingsFromJson(settingsToJson(s), sBack), StoredStatus::Ok);
    EXPECT_FALSE(sBack.restoreLastRules);
    EXPECT_TRUE(sBack.hasLastRules);
    EXPECT_EQ(sBack.lastRules, s.lastRules);

    NamedRules one{L"Team", someRules()}, oneBack;
    ASSERT_EQ(exportedRulesFromJson(exportedRulesToJson(one), oneBack), StoredStatus::Ok);
    EXPECT_EQ(oneBack, one);

    std::vector<UndoBatch> history = {
        {{L"/a/new 1.jpg", L"/a/old 1.jpg", {12, 34567, 89}}, {std::wstring(L"/a/") + wchar_t(0xDC80), L"/a/x", {}}},
        {{L"/b/n", L"/b/o", {~uint64_t(0), ~uint64_t(0) - 1, 0}}}};
    std::vector<UndoBatch> historyBack;
    ASSERT_EQ(undoHistoryFromJson(undoHistoryToJson(history), historyBack), StoredStatus::Ok);
    ASSERT_EQ(historyBack.size(), 2u);
    for (size_t b = 0; b < 2; ++b) {
        ASSERT_EQ(historyBack[b].size(), history[b].size());
        for (size_t i = 0; i < history[b].size(); ++i) {
            EXPECT_EQ(historyBack[b][i].currentPath, history[b][i].currentPath);
            EXPECT_EQ(historyBack[b][i].formerPath, history[b][i].formerPath);
            EXPECT_EQ(historyBack[b][i].stamp, history[b][i].stamp);
        }
    }
}

TEST(StoredFiles, TheFilesAreReadableJson) {
    const std::string text = ruleSetsToJson({{L"Scans", someRules()}});
    // A person can find the set and its template in the file.
    EXPECT_NE(text.find("\"format\": \"tolvane-rule-sets\""), std::string::npos);
    EXPECT_NE(text.find("\"version\": 1"), std::string::npos);
    EXPECT_NE(text.find("\"name\": \"Scans\""), std::string::npos);
    EXPECT_NE(text.find(wideToUtf8(L"旅行_<taken:yyyy-MM-dd>_#")), std::string::npos);
    EXPECT_NE(text.find("\"case\": \"sentence-name\""), std::string::npos);
}

TEST(StoredFiles, BytesThatAreNotAGoodFileOfTheKind) {
    const std::string good = ruleSetsToJson({{L"A", someRules()}, {L"B", RuleSettings{}}});
    struct Case {
        const char* what;
        std::string bytes;
        StoredStatus want;
        size_t setsKept;
    };
    const Case cases[] = {
        {"empty", "", StoredStatus::Unreadable, 0},
        {"cut short", good.substr(0, good.size() / 2), StoredStatus::Unreadable, 0},
        {"garbage", "\x89PNG\r\n\x1a\n\0\0\0", StoredStatus::Unreadable, 0},
        {"not UTF-8", "{\"format\":\"tolvane-rule-sets\",\"version\":1,\"sets\":[{\"name\":\"\xff\"}]}",
         StoredStatus::Unreadable, 0},
        {"a list", "[1,2,3]", StoredStatus::Foreign, 0},
        {"another format", "{\"format\":\"tolvane-settings\",\"version\":1}", StoredStatus::Foreign, 0},
        {"no format", "{\"sets\":[]}", StoredStatus::Foreign, 0},
        {"later version", "{\"format\":\"tolvane-rule-sets\",\"version\":2,\"sets\":[]}", StoredStatus::WrongVersion, 0},
        {"version as text", "{\"format\":\"tolvane-rule-sets\",\"version\":\"1\",\"sets\":[]}",
         StoredStatus::WrongVersion, 0},
        {"no sets", "{\"format\":\"tolvane-rule-sets\",\"version\":1}", StoredStatus::Partly, 0},
        {"one set damaged",
         "{\"format\":\"tolvane-rule-sets\",\"version\":1,\"sets\":[{\"name\":\"A\",\"rules\":{\"start\":5}},"
         "{\"name\":7,\"rules\":{}},{\"rules\":{}},{\"name\":\"C\",\"rules\":[]},{\"name\":\"A\",\"rules\":{}}]}",
         StoredStatus::Partly, 1},
        {"wrong types keep defaults",
         "{\"format\":\"tolvane-rule-sets\",\"version\":1,\"sets\":[{\"name\":\"A\",\"rules\":{\"start\":\"5\","
         "\"pad\":1,\"digits\":99999999999,\"case\":\"shout\",\"template\":[55296,56320]}}]}",
         StoredStatus::Ok, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NamedRules> sets;
        EXPECT_EQ(ruleSetsFromJson(c.bytes, sets), c.want);
        EXPECT_EQ(sets.size(), c.setsKept);
    }
    // What a field of the wrong type or out of range leaves: the default.
    std::vector<NamedRules> sets;
    ruleSetsFromJson(cases[std::size(cases) - 1].bytes, sets);
    ASSERT_EQ(sets.size(), 1u);
    const RuleSettings defaults;
    EXPECT_EQ(sets[0].rules.startNumber, defaults.startNumber);
    EXPECT_EQ(sets[0].rules.padDigits, defaults.padDigits);
    EXPECT_EQ(sets[0].rules.digits, defaults.digits);
    EXPECT_EQ(sets[0].rules.casePolicy, defaults.casePolicy);
    EXPECT_EQ(sets[0].rules.nameTemplate, (std::wstring{wchar_t(0xD800), wchar_t(0xDC00)}));

    StoredSettings s;
    EXPECT_EQ(settingsFromJson("{\"format\":\"tolvane-settings\",\"version\":1,\"restoreLastRules\":\"no\"}", s),
              StoredStatus::Partly);
    EXPECT_TRUE(s.restoreLastRules);
    std::vector<UndoBatch> h;
    EXPECT_EQ(undoHistoryFromJson("{\"format\":\"tolvane-undo-history\",\"version\":1,\"runs\":[{\"files\":["
                                  "{\"now\":\"/a/n\",\"was\":\"/a/o\"},{\"now\":\"/a/m\"},"
                                  "{\"now\":\"/a/k\",\"was\":\"/a/j\",\"volume\":-1,\"file\":2,\"size\":3}]},7]}",
                                  h),
              StoredStatus::Partly);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].size(), 1u);
}

// ---- the store on real folders ----------------------------------------------

struct StoreFolders {
    TempDir dir;
    std::wstring config = dir.wat("config"), state = dir.wat("state");
    StoreFolders() {
        std::filesystem::create_directories(dir.at("config"));
        std::filesystem::create_directories(dir.at("state"));
    }
    Store open() {
        Store s(platformFileSystem(), config, state);
        s.load();
        return s;
    }
};

TEST(Store, WhatOneWindowSavesTheNextReads) {
    StoreFolders f;
    {
        Store s = f.open();
        EXPECT_TRUE(s.takeProblems().empty());
        EXPECT_TRUE(s.ruleSets().empty());
        EXPECT_TRUE(s.saveRuleSet({L"A", someRules()}));
        EXPECT_TRUE(s.saveRuleSet({L"B", RuleSettings{}}));
        EXPECT_TRUE(s.saveRuleSet({L"A", RuleSettings{}}));  // the same name is replaced
        EXPECT_TRUE(s.renameRuleSet(L"B", L"C"));
        StoredSettings settings;
        settings.restoreLastRules = false;
        EXPECT_TRUE(s.saveSettings(settings));
        EXPECT_TRUE(s.saveUndoHistory({{{L"/x/n", L"/x/o", {1, 2, 3}}}}));
    }
    Store s = f.open();
    EXPECT_TRUE(s.takeProblems().empty());
    EXPECT_EQ(s.ruleSets(), (std::vector<NamedRules>{{L"A", RuleSettings{}}, {L"C", RuleSettings{}}}));
    EXPECT_FALSE(s.settings().restoreLastRules);
    ASSERT_EQ(s.undoHistory().size(), 1u);
    EXPECT_EQ(s.undoHistory()[0][0].formerPath, L"/x/o");
    EXPECT_TRUE(s.deleteRuleSet(L"A"));
    EXPECT_EQ(s.ruleSets().size(), 1u);
    // Nothing is left beside the files but their locks.
    for (const auto& e : std::filesystem::directory_iterator(f.dir.at("config"))) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "rule-sets.json" || name == "settings.json" || name == "rule-sets.json.lock") << name;
    }
}

TEST(Store, TwoWindowsKeepEachOthersSets) {
    StoreFolders f;
    Store one = f.open(), two = f.open();
    one.saveRuleSet({L"from one", someRules()});
    two.saveRuleSet({L"from two", RuleSettings{}});
    one.deleteRuleSet(L"nothing of that name");
    EXPECT_EQ(one.ruleSets().size(), 2u);
    // At the same time, many changes each: none is lost.
    std::thread a([&] {
        for (int i = 0; i < 20; ++i) one.saveRuleSet({L"a" + std::to_wstring(i), RuleSettings{}});
    });
    std::thread b([&] {
        for (int i = 0; i < 20; ++i) two.saveRuleSet({L"b" + std::to_wstring(i), RuleSettings{}});
    });
    a.join();
    b.join();
    Store three = f.open();
    EXPECT_EQ(three.ruleSets().size(), 42u);
}

TEST(Store, DamagedFilesAreSetAsideAndSaidOnce) {
    struct Case {
        const char* what;
        std::string bytes;
        StoredStatus want;
    };
    const std::string good = ruleSetsToJson({{L"A", someRules()}});
    const Case cases[] = {
        {"truncated", good.substr(0, 40), StoredStatus::Unreadable},
        {"garbage", std::string("\0\1\2garbage", 10), StoredStatus::Unreadable},
        {"wrong version", "{\"format\":\"tolvane-rule-sets\",\"version\":9}", StoredStatus::WrongVersion},
        {"foreign", "{\"name\":\"something else\"}", StoredStatus::Foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFolders f;
        f.dir.write("config/rule-sets.json", c.bytes);
        Store s = f.open();
        std::vector<StoreProblem> problems = s.takeProblems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].status, c.want);
        EXPECT_EQ(problems[0].file, StoreFile::RuleSets);
        // The damaged bytes are kept, whole, under another name.
        EXPECT_EQ(problems[0].keptAs, f.dir.wat("config/rule-sets.json.damaged"));
        EXPECT_EQ(f.dir.read("config/rule-sets.json.damaged"), c.bytes);
        EXPECT_TRUE(s.ruleSets().empty());
        // The store goes on: a set saved now is kept, and nothing is said again.
        EXPECT_TRUE(s.saveRuleSet({L"new", RuleSettings{}}));
        EXPECT_TRUE(s.takeProblems().empty());
        EXPECT_EQ(f.open().ruleSets().size(), 1u);
    }
    // A second damaged file does not overwrite the first one's copy.
    StoreFolders f;
    f.dir.write("config/settings.json", "first");
    f.open();
    f.dir.write("config/settings.json", "second");
    Store s = f.open();
    EXPECT_EQ(s.takeProblems()[0].keptAs, f.dir.wat("config/settings.json.damaged-2"));
    EXPECT_EQ(f.dir.read("config/settings.json.damaged"), "first");
    // A file partly damaged keeps what it could read.
    f.dir.write("config/rule-sets.json",
                "{\"format\":\"tolvane-rule-sets\",\"version\":1,\"sets\":[{\"name\":\"ok\",\"rules\":{}},3]}");
    Store partly = f.open();
    EXPECT_EQ(partly.ruleSets().size(), 1u);
    EXPECT_EQ(partly.takeProblems()[0].status, StoredStatus::Partly);
}

TEST(Store, AFolderInAFilesPlaceIsNamedAndLeftAlone) {
    StoreFolders f;
    std::filesystem::create_directories(f.dir.at("config/rule-sets.json/inside"));
    std::filesystem::create_directories(f.dir.at("state/undo-history.json"));
    Store s = f.open();
    std::vector<StoreProblem> problems = s.takeProblems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].status, StoredStatus::NotAFile);
    EXPECT_EQ(problems[1].status, StoredStatus::NotAFile);
    EXPECT_TRUE(problems[0].keptAs.empty());
    // Writes fail, and are not said again.
    EXPECT_FALSE(s.saveRuleSet({L"A", RuleSettings{}}));
    EXPECT_FALSE(s.saveUndoHistory({{{L"/n", L"/o", {}}}}));
    EXPECT_TRUE(s.takeProblems().empty());
    EXPECT_TRUE(std::filesystem::is_directory(f.dir.at("config/rule-sets.json/inside")));
}

TEST(Store, AConfigFolderThatTakesNoFileIsSaidAtTheStart) {
    StoreFolders f;
    f.dir.write("config/rule-sets.json", ruleSetsToJson({{L"kept", RuleSettings{}}}));
    // Every write in the folder fails, as in a read-only or full folder.
    ScriptedFileSystem fs{platformFileSystem()};
    fs.writeFault = [&](const std::wstring& path) { return path.rfind(f.config, 0) == 0; };
    Store s(fs, f.config, f.state);
    s.load();
    std::vector<StoreProblem> problems = s.takeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].cannotWrite);
    // What is there is still read; a save fails without a second word, and
    // the file on the disk stays whole.
    EXPECT_EQ(s.ruleSets().size(), 1u);
    EXPECT_FALSE(s.saveRuleSet({L"new", RuleSettings{}}));
    EXPECT_FALSE(s.saveSettings(StoredSettings{}));
    EXPECT_TRUE(s.takeProblems().empty());
    EXPECT_EQ(f.open().ruleSets().size(), 1u);
    // No folder at all is said too.
    Store none(fs, L"", f.state);
    none.load();
    ASSERT_EQ(none.takeProblems().size(), 1u);
}

}  // namespace
}  // namespace zv
