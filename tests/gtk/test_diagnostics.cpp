// The per-user diagnostics folder and its append-only files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/gtk/diagnostics.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Points XDG_STATE_HOME / HOME somewhere for one test and back afterwards.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : key(name) {
        const char* old = std::getenv(name);
        had = old != nullptr;
        if (had) saved = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (had) ::setenv(key.c_str(), saved.c_str(), 1);
        else ::unsetenv(key.c_str());
    }

private:
    std::string key, saved;
    bool had = false;
};

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(Diagnostics, FolderUnderXdgStateHomeAppendsLines) {
    test::TempDir dir;
    EnvVar state("XDG_STATE_HOME", dir.path().c_str());
    EXPECT_EQ(diagnosticsFolder(), dir.path() + "/tolvane/diagnostics");
    EXPECT_EQ(modeOf(dir.at("tolvane")), 0700u);
    ASSERT_TRUE(appendDiagnosticsFile("shot_err.txt", "SHOT_FAIL: PNG encode hr=0x80070003\n"));
    ASSERT_TRUE(appendDiagnosticsFile("shot_err.txt", "second\n"));
    EXPECT_EQ(dir.read("tolvane/diagnostics/shot_err.txt"), "SHOT_FAIL: PNG encode hr=0x80070003\nsecond\n");
    EXPECT_EQ(modeOf(dir.at("tolvane/diagnostics/shot_err.txt")), 0600u);
    EXPECT_FALSE(appendDiagnosticsFile("../escape.txt", "x"));
    EXPECT_FALSE(appendDiagnosticsFile("", "x"));
}

TEST(Diagnostics, FallsBackToTheHomeFolderAndRefusesLinks) {
    test::TempDir dir;
    EnvVar state("XDG_STATE_HOME", "relative/path");
    EnvVar home("HOME", dir.path().c_str());
    EXPECT_EQ(diagnosticsFolder(), dir.path() + "/.local/state/tolvane/diagnostics");

    // A link planted where the file goes is not followed.
    test::TempDir other;
    const std::string target = other.at("victim.txt");
    other.write("victim.txt", "keep");
    ASSERT_EQ(::symlink(target.c_str(), dir.at(".local/state/tolvane/diagnostics/hitdbg.txt").c_str()), 0);
    EXPECT_FALSE(appendDiagnosticsFile("hitdbg.txt", "x"));
    EXPECT_EQ(other.read("victim.txt"), "keep");
}

// A FIFO planted where a report goes is neither waited on nor written to, and
// the skip names it.
TEST(Diagnostics, AFifoInPlaceOfAFileIsSkipped) {
    test::TempDir dir;
    EnvVar state("XDG_STATE_HOME", dir.path().c_str());
    ASSERT_FALSE(diagnosticsFolder().empty());
    const std::string fifo = dir.at("tolvane/diagnostics/hitdbg.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Should the append wait for a reader, one comes after a second and
    // collects whatever is written.
    std::string arrived;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char buffer[256];
        for (int i = 0; fd >= 0 && i < 100; ++i) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) arrived.append(buffer, size_t(n));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (fd >= 0) ::close(fd);
    });
    ::testing::internal::CaptureStderr();
    const bool appended = appendDiagnosticsFile("hitdbg.txt", "report\n");
    const std::string said = ::testing::internal::GetCapturedStderr();
    reader.join();
    EXPECT_FALSE(appended);
    EXPECT_EQ(arrived, "");
    EXPECT_NE(said.find(fifo), std::string::npos) << said;
    struct stat st {};
    EXPECT_TRUE(::lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));  // left as it was
}

TEST(Diagnostics, NoFolderWhenItCannotBeMade) {
    test::TempDir dir;
    dir.write("file", "not a folder");
    EnvVar state("XDG_STATE_HOME", dir.at("file").c_str());
    EXPECT_EQ(diagnosticsFolder(), "");
    EXPECT_FALSE(appendDiagnosticsFile("shot_err.txt", "x"));
}

}  // namespace
}  // namespace zv
