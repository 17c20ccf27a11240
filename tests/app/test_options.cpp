#include <gtest/gtest.h>

#include "app/options.h"
#include "engine/fs.h"
#include "engine/text.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Arguments that name nothing on disk.
Arguments parse(const std::vector<std::wstring>& args) {
    return parseArguments(args, [](const std::wstring&) { return false; });
}

std::string shown(const std::vector<std::wstring>& args) {
    std::string s;
    for (const std::wstring& a : args) s += "[" + wideToUtf8(a) + "]";
    return s;
}

// Each argument is an option only as a whole word; everything else is a path.
TEST(Arguments, OptionsAreWholeWordsAndEverythingElseIsAPath) {
    struct Case {
        std::vector<std::wstring> args;
        std::wstring shot, dir;
        std::vector<std::wstring> paths;
    };
    const Case cases[] = {
        // A path that names nothing, with an option's text inside it.
        {{L"/some/folder/notes --shot thesis.txt"}, L"", L"", {L"/some/folder/notes --shot thesis.txt"}},
        {{L"notes --dir /tmp --dark"}, L"", L"", {L"notes --dir /tmp --dark"}},
        {{L"x--shot=y"}, L"", L"", {L"x--shot=y"}},
        {{L"--shot=y.png"}, L"", L"", {L"--shot=y.png"}},
        {{L"--shot", L"out.png"}, L"out.png", L"", {}},
        {{L"--shot", L"My Shots/a b.png"}, L"My Shots/a b.png", L"", {}},
        {{L"--shot", L"a.png", L"--shot", L"b.png"}, L"b.png", L"", {}},
        {{L"--dir", L"/tmp/files", L"--shot", L"a.png", L"more"}, L"a.png", L"/tmp/files", {L"more"}},
        // An option's value is the next argument, even when it reads like an option.
        {{L"--shot", L"--dark"}, L"--dark", L"", {}},
        {{L"--shot"}, L"", L"", {}},
        {{L"--SHOT", L"x.png"}, L"", L"", {L"--SHOT", L"x.png"}},
        {{L"-- shot", L"x.png"}, L"", L"", {L"-- shot", L"x.png"}},
        {{L""}, L"", L"", {L""}},
    };
    for (const Case& c : cases) {
        const Arguments a = parse(c.args);
        EXPECT_EQ(a.options.shotPath, c.shot) << shown(c.args);
        EXPECT_EQ(a.options.dir, c.dir) << shown(c.args);
        EXPECT_EQ(a.paths, c.paths) << shown(c.args);
    }
}

TEST(Arguments, Flags) {
    struct Case {
        std::vector<std::wstring> args;
        bool dark, combo, hit, clip, mouse;
        size_t paths;
    };
    const Case cases[] = {
        {{L"--dark", L"--combo"}, true, true, false, false, false, 0},
        {{L"--hitdbg", L"--clipdbg", L"--mousedbg"}, false, false, true, true, true, 0},
        {{L"--DARK"}, false, false, false, false, false, 1},
        {{L"--darker"}, false, false, false, false, false, 1},
        {{L"a --dark b"}, false, false, false, false, false, 1},
        {{L"--mousedbg "}, false, false, false, false, false, 1},
    };
    for (const Case& c : cases) {
        const Arguments a = parse(c.args);
        EXPECT_EQ(a.options.darkTheme, c.dark) << shown(c.args);
        EXPECT_EQ(a.options.comboOpen, c.combo) << shown(c.args);
        EXPECT_EQ(a.options.hitDebug, c.hit) << shown(c.args);
        EXPECT_EQ(a.options.clipDebug, c.clip) << shown(c.args);
        EXPECT_EQ(a.options.mouseDebug, c.mouse) << shown(c.args);
        EXPECT_EQ(a.paths.size(), c.paths) << shown(c.args);
    }
}

// How COM starts the program for Explorer's right-click entry; a file of
// that name is still a file.
TEST(Arguments, EmbeddingAsCOMGivesIt) {
    EXPECT_TRUE(parse({L"-Embedding"}).options.embedding);
    EXPECT_TRUE(parse({L"/Embedding"}).options.embedding);
    EXPECT_TRUE(parse({L"/Embedding"}).paths.empty());
    for (const wchar_t* other : {L"-embedding", L"--Embedding", L"-Embedding ", L"C:\\x\\-Embedding"}) {
        const Arguments a = parse({other});
        EXPECT_FALSE(a.options.embedding) << wideToUtf8(other);
        EXPECT_EQ(a.paths, std::vector<std::wstring>{std::wstring(other)});
    }
    const Arguments named = parseArguments({L"-Embedding"}, [](const std::wstring&) { return true; });
    EXPECT_FALSE(named.options.embedding);
    EXPECT_EQ(named.paths, std::vector<std::wstring>{L"-Embedding"});
}

