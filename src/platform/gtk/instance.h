// One interactive copy per user, and the channel a later copy hands its paths
// to the running one through: a Unix socket beside the single-instance lock,
// in the per-user state folder (where the run journals are, so two copies of
// one user always agree on both, whatever their environment says).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

// Where the copies of one user meet: a private folder, and the name the
// lock ("<name>.lock") and the socket ("<name>.sock") take there.
struct InstancePlace {
    std::string folder;
    std::string name;
};

// True when this process now holds the lock of `place`; false when another
// copy holds it. A lock that cannot be made at all (no folder) counts as
// held: the program goes on.
bool acquireSingleInstance(const InstancePlace& place);

// Paths handed over (file-system bytes, in their order) and the sender's
// start-up token (empty when it had none).
using HandedPaths = std::function<void(const std::vector<std::string>& paths, const std::string& token)>;

// The listening end, in a private folder. Connections from other users are
// closed unread; a message over the size limit, malformed, or not finished
// within a few seconds is dropped, and so is a sender that says nothing for
// two seconds. A new sender always gets in: when every place is taken, the
// one silent longest makes room. A good message is confirmed to the sender,
// then given to `take` on the GLib main loop, one after another in the order
// they came.
class PathChannel {
public:
    // Listens in the place's folder (which must be ours and private); null
    // when it cannot.
    static std::unique_ptr<PathChannel> open(const InstancePlace& place, HandedPaths take);
    ~PathChannel();
    PathChannel(const PathChannel&) = delete;
    PathChannel& operator=(const PathChannel&) = delete;

    struct Connection;

private:
    PathChannel() = default;
    friend struct ChannelAccess;
    int listenFd = -1;
    unsigned listenSource = 0;
    std::string socketName;
    int folderFd = -1;
    HandedPaths take;
    std::vector<std::unique_ptr<Connection>> connections;
    struct Arrived {
        std::vector<std::string> paths;
        std::string token;
    };
    std::deque<Arrived> arrived;  // confirmed, waiting for `take`
    unsigned deliverSource = 0;
};

// Sends the paths to the copy listening in `place`, waiting a few seconds for
// one that is still starting. True once the running copy confirmed them all.
// Without paths the running copy is only asked to come to the front.
bool sendPaths(const InstancePlace& place, const std::vector<std::string>& paths, const std::string& token);

// The folder the lock and the channel live in: the per-user state folder; when
// there is none, $XDG_RUNTIME_DIR or a private folder under /tmp.
std::string instanceFolder();

}  // namespace zv
