#include "platform/gtk/instance.h"

#include <glib-unix.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "engine/fs.h"
#include "engine/text.h"
#include "handoff/handoff.h"
#include "platform/gtk/desktop.h"
#include "platform/posix/folders.h"

namespace zv {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t MaxConnections = 8;
constexpr auto SilentLimit = std::chrono::seconds(2);  // a sender that says nothing is let go
constexpr auto WholeLimit = std::chrono::seconds(5);   // and one that stalls over its message
constexpr int SendTimeoutSeconds = 10;   // the running copy may be busy taking files in
constexpr int StartingCopyWaitMs = 5000; // the lock is taken a moment before the channel listens
constexpr int ConnectTimeoutMs = 1000;   // one try at a copy whose queue of callers is full

std::string socketFileName(const InstancePlace& place) { return place.name + ".sock"; }

// The socket's address. A deep home folder can make the plain path longer
// than sun_path holds; the folder is then reached through its open handle.
bool socketAddress(const InstancePlace& place, int folderFd, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string path = place.folder + "/" + socketFileName(place);
    if (path.size() >= sizeof address.sun_path)
        path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + socketFileName(place);
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool peerIsUs(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == geteuid();
}

std::string fallbackFolder() {
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/') return run;
    const std::string folder = "/tmp/tolvane-" + std::to_string(geteuid());
    const int fd = openPrivateFolder(folder, PrivateFolder::MakeStrict);
    if (fd < 0) return {};
    close(fd);
    return folder;
}

}  // namespace

std::string instanceFolder() {
    const std::wstring state = userStateFolder();
    return state.empty() ? fallbackFolder() : wideToUtf8(state);
}

bool acquireSingleInstance(const InstancePlace& place) {
    if (place.folder.empty()) return true;
    const std::string path = place.folder + "/" + place.name + ".lock";
    // Kept open (and locked) for the life of the process; the lock goes with
    // it. Anything but a regular file of ours there is skipped (and named):
    // the program goes on as without a folder for the lock.
    const int fd = openOwnFile(path, O_RDWR | O_CREAT);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
}

// ---------------------------------------------------------------- listening

struct PathChannel::Connection {
    PathChannel* channel = nullptr;
    int fd = -1;
    unsigned readSource = 0;
    unsigned timeoutSource = 0;
    std::string bytes;
    Clock::time_point accepted;
    Clock::time_point lastHeard;  // when its last bytes came (or it was accepted)
};

struct ChannelAccess {
    using Connection = PathChannel::Connection;
    enum class Read { Waiting, Finished, Failed };

    static void drop(PathChannel& c, Connection* conn) {
        if (conn->readSource) g_source_remove(conn->readSource);
        if (conn->timeoutSource) g_source_remove(conn->timeoutSource);
        close(conn->fd);
        for (auto it = c.connections.begin(); it != c.connections.end(); ++it) {
            if (it->get() == conn) {
                c.connections.erase(it);
                break;
            }
        }
    }

    // Room for one more: the connection that has been silent longest goes.
    static void makeRoom(PathChannel& c) {
        Connection* quietest = nullptr;
        for (const auto& conn : c.connections)
            if (!quietest || conn->lastHeard < quietest->lastHeard) quietest = conn.get();
        if (quietest) drop(c, quietest);
    }

    // Reads what has arrived. Finished: the sender closed its side, the bytes
    // are all it sent.
    static Read readAvailable(Connection& conn) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(conn.fd, buffer, sizeof buffer);
            if (n > 0) {
                conn.bytes.append(buffer, size_t(n));
                conn.lastHeard = Clock::now();
                if (conn.bytes.size() > handoff::MaxMessageBytes) return Read::Failed;  // refused unread
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Read::Waiting;
            return n == 0 ? Read::Finished : Read::Failed;
        }
    }

    // A whole message: confirmed, then taken in from the main loop once this
    // connection is gone (taking files in may take a while, and may turn a
    // loop of its own; later messages wait their turn).
    static void finish(PathChannel& c, Connection& conn) {
        std::optional<handoff::Message> m = handoff::decode(conn.bytes);
        if (!m) return;
        const char ok = 1;
        (void)!send(conn.fd, &ok, 1, MSG_NOSIGNAL);
        c.arrived.push_back({std::move(m->paths), std::move(m->token)});
        // At the priority of the sockets' own events, so a busy window
        // (a run's timers) does not hold the paths back.
        if (!c.deliverSource) c.deliverSource = g_idle_add_full(G_PRIORITY_DEFAULT, onDeliver, &c, nullptr);
    }

    static gboolean onDeliver(gpointer p) {
        PathChannel& c = *static_cast<PathChannel*>(p);
        if (!c.arrived.empty()) {
            PathChannel::Arrived a = std::move(c.arrived.front());
            c.arrived.pop_front();
            if (c.take) c.take(a.paths, a.token);
        }
        if (!c.arrived.empty()) return G_SOURCE_CONTINUE;
        c.deliverSource = 0;
        return G_SOURCE_REMOVE;
    }

    static unsigned scheduleTimeout(Connection* conn) {
        const Clock::time_point deadline = std::min(conn->lastHeard + SilentLimit, conn->accepted + WholeLimit);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        return g_timeout_add(unsigned(std::max<int64_t>(wait.count(), 1)), onTimeout, conn);
    }

