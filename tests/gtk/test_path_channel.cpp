// The channel a later copy hands its paths through, on real sockets in real
// private folders, with the GLib main loop turning as in the program.
#include <gtest/gtest.h>

#include <glib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "handoff/handoff.h"
#include "platform/gtk/instance.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using namespace std::chrono_literals;

// Runs `work` on another thread while this one turns the main loop, as the
// window's thread would; gives back what `work` returned.
template <typename Work>
auto whileLooping(Work work) {
    auto result = std::async(std::launch::async, work);
    while (result.wait_for(1ms) != std::future_status::ready) g_main_context_iteration(nullptr, FALSE);
    return result.get();
}

void turnLoopFor(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(1ms);
    }
}

// The name the lock and the socket take in a test's folder.
const std::string ChannelName = "Test_Instance";

std::string privateFolder(const test::TempDir& td, const std::string& name) {
    const std::string folder = td.at(name);
    mkdir(folder.c_str(), 0700);
    return folder;
}

// Sends raw bytes as a sender would and says whether the listener confirmed.
bool sendRaw(const std::string& folder, const std::string& bytes) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder + "/" + ChannelName + ".sock";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;  // the listener gave up on us
        done += size_t(n);
    }
    shutdown(fd, SHUT_WR);
    char answer = 0;
    const bool confirmed = recv(fd, &answer, 1, 0) == 1 && answer == 1;
    close(fd);
    return confirmed;
}

// A sender that connects and then says nothing.
int connectIdle(const std::string& folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder + "/" + ChannelName + ".sock";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// How many of the connections the listener has not closed yet.
int stillOpen(const std::vector<int>& fds) {
    int open = 0;
    for (int fd : fds) {
        char byte;
        if (recv(fd, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN) ++open;
    }
    return open;
}

struct Received {
    std::vector<std::vector<std::string>> messages;
    std::string token;
    HandedPaths handler() {
        return [this](const std::vector<std::string>& paths, const std::string& t) {
            messages.push_back(paths);
            token = t;
        };
    }
};

// A channel listening in a fresh private folder.
class PathChannelListening : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(channel); }
    test::TempDir td;
    const std::string folder = privateFolder(td, "state");
    Received got;
    std::unique_ptr<PathChannel> channel = PathChannel::open({folder, ChannelName}, got.handler());
};

TEST_F(PathChannelListening, PathsArriveAsBytesInTheirOrder) {
    const std::vector<std::string> paths = {"/srv/my folder", "/srv/报告.txt", std::string("/srv/x\xff\xfe.txt")};
    EXPECT_TRUE(whileLooping([&] { return sendPaths({folder, ChannelName}, paths, "launcher_TIME7"); }));
    turnLoopFor(20ms);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0], paths);
    EXPECT_EQ(got.token, "launcher_TIME7");
}

TEST_F(PathChannelListening, BadMessagesAreRefusedAndTheChannelGoesOn) {
    const std::string oversized = handoff::encode("", {"/a"})[0] + std::string(handoff::MaxMessageBytes, 'x');
    const std::string cases[] = {
        "",
        "hello",
        handoff::encode("", {"/a"})[0].substr(0, 20),  // cut short
        oversized,
    };
    for (const std::string& bytes : cases)
        EXPECT_FALSE(whileLooping([&] { return sendRaw(folder, bytes); })) << bytes.size() << " bytes";
    turnLoopFor(20ms);
    EXPECT_TRUE(got.messages.empty());
    EXPECT_TRUE(whileLooping([&] { return sendPaths({folder, ChannelName}, {"/after"}, ""); }));
    turnLoopFor(20ms);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0], std::vector<std::string>{"/after"});
}

TEST_F(PathChannelListening, ALongListArrivesWhole) {
    std::vector<std::string> paths;
    for (int i = 0; i < 2500; ++i) paths.push_back("/photos/" + std::string(900, 'p') + std::to_string(i));
    EXPECT_TRUE(whileLooping([&] { return sendPaths({folder, ChannelName}, paths, ""); }));
    turnLoopFor(20ms);
    std::vector<std::string> all;
    for (const auto& m : got.messages) all.insert(all.end(), m.begin(), m.end());
    EXPECT_GT(got.messages.size(), 1u);
    EXPECT_EQ(all, paths);
}

