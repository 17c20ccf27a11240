#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gtk/desktop.h"

namespace zv {

namespace {

bool makeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    return false;
}

}  // namespace

std::string diagnosticsFolder() {
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.local";
        makeFolder(base);
        base += "/state";
    } else {
        return {};
    }
    if (!makeFolder(base)) return {};
    const std::string folder = base + "/tolvane";
    return makeFolder(folder) ? folder : std::string();
}

bool appendDiagnosticsFile(const std::string& fileName, const std::string& bytes) {
    const std::string folder = diagnosticsFolder();
    if (folder.empty()) return false;
    const int fd = open((folder + "/" + fileName).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    return done == bytes.size();
}

}  // namespace zv
