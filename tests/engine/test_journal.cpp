// The run journal and recovery after a crash mid-run, over real folders:
// the journal's bytes survive a round trip and refuse damage whole; recovery
// puts every file left under a temporary name back, never replacing one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/journal.h"
#include "engine/report.h"
#include "engine_fixture.h"

namespace zv {
namespace {

using test::DiskList;
using test::InterruptedRun;
using test::TempDir;

FileSystem& disk() { return platformFileSystem(); }

bool logHas(const RecoveryReport& report, LogLevel level, const std::wstring& text) {
    for (const LogRecord& r : report.log)
        if (r.level == level && r.text == text) return true;
    return false;
}

RunJournal sampleJournal() {
    RunJournal j;
    j.processId = 4242;
    j.entries = {
        {L"/photos/a.txt", L"/photos/.~zv_tmp_4242_1", L"/photos/b.txt"},
        {L"/照片/假期 01.jpg", L"/照片/.~zv_tmp_4242_2", L"/照片/旅行_001.jpg"},
        // A Linux name with bytes that are no UTF-8 (kept as lone surrogates),
        // a real surrogate pair, and a NUL unit: stored unit by unit.
        {std::wstring(L"/x/bad") + wchar_t(0xDCFF) + wchar_t(0xDC80) + L".txt", L"/x/.~zv_tmp_4242_3",
         std::wstring(L"/x/") + wchar_t(0xD83D) + wchar_t(0xDE00) + wchar_t(0) + L"z"},
        {L"", L"", L""},
    };
    return j;
}

void expectSame(const RunJournal& a, const RunJournal& b) {
    EXPECT_EQ(a.processId, b.processId);
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (size_t i = 0; i < a.entries.size(); ++i) {
        EXPECT_EQ(a.entries[i].source, b.entries[i].source) << i;
        EXPECT_EQ(a.entries[i].tempPath, b.entries[i].tempPath) << i;
        EXPECT_EQ(a.entries[i].target, b.entries[i].target) << i;
    }
}

// ---------------------------------------------------------------- the format

TEST(JournalFormat, RoundTripThroughAFileKeepsEveryUnit) {
    TempDir dir;
    const RunJournal j = sampleJournal();
    std::string bytes;
    ASSERT_TRUE(encodeJournal(j, bytes));
    EXPECT_EQ(bytes.substr(0, 8), "TOLVJRNL");
    const std::wstring path = dir.wat("run-4242.journal");
    ASSERT_TRUE(disk().writeWholeFile(path, bytes.data(), bytes.size()));

    std::string back;
    ASSERT_TRUE(disk().readWholeFile(path, back));
    EXPECT_EQ(back, bytes);
    RunJournal decoded;
    ASSERT_TRUE(decodeJournal(back, decoded));
    expectSame(decoded, j);

    RunJournal empty;
    ASSERT_TRUE(encodeJournal(empty, bytes));
    ASSERT_TRUE(decodeJournal(bytes, decoded));
    EXPECT_TRUE(decoded.entries.empty());
}

TEST(JournalFormat, EveryTornOrDamagedJournalIsRefusedWhole) {
    std::string bytes;
    ASSERT_TRUE(encodeJournal(sampleJournal(), bytes));
    RunJournal untouched;
    untouched.processId = 7;

    // Cut short at every length (a write that stopped anywhere).
    for (size_t n = 0; n < bytes.size(); ++n) {
        RunJournal out = untouched;
        EXPECT_FALSE(decodeJournal(bytes.substr(0, n), out)) << "cut at " << n;
        EXPECT_EQ(out.processId, 7u);
        EXPECT_TRUE(out.entries.empty());
    }
    // Any one byte changed.
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string damaged = bytes;
        damaged[i] = char(damaged[i] ^ 0x5A);
        RunJournal out;
        EXPECT_FALSE(decodeJournal(damaged, out)) << "byte " << i;
    }
    // Extra bytes at the end, and zeros where a page was not written.
    RunJournal out;
    EXPECT_FALSE(decodeJournal(bytes + "x", out));
    EXPECT_FALSE(decodeJournal(std::string(bytes.size(), '\0'), out));
    EXPECT_FALSE(decodeJournal(bytes.substr(0, bytes.size() / 2) + std::string(bytes.size() / 2 + 1, '\0'), out));
}

uint32_t testCrc(const std::string& b) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : b) {
        c ^= ch;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}
