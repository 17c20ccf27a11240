// File-name validation, the move primitive and its error texts, each error
// produced by a real failure where this system can produce one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/report.h"
#include "engine/run.h"
#include "engine/validation.h"
#include "engine_fixture.h"

namespace zv {
namespace {

using test::ScriptedFileSystem;
using test::TempDir;

TEST(FileNameValidity, Cases) {
    const struct {
        std::wstring name;
        bool valid;
    } cases[] = {
        {L"", false},
        {L".", false},
        {L"..", false},
        {L"...", true},
        {L"a.", true},
        {L"a b.txt", true},
        {L"nul", false},
        {L"nul.txt", false},
        {L"NUL.TXT", false},
        {L"con", false},
        {L"Con.txt", false},
        {L"LPT1.tar.gz", false},
        {L"com9", false},
        {L"CONSOLE.txt", true},
        {L".con", true},
        {L"COM10", true},
        {L"lpt0", true},
        {L"a:b", false},
        {L"a\\b", false},
        {L"a/b", false},
        {L"a*b", false},
        {L"a?b", false},
        {L"a\"b", false},
        {L"a<b", false},
        {L"a>b", false},
        {L"a|b", false},
        {L"a\tb", false},
        {std::wstring(L"a\0b", 3), false},
        {L"a\x1F", false},
        {L"\x7F", true},
        {L"照片 (1).jpg", true},
        {std::wstring(300, L'x'), true},  // length is the file system's business
    };
    for (const auto& c : cases) EXPECT_EQ(isValidFileName(c.name), c.valid) << "name of length " << c.name.size();
}

// What is wrong with a name, and the words for it, under both platforms'
// limits: Linux counts a name's UTF-8 bytes, Windows its UTF-16 units and
// the whole path.
TEST(FileNameCheck, EveryProblemWithItsWords) {
    const PathStyle& linux = posixPathStyle();
    const PathStyle& windows = windowsPathStyle();
    const std::wstring han85(85, L'\u6587');  // 255 bytes in UTF-8
    const std::wstring folder = L"C:\\" + std::wstring(240, L'd');
    const struct {
        std::wstring name;
        const PathStyle* style;
        std::wstring folder;
        NameProblem problem;
        std::wstring words;
    } cases[] = {
        {L"a.txt", &linux, L"/t", NameProblem::None, L""},
        {L"", &linux, L"/t", NameProblem::Empty, L"新名称为空"},
        {L"..", &linux, L"/t", NameProblem::DotName, L"名称不能是“.”或“..”"},
        {L"a:b.txt", &linux, L"/t", NameProblem::RefusedCharacter,
         L"含有不允许的字符“:”（Windows、FAT 磁盘和 SMB 共享上的文件名不能含有它）"},
        {L"what?.txt", &windows, L"C:\\t", NameProblem::RefusedCharacter,
         L"含有不允许的字符“?”（Windows、FAT 磁盘和 SMB 共享上的文件名不能含有它）"},
        {L"a\tb", &linux, L"/t", NameProblem::ControlCharacter, L"含有控制字符 U+0009"},
        {L"Con.txt", &linux, L"/t", NameProblem::ReservedName,
         L"是 Windows 的保留设备名（CON、PRN、AUX、NUL、COM1–9、LPT1–9）"},
        {han85, &linux, L"/t", NameProblem::None, L""},
        {han85 + L"a", &linux, L"/t", NameProblem::NameTooLong, L"名称过长：256 字节，最多 255"},
        {han85 + L"a", &windows, L"C:\\t", NameProblem::None, L""},  // 86 units
        {std::wstring(256, L'x'), &windows, L"C:\\t", NameProblem::NameTooLong, L"名称过长：256 个字符，最多 255"},
        {std::wstring(15, L'x'), &windows, folder, NameProblem::None, L""},  // 243 + 1 + 15 = 259 units
        {std::wstring(16, L'x'), &windows, folder, NameProblem::PathTooLong, L"路径过长：260 个字符，最多 259"},
        {std::wstring(2000, L'x').substr(0, 255), &linux, L"/" + std::wstring(4000, L'd'), NameProblem::None, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wideToUtf8(c.name.substr(0, 20)));
        const NameCheck check = checkFilePath(c.folder, c.name, *c.style);
        EXPECT_EQ(check.problem, c.problem);
        EXPECT_EQ(nameCheckText(check, *c.style), c.words);
    }
}

TEST(MoveErrorText, EveryCode) {
    const struct {
        MoveError code;
        const wchar_t* text;
    } cases[] = {
        {MoveError::Ok, L""},
        {MoveError::InvalidName, L"目标文件名包含非法字符"},
        {MoveError::SameName, L"目标名与源名相同"},
        {MoveError::TargetExists, L"目标文件已存在"},
        {MoveError::InUse, L"文件被其他程序占用"},
        {MoveError::AccessDenied, L"无写入权限或文件只读"},
        {MoveError::PathTooLong, L"路径过长"},
        {MoveError::SourceMissing, L"源文件不存在"},
        {MoveError::Unknown, L"未知错误"},
        {MoveError(42), L"未知错误"},
        {MoveError(-1), L"未知错误"},
    };
    for (const auto& c : cases) EXPECT_EQ(moveErrorText(c.code), c.text) << int(c.code);
}

std::wstring wrapped(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
    return text + L"\uFF08" + from + L" \u2192 " + to + L"\uFF09";
}

TEST(MoveFile, RenamesAndLeavesTheErrorTextAlone) {
    TempDir dir;
    dir.write("a.txt", "A");
    std::wstring error = L"untouched";
    EXPECT_EQ(moveWithoutReplacing(platformFileSystem(), dir.wat("a.txt"), dir.wat("b.txt"), error), MoveError::Ok);
    EXPECT_EQ(error, L"untouched");
    EXPECT_FALSE(dir.exists("a.txt"));
    EXPECT_EQ(dir.read("b.txt"), "A");
}

TEST(MoveFile, OntoAnExistingFileFailsAndTouchesNeither) {
    TempDir dir;
    dir.write("a.txt", "A");
    dir.write("b.txt", "B");
    std::wstring error;
    EXPECT_EQ(moveWithoutReplacing(platformFileSystem(), dir.wat("a.txt"), dir.wat("b.txt"), error), MoveError::TargetExists);
    EXPECT_EQ(error, wrapped(L"目标文件已存在", dir.wat("a.txt"), dir.wat("b.txt")));
    EXPECT_EQ(dir.read("a.txt"), "A");
    EXPECT_EQ(dir.read("b.txt"), "B");
}

TEST(MoveFile, OntoAnExistingFolderFails) {
    TempDir dir;
    dir.write("a.txt", "A");
    std::filesystem::create_directory(dir.at("b"));
    std::wstring error;
    EXPECT_EQ(moveWithoutReplacing(platformFileSystem(), dir.wat("a.txt"), dir.wat("b"), error), MoveError::TargetExists);
    EXPECT_EQ(dir.read("a.txt"), "A");
    EXPECT_TRUE(std::filesystem::is_directory(dir.at("b")));
}

TEST(MoveFile, VanishedSourceNamesBothPaths) {
    TempDir dir;
    std::wstring error;
    EXPECT_EQ(moveWithoutReplacing(platformFileSystem(), dir.wat("gone.txt"), dir.wat("b.txt"), error), MoveError::SourceMissing);
    EXPECT_EQ(error, L"源文件不存在（" + dir.wat("gone.txt") + L" → " + dir.wat("b.txt") + L"）");
    EXPECT_FALSE(dir.exists("b.txt"));
}

#ifndef _WIN32  // the error for an over-long name is the system's (Wine: not found)
TEST(MoveFile, NameLongerThanTheFileSystemTakes) {
    TempDir dir;
    dir.write("a.txt", "A");
    const std::wstring target = dir.wat(std::string(256, 'x'));
    std::wstring error;
    EXPECT_EQ(moveWithoutReplacing(platformFileSystem(), dir.wat("a.txt"), target, error), MoveError::PathTooLong);
    EXPECT_EQ(error, wrapped(L"路径过长", dir.wat("a.txt"), target));
    EXPECT_EQ(dir.read("a.txt"), "A");
}
#endif

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(MoveFile, AnErrorWithoutAClassIsUnknown) {
    // A link that points at itself: the path cannot be resolved (ELOOP).
    TempDir dir;
    ASSERT_EQ(symlink("loop", dir.at("loop").c_str()), 0);
    std::wstring error;
    EXPECT_EQ(moveWithoutReplacing(platformFileSystem(), dir.wat("loop/a.txt"), dir.wat("b.txt"), error), MoveError::Unknown);
    EXPECT_TRUE(test::startsWith(error, L"未知错误（"));
    EXPECT_EQ(error, wrapped(L"未知错误", dir.wat("loop/a.txt"), dir.wat("b.txt")));
}
#endif

TEST(MoveFile, FileInUse) {
    // No real way to hold a file against a rename on Linux: the file layer
    // reports it as the class a locked file gives on Windows.
    TempDir dir;
    dir.write("a.txt", "A");
    ScriptedFileSystem fs(platformFileSystem());
    fs.moveFault = [](int, const std::wstring&, const std::wstring&) { return std::optional<MoveError>(MoveError::InUse); };
    std::wstring error;
    EXPECT_EQ(moveWithoutReplacing(fs, dir.wat("a.txt"), dir.wat("b.txt"), error), MoveError::InUse);
    EXPECT_EQ(error, wrapped(L"文件被其他程序占用", dir.wat("a.txt"), dir.wat("b.txt")));
}

TEST(MoveFile, ClassesAMoveCannotHaveBecomeUnknown) {
    ScriptedFileSystem fs(platformFileSystem());
    for (MoveError code : {MoveError::InvalidName, MoveError::SameName, MoveError(12345)}) {
        fs.moveFault = [code](int, const std::wstring&, const std::wstring&) { return std::optional<MoveError>(code); };
        std::wstring error;
        EXPECT_EQ(moveWithoutReplacing(fs, L"/x/a", L"/x/b", error), MoveError::Unknown) << int(code);
        EXPECT_EQ(error, wrapped(L"未知错误", L"/x/a", L"/x/b"));
    }
}

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(MoveFile, FolderThatMayNotBeWritten) {
    TempDir dir;
    dir.write("locked/a.txt", "A");
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.at("locked").c_str(), 0555), 0);
    const std::wstring from = dir.wat("locked/a.txt"), to = dir.wat("locked/b.txt");
    const auto result = test::runAsNobody([&] {
        std::wstring error;
        const MoveError code = moveWithoutReplacing(platformFileSystem(), from, to, error);
        return std::to_string(int(code)) + "|" + wideToUtf8(error);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::to_string(int(MoveError::AccessDenied)) + "|" + wideToUtf8(wrapped(L"无写入权限或文件只读", from, to)));
    EXPECT_EQ(dir.read("locked/a.txt"), "A");
    EXPECT_FALSE(dir.exists("locked/b.txt"));
}
#endif

}  // namespace
}  // namespace zv