// Senders that connect and say nothing neither keep a real one out nor hold
// on to their place for long.
TEST_F(PathChannelListening, IdleConnectionsNeitherBlockAHandOverNorStay) {
    std::vector<int> idle;
    for (int i = 0; i < 12; ++i) {
        idle.push_back(connectIdle(folder));
        ASSERT_GE(idle.back(), 0);
        turnLoopFor(5ms);  // each one is taken in before the next
    }
    EXPECT_TRUE(whileLooping([&] { return sendPaths({folder, ChannelName}, {"/handed over"}, ""); }));
    turnLoopFor(20ms);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0], std::vector<std::string>{"/handed over"});
    // It got in without waiting for the idle ones to be dropped: some are still there.
    EXPECT_GT(stillOpen(idle), 0);
    // A few seconds later every idle one has been let go.
    turnLoopFor(3s);
    EXPECT_EQ(stillOpen(idle), 0);
    for (int fd : idle) close(fd);
}

TEST(PathChannel, AFolderTooDeepForASocketAddressStillWorks) {
    test::TempDir td;
    std::string name = "state";
    while (td.at(name).size() < 150) name += "/deeper_folder";
    std::filesystem::create_directories(td.at(name));
    const std::string folder = td.at(name);
    chmod(folder.c_str(), 0700);
    Received got;
    auto channel = PathChannel::open({folder, ChannelName}, got.handler());
    ASSERT_TRUE(channel);
    EXPECT_TRUE(whileLooping([&] { return sendPaths({folder, ChannelName}, {"/deep"}, ""); }));
    turnLoopFor(20ms);
    EXPECT_EQ(got.messages.size(), 1u);
}

// Only a real folder of ours that nobody else can enter holds the socket;
// any other is neither used, nor made, nor changed.
TEST(PathChannel, NoChannelInAFolderThatIsNotOursAlone) {
    test::TempDir td;
    const std::string shared = privateFolder(td, "shared");
    chmod(shared.c_str(), 0755);
    const std::string grouped = privateFolder(td, "grouped");
    chmod(grouped.c_str(), 0710);
    const std::string target = privateFolder(td, "target");
    ASSERT_EQ(symlink(target.c_str(), td.at("link").c_str()), 0);
    td.write("file", "");
    chmod(td.at("file").c_str(), 0600);
    const struct {
        std::string folder;
        std::optional<mode_t> mode;  // as it must stay
    } cases[] = {
        {shared, 0755},
        {grouped, 0710},
        {td.at("link"), 0777},  // a link to a private folder, not followed
        {td.at("file"), 0600},
        {td.at("missing"), std::nullopt},
    };
    for (const auto& c : cases) {
        Received got;
        EXPECT_FALSE(PathChannel::open({c.folder, ChannelName}, got.handler())) << c.folder;
        EXPECT_FALSE(sendPaths({c.folder, ChannelName}, {"/a"}, "")) << c.folder;
        struct stat st {};
        if (!c.mode) {
            EXPECT_NE(lstat(c.folder.c_str(), &st), 0) << "made: " << c.folder;
            continue;
        }
        ASSERT_EQ(lstat(c.folder.c_str(), &st), 0) << c.folder;
        EXPECT_EQ(st.st_mode & 0777, *c.mode) << c.folder;
    }
    struct stat st {};
    EXPECT_NE(lstat((target + "/" + ChannelName + ".sock").c_str(), &st), 0) << "a socket through the link";
}

TEST(PathChannel, NothingListeningMeansNotHandedOver) {
    test::TempDir td;
    const std::string folder = privateFolder(td, "state");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(sendPaths({folder, ChannelName}, {"/a"}, ""));
    // It waits a while for a copy that is still starting, not for ever.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
}

TEST(SingleInstance, OneHolderPerPlace) {
    test::TempDir td;
    const InstancePlace place{privateFolder(td, "state"), ChannelName};
    EXPECT_TRUE(acquireSingleInstance(place));
    EXPECT_FALSE(acquireSingleInstance(place));  // held (here by ourselves, through another handle)
    EXPECT_TRUE(acquireSingleInstance({place.folder, ChannelName + "_other"}));
    struct stat st {};
    EXPECT_EQ(lstat((place.folder + "/" + ChannelName + ".lock").c_str(), &st), 0);
    // Without a folder there is nothing to hold: the program goes on.
    EXPECT_TRUE(acquireSingleInstance({"", ChannelName}));
}

// A FIFO where the lock goes is never used as the lock: the start goes on (as
// without a folder for it) and names what it skipped.
TEST(SingleInstance, AFifoInPlaceOfTheLockIsSkipped) {
    test::TempDir td;
    const InstancePlace place{privateFolder(td, "state"), ChannelName};
    const std::string lock = place.folder + "/" + ChannelName + ".lock";
    ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(acquireSingleInstance(place));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(lock), std::string::npos) << said;
    struct stat st {};
    EXPECT_TRUE(lstat(lock.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace zv
