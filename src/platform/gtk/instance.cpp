#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/app_texts.h"
#include "platform/gtk/desktop.h"

namespace zv {

namespace {

// The runtime folder of the user; a private folder under /tmp when the
// session has none (made 0700 and checked to be ours, so nobody else can
// plant the lock file).
std::string lockFolder() {
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/') return run;
    const std::string folder = "/tmp/tolvane-" + std::to_string(getuid());
    mkdir(folder.c_str(), 0700);
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
        return {};
    return folder;
}

}  // namespace

bool acquireSingleInstance() {
    const std::string folder = lockFolder();
    if (folder.empty()) return true;
    const std::string path = folder + "/" + apptext::SingleInstanceName + ".lock";
    // Kept open (and locked) for the life of the process; the lock goes with it.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
}

}  // namespace zv
