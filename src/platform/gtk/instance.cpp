#include "platform/gtk/instance.h"

#include <glib-unix.h>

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

#include "app/handoff.h"
#include "engine/fs.h"
#include "engine/text.h"
#include "platform/gtk/desktop.h"
#include "platform/posix/folders.h"

namespace zv {

namespace {

constexpr int MaxConnections = 8;
constexpr unsigned ReadSeconds = 5;      // a sender that stalls is dropped
constexpr int SendTimeoutSeconds = 10;   // the running copy may be busy taking files in
constexpr int StartingCopyWaitMs = 5000; // the lock is taken a moment before the channel listens

std::string socketFileName(const InstancePlace& place) { return place.name + ".sock"; }

// Open for lookups through /proc, and checked to be a real folder of ours
// that nobody else can enter: only then is a socket in it private.
int openPrivateFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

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
    mkdir(folder.c_str(), 0700);
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        return {};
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
};

struct ChannelAccess {
    static void drop(PathChannel& c, PathChannel::Connection* conn) {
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

    static gboolean onTimeout(gpointer p) {
        auto* conn = static_cast<PathChannel::Connection*>(p);
        conn->timeoutSource = 0;  // this source ends with the return below
        drop(*conn->channel, conn);
        return G_SOURCE_REMOVE;
    }

    static gboolean onReadable(gint fd, GIOCondition, gpointer p) {
        auto* conn = static_cast<PathChannel::Connection*>(p);
        PathChannel& c = *conn->channel;
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                conn->bytes.append(buffer, size_t(n));
                if (conn->bytes.size() > handoff::MaxMessageBytes) break;  // refused unread
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
            if (n == 0) {
                // The whole message: confirm, then take it in once this
                // connection is gone (taking files in may take a while).
                std::optional<handoff::Message> m = handoff::decode(conn->bytes);
                if (m) {
                    const char ok = 1;
                    (void)!send(fd, &ok, 1, MSG_NOSIGNAL);
                }
                conn->readSource = 0;
                drop(c, conn);
                if (m && c.take) c.take(m->paths, m->token);
                return G_SOURCE_REMOVE;
            }
            break;
        }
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
            if (!peerIsUs(fd) || c.connections.size() >= MaxConnections) {
                close(fd);
                continue;
            }
            auto conn = std::make_unique<PathChannel::Connection>();
            conn->channel = &c;
            conn->fd = fd;
            conn->readSource = g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), onReadable, conn.get());
            conn->timeoutSource = g_timeout_add_seconds(ReadSeconds, onTimeout, conn.get());
            c.connections.push_back(std::move(conn));
        }
    }
};

std::unique_ptr<PathChannel> PathChannel::open(const InstancePlace& place, HandedPaths take) {
    std::unique_ptr<PathChannel> c(new PathChannel);
    c->take = std::move(take);
    c->folderFd = openPrivateFolder(place.folder);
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
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
        const int err = errno;
        close(fd);
        if ((err != ENOENT && err != ECONNREFUSED && err != EAGAIN) || std::chrono::steady_clock::now() >= until)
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
    const int folderFd = openPrivateFolder(place.folder);
    if (folderFd < 0) return false;
    sockaddr_un address;
    bool ok = socketAddress(place, folderFd, address);
    for (const std::string& m : messages) ok = ok && sendMessage(address, m);
    close(folderFd);
    return ok;
}

}  // namespace zv
