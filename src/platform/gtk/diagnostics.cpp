#include "platform/gtk/diagnostics.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zv {

namespace {

// A real folder of ours: made when missing, never followed through a link.
bool makePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    const passwd* pw = ::getpwuid(::geteuid());
    return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : "";
}

// Each part of a path below an existing base, made in turn.
bool makeFolders(const std::string& base, const std::string& rest) {
    std::string path = base;
    size_t from = 0;
    while (from < rest.size()) {
        size_t slash = rest.find('/', from);
        if (slash == std::string::npos) slash = rest.size();
        path += "/" + rest.substr(from, slash - from);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
        from = slash + 1;
    }
    return true;
}

}  // namespace

std::string diagnosticsFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    std::string parents;
    if (state && state[0] == '/') {
        base = state;
    } else {
        base = homeFolder();
        if (base.empty()) return {};
        parents = ".local/state";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (!parents.empty() && !makeFolders(base, parents)) return {};
    std::string folder = parents.empty() ? base : base + "/" + parents;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    folder += "/tolvane";
    if (!makePrivateFolder(folder)) return {};
    folder += "/diagnostics";
    return makePrivateFolder(folder) ? folder : std::string();
}

bool appendDiagnosticsFile(const std::string& fileName, const std::string& bytes) {
    if (fileName.empty() || fileName.find('/') != std::string::npos) return false;
    const std::string folder = diagnosticsFolder();
    if (folder.empty()) return false;
    const std::string path = folder + "/" + fileName;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    const bool closed = ::close(fd) == 0;
    return done == bytes.size() && closed;
}

}  // namespace zv
