#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/text.h"
#include "list/file_list.h"
#include "list/list_invariants.h"
#include "support/scripted_fs.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::TempDir;

// Entry paths relative to a folder, in list order.
std::vector<std::string> relativePaths(const FileList& list, std::string root) {
    std::vector<std::string> out;
#ifdef _WIN32
    std::replace(root.begin(), root.end(), '\\', '/');  // compared in the POSIX spelling
#endif
    for (const FileEntry& e : list.entries()) {
        std::string p = wideToUtf8(e.path);
#ifdef _WIN32
        std::replace(p.begin(), p.end(), '\\', '/');
#endif
        out.push_back(p.compare(0, root.size() + 1, root + "/") == 0 ? p.substr(root.size() + 1) : p);
    }
    return out;
}

#ifndef _WIN32
void makeLink(const std::string& target, const std::string& at) {
    ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0) << at << ": " << strerror(errno);
}
#endif

using Strings = std::vector<std::string>;

// A folder's files come in the order the name column sorts by, level by
// level: numbers by value, letter case aside, a folder's files together.
TEST(Intake, FolderFilesComeInNaturalOrderLevelByLevel) {
    struct Case {
        Strings files;
        Strings expected;
    };
    const Case cases[] = {
        {{"a.txt", "B.txt", "sub/c.txt"}, {"drop/a.txt", "drop/B.txt", "drop/sub/c.txt"}},
        {{"a.txt", "sub/c.txt", "sub.txt", "sub/D/e.txt", "_x", "Z/y", "B.txt"},
         {"drop/_x", "drop/a.txt", "drop/B.txt", "drop/sub/c.txt", "drop/sub/D/e.txt", "drop/sub.txt", "drop/Z/y"}},
        {{"file10", "file9", "file1", ".hidden"}, {"drop/.hidden", "drop/file1", "drop/file9", "drop/file10"}},
        {{"IMG_10.JPG", "IMG_2.JPG", "IMG_1.JPG", "IMG_12.JPG", "IMG_11.JPG", "IMG_3.JPG"},
         {"drop/IMG_1.JPG", "drop/IMG_2.JPG", "drop/IMG_3.JPG", "drop/IMG_10.JPG", "drop/IMG_11.JPG", "drop/IMG_12.JPG"}},
        // Folders compare by their names, not by the characters after them
        // (a number comes before a space, as in names).
        {{"a b/x", "a/x", "a2/x", "a10/x", "a/y/z"}, {"drop/a/x", "drop/a/y/z", "drop/a2/x", "drop/a10/x", "drop/a b/x"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string& f : c.files) dir.write("drop/" + f, f);
        FileList list;
        list.addPaths({dir.wat("drop")}, platformFileSystem());
        EXPECT_EQ(relativePaths(list, dir.path()), c.expected);
        EXPECT_EQ(test::listProblems(list), "");
    }
}

#ifndef _WIN32  // a folder there cannot hold names equal but for case
// Names equal but for letter case: the code units decide, whatever order
// the sort met them in.
TEST(Intake, NamesEqualButForCaseComeInTheOrderOfTheirUnits) {
    TempDir dir;
    for (const char* f : {"b.txt", "a.txt", "A.txt", "B.txt"}) dir.write(std::string("drop/") + f, f);
    std::vector<std::wstring> files;
    ASSERT_TRUE(gatherFiles({dir.wat("drop")}, platformFileSystem(), files, IntakeControl{}));
    std::vector<std::string> names;
    for (const std::wstring& f : files) names.push_back(wideToUtf8(fileNameOf(f, platformFileSystem().pathStyle())));
    EXPECT_EQ(names, (Strings{"A.txt", "a.txt", "B.txt", "b.txt"}));
}
#endif

// The list's own name order, when the platform hands one in, orders the walk too.
TEST(Intake, TheListsNameOrderOrdersTheWalk) {
    TempDir dir;
    for (const char* f : {"b1", "a2", "c0"}) dir.write(std::string("drop/") + f, f);
    FileList list;
    list.setNameOrder([](const std::wstring& a, const std::wstring& b) {  // by the last character only
        return a.back() < b.back() ? -1 : (a.back() > b.back() ? 1 : 0);
    });
    list.addPaths({dir.wat("drop")}, platformFileSystem());
    EXPECT_EQ(relativePaths(list, dir.path()), (Strings{"drop/c0", "drop/b1", "drop/a2"}));
}

TEST(Intake, EntriesHoldTheirFileNames) {
    TempDir dir;
    dir.write("drop/deep/er/name.tar.gz", "");
    FileList list;
    const std::wstring separator(1, platformFileSystem().pathStyle().preferred);
    list.addPaths({dir.wat("drop") + separator}, platformFileSystem());  // a trailing separator is not doubled
    ASSERT_EQ(list.entries().size(), 1u);
    EXPECT_EQ(list.entries()[0].path, dir.wat("drop/deep/er/name.tar.gz"));
    EXPECT_EQ(list.entries()[0].name, L"name.tar.gz");
}

// One drop holding files, folders and paths that lead nowhere: the order of
// the drop holds, each folder's files stay together, bad paths vanish.
TEST(Intake, PathsAreTakenInTheOrderGivenAndBadOnesSkipped) {
    TempDir dir;
    dir.write("one.txt", "");
    dir.write("folder/b.txt", "");
    dir.write("folder/a.txt", "");
    dir.write("two.txt", "");
    dir.write("empty/sub/subsub/.keep-not", "");
    ASSERT_EQ(unlink(dir.at("empty/sub/subsub/.keep-not").c_str()), 0);

    std::wstring withNul = dir.wat("one.txt");
    withNul.push_back(L'\0');
    withNul += L"x";
    const std::vector<std::wstring> drop = {
        dir.wat("two.txt"),
        L"",
        dir.wat("missing.txt"),
        dir.wat("no/such/folder/file"),
        dir.wat("folder"),
        withNul,
        dir.wat("empty"),
        dir.wat("two.txt/under-a-file"),
        dir.wat("one.txt"),
        dir.wat("folder"),   // again: nothing new
        dir.wat("ONE.TXT"),  // missing on a case-sensitive disk
    };
    FileList list;
    list.addPaths(drop, platformFileSystem());
    EXPECT_EQ(relativePaths(list, dir.path()), (Strings{"two.txt", "folder/a.txt", "folder/b.txt", "one.txt"}));
    EXPECT_EQ(test::listProblems(list), "");

    list.addPaths({dir.wat("folder"), dir.wat("one.txt")}, platformFileSystem());
    EXPECT_EQ(list.entries().size(), 4u);
    list.addPaths({}, platformFileSystem());
    EXPECT_EQ(list.entries().size(), 4u);
}

TEST(Intake, FolderOfEmptyFoldersAddsNothing) {
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.at("drop")));
    ASSERT_TRUE(std::filesystem::create_directory(dir.at("drop/a")));
    ASSERT_TRUE(std::filesystem::create_directory(dir.at("drop/a/b")));
    FileList list;
    list.addPaths({dir.wat("drop")}, platformFileSystem());
    EXPECT_TRUE(list.entries().empty());
    EXPECT_TRUE(list.keys().empty());
}