TEST(Arguments, NumberValues) {
    struct Case {
        std::vector<std::wstring> args;
        int32_t tab, hover, width, height;
    };
    const Case cases[] = {
        {{L"--tab", L"3"}, 3, -1, 0, 0},
        {{L"--tab", L"x"}, 0, -1, 0, 0},
        {{L"--tab", L"42"}, 42, -1, 0, 0},
        {{L"--tab", L"-1"}, 0, -1, 0, 0},
        {{L"--hover", L"34"}, 0, 34, 0, 0},
        {{L"--hover", L"7z"}, 0, -1, 0, 0},
        {{L"--hover", L" 7"}, 0, -1, 0, 0},
        {{L"--w", L"800", L"--h", L"600"}, 0, -1, 800, 600},
        {{L"--w=800", L"--h", L"600"}, 0, -1, 0, 600},
        {{L"--w", L"99999999999999"}, 0, -1, 2147483647, 0},
        {{L"--w 800"}, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const Arguments a = parse(c.args);
        EXPECT_EQ(a.options.tab, c.tab) << shown(c.args);
        EXPECT_EQ(a.options.hover, c.hover) << shown(c.args);
        EXPECT_EQ(a.options.width, c.width) << shown(c.args);
        EXPECT_EQ(a.options.height, c.height) << shown(c.args);
    }
}

TEST(Arguments, ExistingFilesAndFoldersArePathsWhateverTheyAreCalled) {
    test::TempDir td;
    td.write("my folder/a.txt", "a");
    td.write("--dark", "named like an option");
    td.write("报告 1.txt", "b");
    td.write("out.png", "an older screenshot");
    const std::wstring folder = td.wat("my folder"), report = td.wat("报告 1.txt"), shot = td.wat("out.png"),
                       missing = td.wat("not there --shot out.png");
    // Run from inside the folder, as `tolvane --dark` would be there.
    const std::wstring dark = L"--dark";
    auto inFolder = [&](const std::wstring& arg) {
        const PathKind kind = platformFileSystem().status(arg.empty() || arg[0] == L'/' ? arg : td.wat(wideToUtf8(arg)));
        return kind == PathKind::File || kind == PathKind::Folder || kind == PathKind::Other;
    };
    struct Case {
        std::vector<std::wstring> args;
        std::wstring shot, dir;
        bool dark;
        std::vector<std::wstring> paths;
    };
    const Case cases[] = {
        {{folder, report}, L"", L"", false, {folder, report}},
        {{dark}, L"", L"", false, {dark}},
        {{L"--mousedbg", folder, dark}, L"", L"", false, {folder, dark}},
        // an option's value stays with its option, even when it names a file
        {{L"--shot", shot, report}, shot, L"", false, {report}},
        {{L"--dir", folder, L"--shot", L"x.png"}, L"x.png", folder, false, {}},
        {{L"--w", L"800", folder}, L"", L"", false, {folder}},
        {{L"--dir", folder, report}, L"", folder, false, {report}},
        // what names nothing is still a path, in its place
        {{missing, report}, L"", L"", false, {missing, report}},
    };
    for (const Case& c : cases) {
        const Arguments a = parseArguments(c.args, inFolder);
        EXPECT_EQ(a.options.shotPath, c.shot) << shown(c.args);
        EXPECT_EQ(a.options.dir, c.dir) << shown(c.args);
        EXPECT_EQ(a.options.darkTheme, c.dark) << shown(c.args);
        EXPECT_EQ(a.paths, c.paths) << shown(c.args);
    }
    // Through the platform's file system: a missing path with " --shot " in it.
    const Arguments a = parseArguments({missing}, platformFileSystem());
    EXPECT_EQ(a.options.shotPath, L"");
    EXPECT_EQ(a.paths, std::vector<std::wstring>{missing});
}

TEST(Arguments, PathsAreMadeAbsoluteAsAFileManagerGivesThem) {
    struct Case { const wchar_t* path; const wchar_t* expected; };
    const Case cases[] = {
        {L"a.txt", L"/home/me/a.txt"},
        {L"./my folder/", L"/home/me/my folder"},
        {L"sub//x", L"/home/me/sub/x"},
        {L"../up", L"/home/me/../up"},
        {L"/abs//./b/.", L"/abs/b"},
        {L"/", L"/"},
        {L".", L"/home/me"},
    };
    for (const Case& c : cases) EXPECT_EQ(absolutePosixPath(c.path, L"/home/me"), c.expected) << wideToUtf8(c.path);
}

}  // namespace
}  // namespace zv