void putU32At(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

TEST(JournalFormat, AnotherVersionOrAWrongEntryCountIsRefusedEvenWithGoodChecksums) {
    std::string bytes;
    ASSERT_TRUE(encodeJournal(sampleJournal(), bytes));
    RunJournal out;
    // Another version, the header's checksum made good again, as a future writer would.
    std::string other = bytes;
    putU32At(other, 8, JournalVersion + 1);
    putU32At(other, 16, testCrc(other.substr(0, 16)));
    EXPECT_FALSE(decodeJournal(other, out));
    std::string same = bytes;
    putU32At(same, 16, testCrc(same.substr(0, 16)));
    EXPECT_TRUE(decodeJournal(same, out));  // the helper itself is right

    // The end record (kind 3, after the folders and entries) claims fewer
    // entries than were written: resealed, still refused.
    RunJournal j = sampleJournal();
    j.folders.clear();
    ASSERT_TRUE(encodeJournal(j, bytes));
    const size_t end = bytes.size() - 16;  // kind, size, count, checksum
    ASSERT_EQ(bytes[end], 3);
    putU32At(bytes, end + 8, 3);
    putU32At(bytes, end + 12, testCrc(bytes.substr(end, 12)));
    EXPECT_FALSE(decodeJournal(bytes, out));
    EXPECT_EQ(readJournal(bytes, out), JournalRead::Damaged);
    EXPECT_EQ(out.entries.size(), 4u);  // every entry before the bad record is still read
}

// A journal cut anywhere is read up to the cut: the entries before it, each
// whole, and never one made up of pieces.
TEST(JournalFormat, ACutJournalIsReadUpToTheCut) {
    RunJournal j = sampleJournal();
    j.folders = {{L"/photos", "fsid:1:2"}, {L"/照片", ""}};
    j.reservations = {{L"/photos/a.txt", L"/photos/.~zv_tmp_4242_1"}};
    j.untouched = {L"/x/.~zv_tmp_4242_3"};
    std::string bytes;
    ASSERT_TRUE(encodeJournal(j, bytes));
    RunJournal whole;
    ASSERT_EQ(readJournal(bytes, whole), JournalRead::Whole);
    EXPECT_EQ(whole.folders.size(), 2u);
    EXPECT_EQ(whole.folders[0].identity, "fsid:1:2");
    EXPECT_EQ(whole.reservations.size(), 1u);
    EXPECT_EQ(whole.untouched, j.untouched);
    // Records appended after the plan's end (reservations, untouched items)
    // may be cut between two of them: what is there is then whole.
    RunJournal plan = j;
    plan.reservations.clear();
    plan.untouched.clear();
    std::string planBytes;
    ASSERT_TRUE(encodeJournal(plan, planBytes));
    size_t lastEntries = 0;
    for (size_t n = 0; n < bytes.size(); ++n) {
        RunJournal part;
        const JournalRead state = readJournal(bytes.substr(0, n), part);
        if (n < planBytes.size()) {
            ASSERT_EQ(state, JournalRead::Damaged) << n;
        } else if (state == JournalRead::Whole) {
            EXPECT_EQ(part.entries.size(), j.entries.size());
        }
        ASSERT_LE(part.entries.size(), j.entries.size());
        EXPECT_GE(part.entries.size(), lastEntries);  // never fewer for a longer piece
        lastEntries = part.entries.size();
        for (size_t i = 0; i < part.entries.size(); ++i) {
            EXPECT_EQ(part.entries[i].source, j.entries[i].source);
            EXPECT_EQ(part.entries[i].target, j.entries[i].target);
        }
    }
    EXPECT_EQ(lastEntries, j.entries.size());
}

TEST(JournalFormat, PathsOfOneFolderAreStoredOnce) {
    RunJournal j;
    const std::wstring folder = L"/home/someone/照片/2024 假期/相机导出/";
    for (int k = 0; k < 1000; ++k)
        j.entries.push_back({folder + L"IMG_" + std::to_wstring(k) + L".JPG",
                             folder + L".~zv_tmp_1_" + std::to_wstring(k + 1), folder + L"旅行_" + std::to_wstring(k)});
    std::string bytes;
    ASSERT_TRUE(encodeJournal(j, bytes));
    EXPECT_LT(bytes.size(), 1000u * 3 * (8 + 2 * 20));  // far less than three whole paths a file
    RunJournal back;
    ASSERT_TRUE(decodeJournal(bytes, back));
    expectSame(back, j);
}

#ifndef _WIN32
TEST(JournalFormat, AUnitBeyondUtf16CannotBeStored) {
    RunJournal j;
    j.entries = {{std::wstring(1, wchar_t(0x1F600)), L"t", L"x"}};
    std::string bytes = "unchanged";
    EXPECT_FALSE(encodeJournal(j, bytes));
    EXPECT_EQ(bytes, "unchanged");
}
#endif

// ---------------------------------------------------------------- state files

TEST(StateFiles, WriteWholeFileReplacesAndLeavesNothingBeside) {
    TempDir dir;
    const std::wstring path = dir.wat("state.bin");
    ASSERT_TRUE(disk().writeWholeFile(path, "first version", 13));
    ASSERT_TRUE(disk().writeWholeFile(path, "2nd", 3));
    EXPECT_EQ(dir.snapshot(), (std::map<std::string, std::string>{{"state.bin", "2nd"}}));
    ASSERT_TRUE(disk().writeWholeFile(path, "", 0));
    std::string back = "x";
    ASSERT_TRUE(disk().readWholeFile(path, back));
    EXPECT_EQ(back, "");

    EXPECT_TRUE(disk().removeFile(path));
    EXPECT_FALSE(disk().removeFile(path));
    EXPECT_FALSE(disk().readWholeFile(path, back));
    EXPECT_FALSE(disk().writeWholeFile(dir.wat("no/such/folder/f"), "x", 1));
    EXPECT_TRUE(dir.snapshot().empty());
}

TEST(StateFiles, LargeContentRoundTrips) {
    TempDir dir;
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char((i * 131) & 0xFF);
    ASSERT_TRUE(disk().writeWholeFile(dir.wat("big"), big.data(), big.size()));
    std::string back;
    ASSERT_TRUE(disk().readWholeFile(dir.wat("big"), back));
    EXPECT_EQ(back, big);
}

TEST(StateFiles, AFolderIsNeitherReadNorRemoved) {
    TempDir dir;
    dir.write("sub/f", "x");
    std::string back;
    EXPECT_FALSE(disk().readWholeFile(dir.wat("sub"), back));
    EXPECT_FALSE(disk().removeFile(dir.wat("sub")));
    EXPECT_TRUE(dir.exists("sub/f"));
}

#ifndef _WIN32
TEST(StateFiles, LinksAreNeverFollowed) {
    TempDir dir;
    dir.write("outside", "precious");
    ASSERT_EQ(symlink(dir.at("outside").c_str(), dir.at("link").c_str()), 0);

    std::string back;
    EXPECT_FALSE(disk().readWholeFile(dir.wat("link"), back));
    // Writing replaces the link itself; what it pointed to is untouched.
    ASSERT_TRUE(disk().writeWholeFile(dir.wat("link"), "new", 3));
    EXPECT_EQ(dir.read("outside"), "precious");
    EXPECT_EQ(dir.read("link"), "new");

    ASSERT_EQ(symlink(dir.at("outside").c_str(), dir.at("link2").c_str()), 0);
    EXPECT_TRUE(disk().removeFile(dir.wat("link2")));
    EXPECT_EQ(dir.read("outside"), "precious");

    // A planted link where the half-written file goes makes the write fail.
    ASSERT_EQ(symlink(dir.at("outside").c_str(), dir.at("j.part").c_str()), 0);
    EXPECT_FALSE(disk().writeWholeFile(dir.wat("j"), "evil", 4));
    EXPECT_EQ(dir.read("outside"), "precious");
    EXPECT_FALSE(dir.exists("j"));
}

// Sets environment variables for one test and puts them back.
class Environment {
public:
    void set(const char* name, const char* value) {
        if (saved.find(name) == saved.end()) {
            const char* old = std::getenv(name);
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

mode_t modeOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(StateFiles, TheStateFolderIsPrivateAndOurs) {
    TempDir dir;
    Environment env;

    env.set("XDG_STATE_HOME", dir.at("state/deep").c_str());  // made when missing
    EXPECT_EQ(userStateFolder(), dir.wat("state/deep/tolvane"));
    EXPECT_EQ(modeOf(dir.at("state/deep/tolvane")), 0700u);

    // Without the variable (or with a relative one): under the home folder.
    env.set("XDG_STATE_HOME", "relative/state");
    env.set("HOME", dir.at("home").c_str());
    EXPECT_EQ(userStateFolder(), dir.wat("home/.local/state/tolvane"));
    env.set("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(userStateFolder(), dir.wat("home/.local/state/tolvane"));

    // A folder someone made open to others is closed.
    ASSERT_EQ(mkdir(dir.at("open").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.at("open/tolvane").c_str(), 0777), 0);
    chmod(dir.at("open/tolvane").c_str(), 0777);
    env.set("XDG_STATE_HOME", dir.at("open").c_str());
    EXPECT_EQ(userStateFolder(), dir.wat("open/tolvane"));
    EXPECT_EQ(modeOf(dir.at("open/tolvane")), 0700u);

    // A link in its place is refused, not followed.
    ASSERT_EQ(mkdir(dir.at("elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.at("linked").c_str(), 0700), 0);
    ASSERT_EQ(symlink(dir.at("elsewhere").c_str(), dir.at("linked/tolvane").c_str()), 0);
    env.set("XDG_STATE_HOME", dir.at("linked").c_str());
    EXPECT_EQ(userStateFolder(), L"");
}
#endif

#ifdef _WIN32
TEST(StateFiles, TheStateFolderIsUnderLocalAppData) {
    TempDir dir;
    const char* old = std::getenv("LOCALAPPDATA");
    const std::string saved = old ? old : "";
    ASSERT_EQ(_putenv_s("LOCALAPPDATA", dir.path().c_str()), 0);
    EXPECT_EQ(userStateFolder(), dir.wat("Tolvane"));
    EXPECT_EQ(disk().status(dir.wat("Tolvane")), PathKind::Folder);
    ASSERT_EQ(_putenv_s("LOCALAPPDATA", dir.at("missing/deeper").c_str()), 0);
    EXPECT_EQ(userStateFolder(), L"");
    _putenv_s("LOCALAPPDATA", saved.c_str());
}
#endif

// ---------------------------------------------------------------- planning

TEST(JournalPlan, PredictsTheTemporaryNamesTheExecutorGives) {
    DiskList l;
    l.add("a.txt", "A");
    l.add("keep.txt", "K");
    l.add("照片 a.jpg", "P");
    l.add("da.txt", "D");
    l.dir.write("dz.txt", "taken");
    l.rules.findText = L"a";
    l.rules.replaceText = L"z";
    l.rules.conflictPolicy = ConflictPolicy::Skip;
    ASSERT_TRUE(l.build());
    ASSERT_EQ(l.plan[1].status, PlanStatus::Unchanged);
    ASSERT_EQ(l.plan[3].status, PlanStatus::Skipped);

    for (int run = 0; run < 2; ++run) {
        const RunJournal j = journalForPlan(l.fs, l.plan);
        EXPECT_EQ(j.processId, disk().processId());
        ASSERT_EQ(j.entries.size(), 2u);  // the Pending items only
        l.executeAll();
        EXPECT_EQ(j.entries[0].source, l.plan[0].source);
        EXPECT_EQ(j.entries[0].target, l.plan[0].target);
        EXPECT_EQ(j.entries[0].tempPath, l.plan[0].tempPath);
        EXPECT_EQ(j.entries[1].source, l.plan[2].source);
        EXPECT_EQ(j.entries[1].target, l.plan[2].target);
        EXPECT_EQ(j.entries[1].tempPath, l.plan[2].tempPath);
        // A second run in the same process continues the count, and the
        // prediction with it: the files go back and run again.
        for (int i : {0, 2}) {
            ASSERT_EQ(disk().move(l.plan[i].target, l.plan[i].source, false), MoveError::Ok);
            l.entries[size_t(i)].path = l.plan[i].source;
        }
        ASSERT_TRUE(l.build());
    }
}

TEST(JournalPlan, AStoppedRunLeavesTheCountWhereTheExecutorLeftIt) {
    DiskList l;
    for (int i = 0; i < 5; ++i) l.add("f" + std::to_string(i) + ".txt");
    l.rules.nameTemplate = L"g*";
    ASSERT_TRUE(l.build());
    l.execute(l.plan[0]);
    l.execute(l.plan[1]);  // cancelled here: three items never ran

    DiskList m;
    m.add("h.txt");
    m.rules.nameTemplate = L"i*";
    ASSERT_TRUE(m.build());
    const RunJournal j = journalForPlan(m.fs, m.plan);
    m.executeAll();
    ASSERT_EQ(j.entries.size(), 1u);
    EXPECT_EQ(j.entries[0].tempPath, m.plan[0].tempPath);
}

TEST(JournalPlan, EachRunGetsANewJournalUnderItsOwnLock) {
    DiskList l;
    TempDir state;
    l.add("a.txt");
    l.rules.nameTemplate = L"b";
    ASSERT_TRUE(l.build());
    RunJournalFile first, second;
    ASSERT_TRUE(beginRunJournal(disk(), state.wpath(), first));
    ASSERT_TRUE(beginRunJournal(disk(), state.wpath(), second));
    const std::wstring name = fileNameOf(first.path, disk().pathStyle());
    const std::wstring pid = L"run-" + std::to_wstring(disk().processId()) + L"-";
    EXPECT_EQ(name.compare(0, pid.size(), pid), 0) << name;
    EXPECT_NE(first.path, second.path);  // the same process id, another name
    // A lock held is a lock nobody else gets, this process included.
    EXPECT_EQ(disk().acquireLock(first.path + L".lock", false), 0u);

    ASSERT_TRUE(writeRunJournal(disk(), first.path, journalForPlan(l.fs, l.plan)));
    std::string bytes;
    RunJournal j;
    ASSERT_TRUE(disk().readWholeFile(first.path, bytes));
    ASSERT_TRUE(decodeJournal(bytes, j));
    ASSERT_EQ(j.entries.size(), 1u);
    EXPECT_EQ(j.entries[0].source, l.dir.wat("a.txt"));
    EXPECT_EQ(j.entries[0].target, l.dir.wat("b.txt"));

    // Settled: the journal and its lock file go, and the lock is free.
    endRunJournal(disk(), first, {});
    EXPECT_EQ(first.lock, 0u);
    endRunJournal(disk(), second, {});
    EXPECT_TRUE(state.snapshot().empty());

    // Unsettled entries stay on the disk, and only they.
    RunJournalFile third;
    ASSERT_TRUE(beginRunJournal(disk(), state.wpath(), third));
    const std::wstring path = third.path;
    RunJournal two = journalForPlan(l.fs, l.plan);
    two.entries.push_back({l.dir.wat("c.txt"), l.dir.wat(".~zv_tmp_9_9"), l.dir.wat("d.txt")});
    ASSERT_TRUE(writeRunJournal(disk(), path, two));
    endRunJournal(disk(), third, {two.entries[1]});
    ASSERT_TRUE(disk().readWholeFile(path, bytes));
    ASSERT_TRUE(decodeJournal(bytes, j));
    ASSERT_EQ(j.entries.size(), 1u);
    EXPECT_EQ(j.entries[0].tempPath, l.dir.wat(".~zv_tmp_9_9"));
    // Its folder list and its lock file stay with it: the lock file goes
    // last, never before the journal.
    EXPECT_EQ(disk().status(path + L".folders"), PathKind::File);
    EXPECT_EQ(disk().status(path + L".lock"), PathKind::File);
    const uint64_t free = disk().acquireLock(path + L".lock", false);
    EXPECT_NE(free, 0u);
    disk().releaseLock(free);

    // No state folder, no journal; a folder that is not there neither.
    RunJournalFile none;
    EXPECT_FALSE(beginRunJournal(disk(), L"", none));
    EXPECT_FALSE(beginRunJournal(disk(), state.wat("missing"), none));
    EXPECT_EQ(none.lock, 0u);
    EXPECT_FALSE(writeRunJournal(disk(), state.wat("missing/run-1.journal"), journalForPlan(l.fs, l.plan)));
}

// ---------------------------------------------------------------- recovery

TEST(Recovery, PutsTheInterruptedFileBackAndLeavesFinishedOnesAlone) {
    InterruptedRun r({"a.txt", "b.txt", "相片 c.jpg", "d.txt"}, 2);
    ASSERT_EQ(test::leftoverTemps(r.l.dir).size(), 1u);

    const RecoveryReport report = recoverJournal(r.l.fs, r.journal);
    EXPECT_EQ(report.restored, 1);
    EXPECT_EQ(report.notRestored, 0);  // items 0, 1 are done, item 3 never started: not counted
    EXPECT_EQ(r.l.dir.snapshot(), (std::map<std::string, std::string>{
                                      {"new_001.txt", "content of a.txt"},
                                      {"new_002.txt", "content of b.txt"},
                                      {"相片 c.jpg", "content of 相片 c.jpg"},
                                      {"d.txt", "content of d.txt"},
                                  }));
    EXPECT_EQ(test::contents(r.l.dir), r.before);

    // A second pass finds nothing more to do.
    const RecoveryReport again = recoverJournal(r.l.fs, r.journal);
    EXPECT_EQ(again.restored + again.notRestored, 0);
}

#ifndef _WIN32
TEST(Recovery, NamesThatAreNoUtf8ComeBackByteForByte) {
    InterruptedRun r({"bad\xff\xfe name.txt", "ok.txt"}, 0);
    EXPECT_EQ(recoverJournal(r.l.fs, r.journal).restored, 1);
    EXPECT_TRUE(r.l.dir.exists("bad\xff\xfe name.txt"));
    EXPECT_TRUE(test::leftoverTemps(r.l.dir).empty());
    EXPECT_EQ(test::contents(r.l.dir), r.before);
}
#endif

TEST(Recovery, NeverReplacesAFileThatTookTheNameMeanwhile) {
    InterruptedRun r({"a.txt", "b.txt"}, 0);
    r.l.dir.write("a.txt", "a newcomer");
    r.l.dir.write("new_001.txt", "another newcomer");
    const JournalEntry e = r.journal.entries[0];
    ASSERT_EQ(e.target, r.l.dir.wat("new_001.txt"));

    const RecoveryReport report = recoverJournal(r.l.fs, r.journal);
    EXPECT_EQ(report.restored, 0);
    EXPECT_EQ(report.notRestored, 1);
    EXPECT_EQ(r.l.dir.read("a.txt"), "a newcomer");
    EXPECT_EQ(r.l.dir.read("new_001.txt"), "another newcomer");
    EXPECT_EQ(test::leftoverTemps(r.l.dir).size(), 1u);  // the file stays under its temporary name
    EXPECT_EQ(report.log, (std::vector<LogRecord>{{LogLevel::Error, std::wstring(text::RecoveryFailed) + L"目标文件已存在（" +
                                                                        e.tempPath + L" → " + e.source + L"）"}}));
    // ...and stays findable: its entry is kept, and the user reads where it is.
    ASSERT_EQ(report.unsettled.size(), 1u);
    EXPECT_EQ(report.unsettled[0].tempPath, e.tempPath);
    EXPECT_TRUE(report.unreachable.empty());
    EXPECT_EQ(leftoverNotice(report.unsettled, report.unreachable, disk()),
              L"以下 1 个文件仍在临时文件名下，记录已保留，下次启动时将再次尝试恢复：\n  " + e.tempPath +
                  L"（原名 a.txt，计划改为 new_001.txt）");
}

TEST(Recovery, ATakenSourceNameSendsTheFileOnToItsPlannedName) {
    InterruptedRun r({"a.txt", "b.txt"}, 0);
    r.l.dir.write("a.txt", "a newcomer");
    const RecoveryReport report = recoverJournal(r.l.fs, r.journal);
    EXPECT_EQ(report.completed, 1);
    EXPECT_EQ(report.restored + report.notRestored, 0);
    EXPECT_TRUE(report.unsettled.empty());
    EXPECT_EQ(r.l.dir.read("new_001.txt"), "content of a.txt");
    EXPECT_TRUE(test::leftoverTemps(r.l.dir).empty());
}

// A planned name in another folder than the file's (a journal that says
// so, however it came to) is never where recovery sends a file: it stays
// under its temporary name, named to the user, its entry kept.
TEST(Recovery, AFileGoesOnOnlyWithinItsOwnFolder) {
    InterruptedRun r({"a.txt", "b.txt"}, 0);
    r.l.dir.write("a.txt", "a newcomer");
    r.l.dir.write("elsewhere/keep", "");
    RunJournal journal = r.journal;
    journal.entries[0].target = r.l.dir.wat("elsewhere/new_001.txt");
    const RecoveryReport report = recoverJournal(r.l.fs, journal);
    EXPECT_EQ(report.completed, 0);
    EXPECT_EQ(report.notRestored, 1);
    EXPECT_FALSE(r.l.dir.exists("elsewhere/new_001.txt"));
    EXPECT_EQ(r.l.dir.read(wideToUtf8(fileNameOf(journal.entries[0].tempPath, disk().pathStyle()))), "content of a.txt");
    ASSERT_EQ(report.unsettled.size(), 1u);
    EXPECT_EQ(report.unsettled[0].tempPath, journal.entries[0].tempPath);
}

// The notice names a few files and then counts them all.
TEST(Recovery, TheNoticeNamesAFewFilesAndCountsTheRest) {
    TempDir dir;
    std::vector<JournalEntry> left;
    for (int i = 0; i < 8; ++i)
        left.push_back({dir.wat("s" + std::to_string(i)), dir.wat(".~zv_tmp_1_" + std::to_string(i)),
                        dir.wat("t" + std::to_string(i))});
    left.push_back({L"/media/u/gone/x", L"/media/u/gone/.~zv_tmp_1_99", L"/media/u/gone/y"});
    const std::wstring notice = leftoverNotice(left, {L"/media/u/gone"}, disk());
    EXPECT_EQ(notice.find(L"以下文件夹暂时无法访问，其中的文件将在下次启动时恢复：\n  /media/u/gone\n"), 0u);
    EXPECT_NE(notice.find(L"以下 8 个文件仍在临时文件名下"), std::wstring::npos);
    EXPECT_NE(notice.find(dir.wat(".~zv_tmp_1_4") + L"（原名 s4，计划改为 t4）"), std::wstring::npos);
    EXPECT_EQ(notice.find(dir.wat(".~zv_tmp_1_5")), std::wstring::npos);
    EXPECT_TRUE(test::endsWith(notice, L"\n  ……等共 8 个文件"));
    EXPECT_EQ(leftoverNotice({}, {}, disk()), L"");
}

#ifndef _WIN32
// Killed between the link and the unlink of a move without a one-step form
// (ntfs-3g): the file has two names, and only the extra one goes.
TEST(Recovery, TwoNamesOfOneFileLoseOnlyTheExtraOne) {
    for (const bool inSecondMove : {false, true}) {
        InterruptedRun r({"a.txt", "b.txt"}, 0);
        const JournalEntry e = r.journal.entries[0];
        const std::string temp = wideToUtf8(e.tempPath);
        if (inSecondMove) {
            // temporary → target linked, the temporary name not yet unlinked
            ASSERT_EQ(link(temp.c_str(), wideToUtf8(e.target).c_str()), 0);
        } else {
            // source → temporary linked, the source name not yet unlinked
            ASSERT_EQ(link(temp.c_str(), wideToUtf8(e.source).c_str()), 0);
        }
        const RecoveryReport report = recoverJournal(r.l.fs, r.journal);
        EXPECT_EQ(report.notRestored, 0) << inSecondMove;
        EXPECT_EQ(report.restored, inSecondMove ? 0 : 1);
        EXPECT_TRUE(report.unsettled.empty());
        EXPECT_TRUE(test::leftoverTemps(r.l.dir).empty());
        EXPECT_EQ(test::contents(r.l.dir), r.before);
        EXPECT_NE(r.l.dir.exists("a.txt"), r.l.dir.exists("new_001.txt"));
    }
    // The extra name cannot be removed: the entry stays, and no third name is made.
    InterruptedRun r({"a.txt"}, 0);
    const JournalEntry e = r.journal.entries[0];
    ASSERT_EQ(link(wideToUtf8(e.tempPath).c_str(), wideToUtf8(e.source).c_str()), 0);
    r.l.fs.removeFault = [&](const std::wstring& path) { return path == e.tempPath; };
    const RecoveryReport report = recoverJournal(r.l.fs, r.journal);
    EXPECT_EQ(report.notRestored, 1);
    EXPECT_EQ(report.unsettled.size(), 1u);
    EXPECT_EQ(disk().status(e.target), PathKind::Missing);
    EXPECT_EQ(r.l.dir.read("a.txt"), "content of a.txt");
}

// A folder that cannot be reached at start (an unmounted volume, a folder
// renamed): its entries are kept, the user hears of the folder, and a start
// after it is back settles them.
TEST(Recovery, AnUnreachableFolderKeepsItsEntriesForALaterStart) {
    InterruptedRun r({"disk/a.txt", "disk/b.txt", "here.txt"}, 0);
    // The run cut short in "disk"; "here.txt" never started.
    TempDir state;
    std::string bytes;
    ASSERT_TRUE(encodeJournal(r.journal, bytes));
    ASSERT_TRUE(disk().writeWholeFile(state.wat("run-5-ab.journal"), bytes.data(), bytes.size()));
    ASSERT_EQ(disk().move(r.l.dir.wat("disk"), r.l.dir.wat("away"), false), MoveError::Ok);

    const RecoveryReport report = recoverInterruptedRuns(r.l.fs, state.wpath());
    EXPECT_EQ(report.restored + report.notRestored, 0);
    ASSERT_EQ(report.unreachable, std::vector<std::wstring>{r.l.dir.wat("disk")});
    EXPECT_EQ(report.unsettled.size(), 2u);  // both of that folder: nobody can tell which were touched
    ASSERT_TRUE(disk().readWholeFile(state.wat("run-5-ab.journal"), bytes));
    RunJournal kept;
    ASSERT_TRUE(decodeJournal(bytes, kept));
    EXPECT_EQ(kept.entries.size(), 2u);
    EXPECT_TRUE(logHas(report, LogLevel::Error, text::RecoveryFolderUnreachable + r.l.dir.wat("disk")));

    ASSERT_EQ(disk().move(r.l.dir.wat("away"), r.l.dir.wat("disk"), false), MoveError::Ok);
    const RecoveryReport later = recoverInterruptedRuns(r.l.fs, state.wpath());
    EXPECT_EQ(later.restored, 1);
    EXPECT_TRUE(later.unsettled.empty());
    EXPECT_TRUE(state.snapshot().empty());
    EXPECT_TRUE(test::leftoverTemps(r.l.dir).empty());
    EXPECT_EQ(test::contents(r.l.dir), r.before);
}

// Runs of a process that had the same id each time (a PID namespace): every
// journal whose lock is free is another run's, whatever its name says.
TEST(Recovery, JournalsUnderThisProcessIdAreRecoveredWhenTheirLockIsFree) {
    InterruptedRun r({"a.txt", "b.txt", "c.txt"}, 1);
    TempDir state;
    std::string bytes;
    ASSERT_TRUE(encodeJournal(r.journal, bytes));
    const std::string pid = std::to_string(disk().processId());
    ASSERT_TRUE(disk().writeWholeFile(state.wat("run-" + pid + ".journal"), bytes.data(), bytes.size()));
    ASSERT_TRUE(disk().writeWholeFile(state.wat("run-" + pid + "-0123abcd.journal"), bytes.data(), bytes.size()));
    const RecoveryReport report = recoverInterruptedRuns(r.l.fs, state.wpath());
    EXPECT_EQ(report.restored, 1);
    EXPECT_TRUE(state.snapshot().empty());
    EXPECT_TRUE(test::leftoverTemps(r.l.dir).empty());
    EXPECT_EQ(test::contents(r.l.dir), r.before);
}
#endif

TEST(Recovery, ATemporaryNameThatIsGoneIsNotCounted) {
    InterruptedRun r({"a.txt", "b.txt"}, 0);
    // The user moved the file away from its temporary name themselves.
    ASSERT_EQ(disk().move(r.journal.entries[0].tempPath, r.l.dir.wat("rescued.txt"), false), MoveError::Ok);
    const RecoveryReport report = recoverJournal(r.l.fs, r.journal);
    EXPECT_EQ(report.restored + report.notRestored, 0);
    EXPECT_TRUE(r.l.dir.exists("rescued.txt"));
    EXPECT_TRUE(r.l.dir.exists("b.txt"));
}

TEST(Recovery, AFailedMoveOfAPresentFileIsCountedAndLogged) {
    InterruptedRun r({"a.txt"}, 0);
    r.l.fs.moveFault = [](int, const std::wstring&, const std::wstring&) { return std::optional<MoveError>(MoveError::InUse); };
    const RecoveryReport report = recoverJournal(r.l.fs, r.journal);
    EXPECT_EQ(report.notRestored, 1);
    EXPECT_EQ(test::leftoverTemps(r.l.dir).size(), 1u);
}

TEST(Recovery, OnlyRenamesFilesUnderOurTemporaryNamesBesideTheirSource) {
    TempDir dir;
    dir.write("victim.txt", "V");
    dir.write("sub/.~zv_tmp_1_1", "T");
    RunJournal j;
    j.entries = {
        {dir.wat("moved.txt"), dir.wat("victim.txt"), dir.wat("x")},          // not a temporary name
        {dir.wat("up.txt"), dir.wat("sub/.~zv_tmp_1_1"), dir.wat("y")},       // another folder
        {L"", dir.wat(".~zv_tmp_1_2"), L""},
    };
    const RecoveryReport report = recoverJournal(disk(), j);
    EXPECT_EQ(report.restored + report.notRestored, 0);
    EXPECT_EQ(dir.snapshot(), (std::map<std::string, std::string>{{"victim.txt", "V"}, {"sub/.~zv_tmp_1_1", "T"}}));
}

TEST(Recovery, StateFolderJournalsAreRecoveredThenDeletedAndBadOnesKept) {
    InterruptedRun r({"a.txt", "b.txt", "c.txt"}, 1);
    TempDir state;
    std::string bytes;
    r.journal.processId = disk().processId() + 1;  // left by another process
    ASSERT_TRUE(encodeJournal(r.journal, bytes));
    ASSERT_TRUE(disk().writeWholeFile(state.wat("run-99999999.journal"), bytes.data(), bytes.size()));
    state.write("run-123.journal", bytes.substr(0, bytes.size() - 9));  // torn
    state.write("notes.txt", "not a journal");
    state.write("run-x.journal", "not a journal name either");
    // A run under way (its lock held, here by this very process) is left be,
    // with the piece of a journal write it may be making.
    RunJournalFile live;
    ASSERT_TRUE(beginRunJournal(disk(), state.wpath(), live));
    ASSERT_TRUE(disk().writeWholeFile(live.path, bytes.data(), bytes.size()));
    state.write(wideToUtf8(fileNameOf(live.path, disk().pathStyle())) + ".part", "half");
    // The piece of a write cut short, with nobody holding its lock.
    state.write("run-77-00ff.journal.part", "half");

    const RecoveryReport report = recoverInterruptedRuns(r.l.fs, state.wpath());
    EXPECT_EQ(report.restored, 1);
    EXPECT_EQ(report.notRestored, 0);
    EXPECT_EQ(report.unreadable, 1);
    EXPECT_TRUE(test::leftoverTemps(r.l.dir).empty());
    EXPECT_EQ(test::contents(r.l.dir), r.before);
    EXPECT_TRUE(r.l.dir.exists("b.txt"));
    EXPECT_TRUE(r.l.dir.exists("new_001.txt"));

    EXPECT_FALSE(state.exists("run-99999999.journal"));
    // Torn: acted on as far as it was read; nothing of it is left in its
    // folder, so it is set aside (kept, not read again) and the user told.
    EXPECT_FALSE(state.exists("run-123.journal"));
    EXPECT_TRUE(state.exists("run-123.journal.damaged"));
    ASSERT_EQ(report.damaged.size(), 1u);
    EXPECT_TRUE(report.damaged[0].setAside);
    EXPECT_NE(damageNotice(report).find(state.wat("run-123.journal")), std::wstring::npos);
    EXPECT_TRUE(state.exists("notes.txt"));
    EXPECT_TRUE(state.exists("run-x.journal"));
    EXPECT_TRUE(disk().readWholeFile(live.path, bytes));
    EXPECT_TRUE(state.exists(wideToUtf8(fileNameOf(live.path, disk().pathStyle())) + ".part"));
    EXPECT_FALSE(state.exists("run-77-00ff.journal.part"));
    EXPECT_FALSE(state.exists("run-77-00ff.journal.lock"));
    EXPECT_FALSE(state.exists("run-99999999.journal.lock"));
    endRunJournal(disk(), live, {});
    // The torn journal (first by name) put the file back: its count, then
    // that it could not be read; the whole one found nothing left to do.
    EXPECT_EQ(report.log, (std::vector<LogRecord>{
                              {LogLevel::Info, L"中断恢复完成: ok=1 fail=0"},
                              {LogLevel::Error, text::JournalUnreadable + state.wat("run-123.journal")},
                          }));

    EXPECT_EQ(recoverInterruptedRuns(r.l.fs, L"").restored, 0);
    EXPECT_EQ(recoverInterruptedRuns(r.l.fs, state.wat("missing")).unreadable, 0);
}

#ifndef _WIN32
// A real crash: a child process runs the plan and dies (SIGKILL) between the
// two moves of one item; recovery in the parent loses no name.
TEST(Recovery, AfterAProcessKilledBetweenTheTwoMoves) {
    for (int killAt : {1, 4, 7}) {
        DiskList l;
        TempDir state;
        for (int i = 0; i < 6; ++i) l.add("文件 " + std::to_string(i) + ".dat", "payload " + std::to_string(i));
        const auto before = test::contents(l.dir);
        l.rules.nameTemplate = L"renamed_#";
        ASSERT_TRUE(l.build());
        RunJournalFile file;
        ASSERT_TRUE(beginRunJournal(disk(), state.wpath(), file));
        const std::wstring path = file.path;
        ASSERT_TRUE(writeRunJournal(disk(), path, journalForPlan(l.fs, l.plan)));

        ASSERT_TRUE(test::executeKilledAfterMove(l, killAt));
        ASSERT_EQ(test::leftoverTemps(l.dir).size(), killAt % 2 == 1 ? 1u : 0u);

        // The journal names this process; recovery reads it as another's would.
        std::string bytes;
        RunJournal j;
        ASSERT_TRUE(disk().readWholeFile(path, bytes));
        ASSERT_TRUE(decodeJournal(bytes, j));
        const RecoveryReport report = recoverJournal(l.fs, j);
        EXPECT_EQ(report.restored, killAt % 2 == 1 ? 1 : 0) << killAt;
        EXPECT_EQ(report.notRestored, 0);
        EXPECT_TRUE(test::leftoverTemps(l.dir).empty());
        EXPECT_EQ(test::contents(l.dir), before);
        // Every file has its old name or its new one.
        for (const PlanItem& item : l.plan)
            EXPECT_NE(disk().status(item.source) == PathKind::File, disk().status(item.target) == PathKind::File);
        endRunJournal(disk(), file, report.unsettled);
    }
}
#endif

}  // namespace
}  // namespace zv