#ifndef _WIN32  // POSIX links, modes, pipes or users
// Links to files count as files; links to folders are never entered, so a
// loop of links ends; broken and self-referring links are left out.
TEST(Intake, LinksInsideAFolder) {
    TempDir dir;
    dir.write("drop/real.txt", "r");
    dir.write("drop/sub/inner.txt", "i");
    dir.write("outside/hidden.txt", "h");
    makeLink("real.txt", dir.at("drop/tofile"));
    makeLink("tofile", dir.at("drop/chain"));
    makeLink("../outside", dir.at("drop/todir"));
    makeLink("nothing-here", dir.at("drop/dangling"));
    makeLink(".", dir.at("drop/loop"));
    makeLink("..", dir.at("drop/sub/up"));
    makeLink("self", dir.at("drop/self"));
    makeLink(dir.at("drop"), dir.at("drop/sub/absolute-loop"));
    ASSERT_EQ(mkfifo(dir.at("drop/pipe").c_str(), 0644), 0);

    FileList list;
    list.addPaths({dir.wat("drop")}, platformFileSystem());
    EXPECT_EQ(relativePaths(list, dir.path()),
              (Strings{"drop/chain", "drop/real.txt", "drop/sub/inner.txt", "drop/tofile"}));
    EXPECT_EQ(test::listProblems(list), "");
}
#endif

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(Intake, DroppedLinksAreFollowed) {
    TempDir dir;
    dir.write("target/x.txt", "");
    dir.write("file.txt", "");
    makeLink("target", dir.at("folderlink"));
    makeLink("file.txt", dir.at("filelink"));
    makeLink("gone", dir.at("broken"));
    ASSERT_EQ(mkfifo(dir.at("pipe").c_str(), 0644), 0);

    FileList list;
    list.addPaths({dir.wat("folderlink"), dir.wat("filelink"), dir.wat("broken"), dir.wat("pipe")},
                  platformFileSystem());
    // Something that exists and is no folder is taken as given, as the shell
    // would hand it over.
    EXPECT_EQ(relativePaths(list, dir.path()), (Strings{"folderlink/x.txt", "filelink", "pipe"}));
}
#endif

