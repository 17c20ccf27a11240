// Shared pieces of the engine's disk tests: a list over a real temporary
// folder (through the scripted file system of tests/support, which can be
// made to fail on purpose), and the checks that no file content was lost or
// duplicated.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/fs.h"
#include "engine/journal.h"
#include "engine/model.h"
#include "engine/report.h"
#include "engine/run.h"
#include "engine/text.h"
#include "support/scripted_fs.h"
#include "support/temp_dir.h"

namespace zv::test {

// Every file's content, without the names: a rename may change names but
// must never lose or duplicate what is in the files.
inline std::multiset<std::string> contents(const TempDir& dir) {
    std::multiset<std::string> out;
    for (const auto& [name, content] : dir.snapshot()) out.insert(content);
    return out;
}

// Relative paths of the temporary files left in the folder.
inline std::vector<std::string> leftoverTemps(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& [name, content] : dir.snapshot())
        if (name.find(".~zv_tmp_") != std::string::npos) out.push_back(name);
    return out;
}

// A list of real files in one temporary folder and an engine over it.
struct DiskList {
    TempDir dir;
    ScriptedFileSystem fs{platformFileSystem()};
    std::vector<FileEntry> entries;
    RuleSettings rules;
    RenameEngine engine{fs};
    std::vector<PlanItem> plan;
    std::vector<PreviewRow> rows;  // the last preview's

    // Creates the file (its content is its name unless given) and lists it.
    FileEntry& add(const std::string& relPath, std::optional<std::string> content = std::nullopt) {
        dir.write(relPath, content ? *content : relPath);
        return list(relPath);
    }
    // Lists a path without creating anything.
    FileEntry& list(const std::string& relPath) {
        FileEntry e;
        e.path = dir.wat(relPath);
        e.name = fileNameOf(e.path, fs.pathStyle());
        e.index = static_cast<int32_t>(entries.size());
        entries.push_back(e);
        return entries.back();
    }

    bool build() {
        plan = engine.buildPlan(rules, entries);
        return plan.size() == entries.size();
    }
    // The plan's items by status, as a run that went through all of them counts them.
    RunCounters counters() const { return countItems(plan, plan.size()); }
    void preview() { rows = engine.preview(rules, entries); }
    // Executes one item and shows a Done one in its entry, as the window does.
    PlanStatus execute(PlanItem& item) {
        const PlanStatus status = executeItem(fs, item);
        if (status == PlanStatus::Done) {
            FileEntry& entry = entries[size_t(item.entryIndex)];
            entry.path = item.target;
            entry.renamedName = fileNameOf(item.target, fs.pathStyle());
            entry.renamed = true;
        }
        return status;
    }
    void executeAll() {
        for (PlanItem& item : plan) execute(item);
    }
    // Plan and execute, as one start of the run does.
    void run() {
        ASSERT_TRUE(build());
        executeAll();
    }
};

// Each listed file's name and the name its plan gives it.
inline std::map<std::string, std::string> plannedNames(const DiskList& l) {
    std::map<std::string, std::string> out;
    for (const PlanItem& item : l.plan)
        out[wideToUtf8(fileNameOf(item.source, l.fs.pathStyle()))] = wideToUtf8(fileNameOf(item.target, l.fs.pathStyle()));
    return out;
}

// A run over real files (each file's content names it, the template "new_#")
// that stops dead after `fullItems` whole items and the first move of the
// next one, as a killed process would leave it.
struct InterruptedRun {
    DiskList l;
    RunJournal journal;
    std::multiset<std::string> before;          // every content, without names
    std::map<std::string, std::string> files;   // every name and its content
    std::map<std::string, std::string> planned; // every name and the one its plan gives it

    InterruptedRun(const std::vector<std::string>& names, size_t fullItems) {
        for (const std::string& n : names) l.add(n, "content of " + n);
        l.rules.nameTemplate = L"new_#";
        before = contents(l.dir);
        files = l.dir.snapshot();
        EXPECT_TRUE(l.build());
        planned = plannedNames(l);
        journal = journalForPlan(l.fs, l.plan);
        if (journal.entries.size() <= fullItems) return;
        for (size_t i = 0; i < fullItems; ++i) l.execute(l.plan[i]);
        // The next item's first move, through the executor's own door.
        const JournalEntry& cut = journal.entries[fullItems];
        EXPECT_EQ(platformFileSystem().move(cut.source, cut.tempPath, false), MoveError::Ok);
    }
    const JournalEntry& cut(size_t i) const { return journal.entries[i]; }
};

// The end of a UTF-16 text: whether `s` ends with `tail`.
inline bool endsWith(const std::wstring& s, const std::wstring& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
inline bool startsWith(const std::wstring& s, const std::wstring& head) {
    return s.compare(0, head.size(), head) == 0;
}

#ifndef _WIN32  // no fork, no users to switch to
// Executes the plan in a child process that dies (SIGKILL) right after move
// `afterMove` (odd moves are first moves), as a crash would; true when it died so.
inline bool executeKilledAfterMove(DiskList& l, int afterMove) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        l.fs.moveFault = [afterMove](int n, const std::wstring&, const std::wstring&) {
            if (n == afterMove + 1) kill(getpid(), SIGKILL);
            return std::optional<MoveError>();
        };
        l.executeAll();
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

// Runs `body` in a child process that has given up root for the user nobody
// (65534) and returns what the body returned; nothing when the child could
// not be run. Root ignores file modes, so a folder that may not be written
// can only be tried this way.
inline std::optional<std::string> runAsNobody(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        close(fds[0]);
        if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const std::string out = body();
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) _exit(4);
            done += static_cast<size_t>(n);
        }
        _exit(0);  // no destructors: the parent owns the folder
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}
#endif

}  // namespace zv::test
