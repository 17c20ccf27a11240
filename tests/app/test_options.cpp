#include <gtest/gtest.h>

#include "app/options.h"
#include "engine/fs.h"
#include "engine/text.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

TEST(LaunchOptions, OutsideScreenshotModeOnlyTheDebugFlagsMatter) {
    const LaunchOptions o = parseLaunchOptions(L"--tab 3");
    EXPECT_FALSE(o.screenshotMode());
    EXPECT_EQ(o.tab, 3);  // read, and ignored by the entry outside screenshot mode
    EXPECT_TRUE(parseLaunchOptions(L"--mousedbg").mouseDebug);
    const LaunchOptions both = parseLaunchOptions(L"--hitdbg --clipdbg");
    EXPECT_TRUE(both.hitDebug && both.clipDebug);
}

TEST(LaunchOptions, PathValues) {
    struct Case { const wchar_t* line; const wchar_t* shot; const wchar_t* dir; };
    const Case cases[] = {
        {L"--shot out.png", L"out.png", L""},
        {L"--shot out.png --tab 3", L"out.png", L""},
        {L"--shot \"out.png\"", L"out.png", L""},
        {L"--shot C:\\My Shots\\a.png", L"C:\\My", L""},
        {L"--shot", L"", L""},
        {L"--shot    ", L"", L""},
        {L"--shot\t\tx.png", L"x.png", L""},
        {L"--dir /tmp/files --shot a.png", L"a.png", L"/tmp/files"},
        {L"--shot \"a.png --dir \"b\"", L"a.png", L"b"},
        {L"x--shot=y", L"=y", L""},
    };
    for (const auto& c : cases) {
        const LaunchOptions o = parseLaunchOptions(c.line);
        EXPECT_EQ(o.shotPath, c.shot) << c.line;
        EXPECT_EQ(o.dir, c.dir) << c.line;
    }
}

TEST(LaunchOptions, NumberValues) {
    struct Case { const wchar_t* line; int32_t tab, hover, width, height; };
    const Case cases[] = {
        {L"--shot a --tab 3", 3, -1, 0, 0},
        {L"--shot a --tab x", 0, -1, 0, 0},
        {L"--shot a --tab 42", 4, -1, 0, 0},
        {L"--shot a --hover 34", 0, 34, 0, 0},
        {L"--shot a --hover x34", 0, -1, 0, 0},
        {L"--shot a --hover   7z", 0, 7, 0, 0},
        {L"--shot a --w 800 --h 600", 0, -1, 800, 600},
        {L"--shot a --w=800 --h  600", 0, -1, 0, 0},
        {L"--shot a --w 99999999999999", 0, -1, 2147483647, 0},
    };
    for (const auto& c : cases) {
        const LaunchOptions o = parseLaunchOptions(c.line);
        EXPECT_EQ(o.tab, c.tab) << c.line;
        EXPECT_EQ(o.hover, c.hover) << c.line;
        EXPECT_EQ(o.width, c.width) << c.line;
        EXPECT_EQ(o.height, c.height) << c.line;
    }
}

TEST(LaunchOptions, FlagsAreSubstrings) {
    const LaunchOptions o = parseLaunchOptions(L"--shot a.png --dark --combo");
    EXPECT_TRUE(o.darkTheme);
    EXPECT_TRUE(o.comboOpen);
    EXPECT_FALSE(parseLaunchOptions(L"--DARK").darkTheme);  // case-sensitive
}

TEST(LaunchOptions, JoinArguments) {
    char a0[] = "tolvane", a1[] = "--shot", a2[] = "x.png";
    char* argv[] = {a0, a1, a2};
    EXPECT_EQ(joinArguments(3, argv), L"--shot x.png");
    EXPECT_EQ(joinArguments(1, argv), L"");
}

TEST(Arguments, ExistingFilesAndFoldersArePathsWhateverTheyContain) {
    test::TempDir td;
    td.write("my folder/a.txt", "a");
    td.write("--dark", "named like an option");
    td.write("报告 1.txt", "b");
    td.write("out.png", "an older screenshot");
    const std::wstring folder = td.wat("my folder"), dark = td.wat("--dark"), report = td.wat("报告 1.txt"),
                       shot = td.wat("out.png"), missing = td.wat("not there");
    struct Case {
        std::vector<std::wstring> args;
        std::wstring options;
        std::vector<std::wstring> paths;
    };
    const Case cases[] = {
        {{folder, report}, L"", {folder, report}},
        {{dark}, L"", {dark}},
        {{L"--mousedbg", folder, L"--dark"}, L"--mousedbg --dark", {folder}},
        // an option's value stays with its option, even when it names a file
        {{L"--shot", shot, report}, L"--shot " + shot, {report}},
        {{L"--dir", folder, L"--shot", L"x.png"}, L"--dir " + folder + L" --shot x.png", {}},
        {{L"--w", L"800", folder}, L"--w 800", {folder}},
        // a value taken once: the argument after it is looked at again
        {{L"--dir", folder, report}, L"--dir " + folder, {report}},
        // what names nothing is left to the options line (and so ignored)
        {{missing, report}, missing, {report}},
    };
    for (const Case& c : cases) {
        const Arguments a = splitArguments(c.args, platformFileSystem());
        EXPECT_EQ(a.options, c.options) << wideToUtf8(c.args.front());
        EXPECT_EQ(a.paths, c.paths) << wideToUtf8(c.args.front());
    }
    // A file named like an option never turns the option on.
    EXPECT_FALSE(parseLaunchOptions(splitArguments({dark, L"--shot", L"x.png"}, platformFileSystem()).options).darkTheme);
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