#ifndef _WIN32  // no fork, no users to switch to
// Runs `body` as an unprivileged user when the tests run as root, since
// root reads folders whatever their rights say. Returns the child's lines.
Strings runUnprivileged(const std::function<Strings()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {"pipe failed"};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::string text;
        for (const std::string& line : body()) text += line + "\n";
        const char* p = text.data();
        size_t left = text.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0) _exit(4);
            p += n;
            left -= static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"child failed"};
    Strings lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}
#endif

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(Intake, UnreadableFoldersAreSkippedAndTheWalkGoesOn) {
    TempDir dir;
    dir.write("drop/a.txt", "");
    dir.write("drop/locked/b.txt", "");
    dir.write("drop/locked/deeper/c.txt", "");
    dir.write("drop/noexec/d.txt", "");
    dir.write("drop/z/e.txt", "");
    dir.write("closed/f.txt", "");
    dir.write("g.txt", "");
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);  // let the unprivileged user in
    ASSERT_EQ(chmod(dir.at("drop/locked").c_str(), 0), 0);
    ASSERT_EQ(chmod(dir.at("drop/noexec").c_str(), 0644), 0);  // listable, but no status of what is in it
    ASSERT_EQ(chmod(dir.at("closed").c_str(), 0), 0);

    const std::string root = dir.path();
    const Strings lines = runUnprivileged([&] {
        FileList list;
        list.addPaths({utf8ToWide(root + "/closed"), utf8ToWide(root + "/drop"), utf8ToWide(root + "/g.txt")},
                      platformFileSystem());
        Strings out = relativePaths(list, root);
        const std::string problems = test::listProblems(list);
        out.push_back(problems.empty() ? "consistent" : problems);
        return out;
    });
    EXPECT_EQ(lines, (Strings{"drop/a.txt", "drop/z/e.txt", "g.txt", "consistent"}));
}
#endif

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(Intake, ReadFailuresPartWayLeaveOnlyTheAffectedFilesOut) {
    TempDir dir;
    for (const char* f : {"drop/a.txt", "drop/b.txt", "drop/sub/c.txt", "drop/bad/d.txt", "drop/z/e.txt", "x.txt"})
        dir.write(f, "");
    makeLink("sub", dir.at("drop/sublink"));
    test::ScriptedFileSystem fs{platformFileSystem()};
    fs.unlistable = {dir.wat("drop/bad")};
    fs.unknownStatus = {dir.wat("drop/b.txt"), dir.wat("x.txt")};
    FileList list;
    list.addPaths({dir.wat("x.txt"), dir.wat("drop")}, fs);
    EXPECT_EQ(relativePaths(list, dir.path()), (Strings{"drop/a.txt", "drop/sub/c.txt", "drop/z/e.txt"}));
    for (const std::wstring& folder : fs.listed) EXPECT_EQ(folder.find(L"sublink"), std::wstring::npos);
    EXPECT_EQ(fs.listed.size(), 4u);  // drop, bad, sub, z: each once
}