    // Let go once silent too long or slow over its message; else looked at
    // again when the next of those limits comes.
    static gboolean onTimeout(gpointer p) {
        auto* conn = static_cast<Connection*>(p);
        conn->timeoutSource = 0;  // this source ends with the return below
        const Clock::time_point now = Clock::now();
        if (now < conn->lastHeard + SilentLimit && now < conn->accepted + WholeLimit)
            conn->timeoutSource = scheduleTimeout(conn);
        else
            drop(*conn->channel, conn);
        return G_SOURCE_REMOVE;
    }

    static gboolean onReadable(gint, GIOCondition, gpointer p) {
        auto* conn = static_cast<Connection*>(p);
        PathChannel& c = *conn->channel;
        const Read r = readAvailable(*conn);
        if (r == Read::Waiting) return G_SOURCE_CONTINUE;
        if (r == Read::Finished) finish(c, *conn);
        conn->readSource = 0;
        drop(c, conn);
        return G_SOURCE_REMOVE;
    }

    static gboolean onAccept(gint listenFd, GIOCondition, gpointer p) {
        PathChannel& c = *static_cast<PathChannel*>(p);
        for (;;) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return G_SOURCE_CONTINUE;
            }
            if (!peerIsUs(fd)) {
                close(fd);
                continue;
            }
            auto conn = std::make_unique<Connection>();
            conn->channel = &c;
            conn->fd = fd;
            conn->accepted = conn->lastHeard = Clock::now();
            // A sender writes its message as soon as it is connected: most
            // often it is all there already and needs no place at all.
            const Read r = readAvailable(*conn);
            if (r != Read::Waiting) {
                if (r == Read::Finished) finish(c, *conn);
                close(fd);
                continue;
            }
            if (c.connections.size() >= MaxConnections) makeRoom(c);
            conn->readSource = g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), onReadable, conn.get());
            conn->timeoutSource = scheduleTimeout(conn.get());
            c.connections.push_back(std::move(conn));
        }
    }
};

std::unique_ptr<PathChannel> PathChannel::open(const InstancePlace& place, HandedPaths take) {
    std::unique_ptr<PathChannel> c(new PathChannel);
    c->take = std::move(take);
    // Held for lookups through /proc; checked to be a folder nobody else can
    // enter: only then is a socket in it private.
    c->folderFd = openPrivateFolder(place.folder, PrivateFolder::Existing);
    if (c->folderFd < 0) return nullptr;
    sockaddr_un address;
    if (!socketAddress(place, c->folderFd, address)) return nullptr;
    c->listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c->listenFd < 0) return nullptr;
    // A socket left by a copy that ended: only the lock's holder gets here.
    unlinkat(c->folderFd, socketFileName(place).c_str(), 0);
    if (bind(c->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return nullptr;
    c->socketName = socketFileName(place);
    fchmodat(c->folderFd, c->socketName.c_str(), 0600, 0);
    if (listen(c->listenFd, 16) != 0) return nullptr;
    c->listenSource = g_unix_fd_add(c->listenFd, G_IO_IN, ChannelAccess::onAccept, c.get());
    return c;
}

PathChannel::~PathChannel() {
    while (!connections.empty()) ChannelAccess::drop(*this, connections.back().get());
    if (deliverSource) g_source_remove(deliverSource);
    if (listenSource) g_source_remove(listenSource);
    if (listenFd >= 0) close(listenFd);
    if (!socketName.empty()) unlinkat(folderFd, socketName.c_str(), 0);
    if (folderFd >= 0) close(folderFd);
}

// ---------------------------------------------------------------- sending

namespace {

bool sendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A connection to the running copy, retried while it is still starting.
int connectToRunningCopy(const sockaddr_un& address) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartingCopyWaitMs);
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        // A copy too busy to take callers in fills its queue, and connect
        // would then wait for as long as that lasts.
        const timeval limit{ConnectTimeoutMs / 1000, (ConnectTimeoutMs % 1000) * 1000};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
        const int err = errno;
        close(fd);
        if ((err != ENOENT && err != ECONNREFUSED && err != EAGAIN && err != EINTR) ||
            std::chrono::steady_clock::now() >= until)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

bool sendMessage(const sockaddr_un& address, const std::string& message) {
    const int fd = connectToRunningCopy(address);
    if (fd < 0) return false;
    const timeval limit{SendTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    bool ok = peerIsUs(fd) && sendAll(fd, message) && shutdown(fd, SHUT_WR) == 0;
    char answer = 0;
    ssize_t n = 0;
    while (ok && (n = recv(fd, &answer, 1, 0)) < 0 && errno == EINTR) {}
    close(fd);
    return ok && n == 1 && answer == 1;
}

}  // namespace

bool sendPaths(const InstancePlace& place, const std::vector<std::string>& paths, const std::string& token) {
    const std::vector<std::string> messages = handoff::encode(token, paths);
    if (messages.empty()) return false;
    const int folderFd = openPrivateFolder(place.folder, PrivateFolder::Existing);
    if (folderFd < 0) return false;
    sockaddr_un address;
    bool ok = socketAddress(place, folderFd, address);
    for (const std::string& m : messages) ok = ok && sendMessage(address, m);
    close(folderFd);
    return ok;
}

}  // namespace zv