// What a walk leaves out it tells, once each: folders it could not list and
// links to nothing, with the first few paths kept and the rest counted. A
// path handed over that is not there is no news.
TEST(Intake, TheReportTellsWhatWasLeftOut) {
    TempDir dir;
    for (const char* f : {"drop/a.txt", "drop/bad/d.txt", "drop/worse/e.txt"}) dir.write(f, "");
    for (int i = 0; i < 7; ++i) makeLink("gone" + std::to_string(i), dir.at("drop/dangling" + std::to_string(i)));
    test::ScriptedFileSystem fs{platformFileSystem()};
    fs.unlistable = {dir.wat("drop/bad"), dir.wat("drop/worse")};
    IntakeReport report;
    std::vector<std::wstring> files;
    ASSERT_TRUE(gatherFiles({dir.wat("missing.txt"), dir.wat("drop")}, fs, files, IntakeControl{nullptr, nullptr, &report}));
    EXPECT_EQ(files, (std::vector<std::wstring>{dir.wat("drop/a.txt")}));
    EXPECT_EQ(report.unreadableFolders, 2);
    EXPECT_EQ(std::set<std::wstring>(report.unreadableShown.begin(), report.unreadableShown.end()),
              (std::set<std::wstring>{dir.wat("drop/bad"), dir.wat("drop/worse")}));
    EXPECT_EQ(report.missing, 7);
    ASSERT_EQ(report.missingShown.size(), IntakeReport::Kept);
    EXPECT_EQ(report.missingShown[0].find(dir.wat("drop/dangling")), 0u);
}
#endif

#ifndef _WIN32  // POSIX links, modes, pipes or users
// A folder large enough that its statuses are asked on several threads keeps
// every rule: files whose status fails, wherever they fall in the walk, are
// left out, links to files count, dangling links and pipes do not, folder
// links are not entered, and the order is the natural order of the paths.
TEST(Intake, ALargeFolderKeepsEveryRule) {
    TempDir dir;
    Strings expected;
    for (int sub = 0; sub < 3; ++sub)
        for (int i = 0; i < 4000; ++i) {
            const std::string f = "big/s" + std::to_string(sub) + "/f" + std::to_string(10000 + i) + ".txt";
            dir.write(f, "");
            expected.push_back(f);
        }
    makeLink("s0/f10000.txt", dir.at("big/link.txt"));
    makeLink("s2/f10001.txt", dir.at("big/link2.txt"));
    makeLink("gone.txt", dir.at("big/dangling.txt"));
    makeLink("s1", dir.at("big/s1link"));
    ASSERT_EQ(mkfifo(dir.at("big/pipe").c_str(), 0600), 0);
    expected.push_back("big/link.txt");
    expected.push_back("big/link2.txt");
    test::ScriptedFileSystem fs{platformFileSystem()};
    Strings failing = {"big/s0/f10000.txt", "big/s1/f12000.txt", "big/s2/f13999.txt", "big/link.txt"};
    for (const std::string& f : failing) {
        fs.unknownStatus.insert(dir.wat(f));
        expected.erase(std::find(expected.begin(), expected.end(), f));
    }
    std::sort(expected.begin(), expected.end());
    FileList list;
    list.addPaths({dir.wat("big")}, fs);
    EXPECT_EQ(relativePaths(list, dir.path()), expected);
    EXPECT_EQ(test::listProblems(list), "");
    EXPECT_EQ(fs.statusQueries, 1 + 12000 + 5);  // the folder, every file, the four links, the pipe: once each
}
#endif

#ifndef _WIN32  // POSIX links, modes, pipes or users
// Linux names are bytes; the ones that are not UTF-8 must reach the list and
// come back to the disk unchanged.
TEST(Intake, NamesThatAreNotUtf8RoundTrip) {
    TempDir dir;
    const std::vector<std::string> names = {std::string("bad\xff\xfe.txt"), std::string("half\xc3(.txt"),
                                            std::string("\xe6\x96\x87\xe4\xbb\xb6.txt"), std::string("over\xc0\xaf")};
    for (const std::string& n : names) dir.write("drop/" + n, n);
    FileList list;
    list.addPaths({dir.wat("drop")}, platformFileSystem());
    ASSERT_EQ(list.entries().size(), names.size());
    std::set<std::string> back;
    for (const FileEntry& e : list.entries()) {
        EXPECT_EQ(platformFileSystem().status(e.path), PathKind::File);
        back.insert(wideToUtf8(e.name));
        EXPECT_EQ(e.name, fileNameOf(e.path, posixPathStyle()));
    }
    EXPECT_EQ(back, std::set<std::string>(names.begin(), names.end()));
    EXPECT_EQ(list.entries()[0].name, (std::wstring{L'b', L'a', L'd', 0xDCFF, 0xDCFE, L'.', L't', L'x', L't'}));
}
#endif

#ifndef _WIN32  // the walk of very deep trees uses the *at calls
// Builds a chain root/name/name/... `depth` folders deep through relative
// calls, so its length is no limit, with a file "f" at the chosen levels.
void makeChain(const std::string& root, const std::string& name, int depth, const std::set<int>& fileLevels) {
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int level = 1; level <= depth; ++level) {
        ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0) << level;
        const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        ASSERT_GE(next, 0) << level;
        fd = next;
        if (fileLevels.count(level)) {
            const int f = openat(fd, "f", O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(f, 0);
            close(f);
        }
    }
    close(fd);
}

// Removes such a chain bottom-up, one open folder at a time.
void removeChain(const std::string& root, const std::string& name) {
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    int depth = 0;
    for (int next; (next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY)) >= 0; ++depth) {
        close(fd);
        fd = next;
    }
    for (; depth > 0; --depth) {
        unlinkat(fd, "f", 0);
        const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = parent;
        unlinkat(fd, name.c_str(), AT_REMOVEDIR);
    }
    close(fd);
}

std::string chainPath(const std::string& root, const std::string& name, int level) {
    std::string p = root;
    for (int k = 0; k < level; ++k) p += "/" + name;
    return p + "/f";
}
#endif

#ifndef _WIN32  // POSIX links, modes, pipes or users
TEST(Intake, DeepTreesAreWalkedWithoutRecursion) {
    struct Case {
        const char* name;
        int depth;
        std::set<int> fileLevels;
        bool pastTheLimit;  // the deepest files lie beyond what the system can open
    };
    // 2000 one-letter levels fit in the system's path limit; 1500 two-letter
    // levels do not, and the walk stops where the system stops.
    const Case cases[] = {{"d", 2000, {1, 1000, 1999, 2000}, false},
                          {"dd", 1500, {1, 1000, 1300, 1400, 1500}, true}};
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_EQ(mkdir(dir.at("drop").c_str(), 0755), 0);
        makeChain(dir.at("drop"), c.name, c.depth, c.fileLevels);
        Strings expected;
        for (int level : c.fileLevels) {
            const std::string p = chainPath(dir.at("drop"), c.name, level);
            if (p.size() < PATH_MAX) expected.push_back(p);
        }
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(expected.size() < c.fileLevels.size(), c.pastTheLimit) << "temporary folder path too long";
        std::sort(expected.begin(), expected.end());
        FileList list;
        list.addPaths({dir.wat("drop")}, platformFileSystem());
        Strings got;
        for (const FileEntry& e : list.entries()) got.push_back(wideToUtf8(e.path));
        EXPECT_EQ(got, expected) << c.name;
        EXPECT_EQ(test::listProblems(list), "");
        removeChain(dir.at("drop"), c.name);
    }
}
#endif

}  // namespace
}  // namespace zv
