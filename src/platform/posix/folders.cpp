#include "platform/posix/folders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/fs.h"
#include "engine/text.h"

namespace zv {

namespace {

// Each missing folder of an absolute path, made 0700 (as mkdir -p would).
bool makeFolders(const std::string& path) {
    size_t from = 1;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(0, slash);
        struct stat st;
        if (stat(part.c_str(), &st) != 0 && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        from = slash + 1;
    }
    return true;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    const passwd* pw = getpwuid(geteuid());
    return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : "";
}

}  // namespace

int openPrivateFolder(const std::string& path, PrivateFolder how) {
    if (how != PrivateFolder::Existing && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
    if (ok && (st.st_mode & 077) != 0) ok = how == PrivateFolder::MakeOrClose && fchmod(fd, 0700) == 0;
    if (!ok) {
        close(fd);
        return -1;
    }
    return fd;
}

bool makePrivateFolder(const std::string& path) {
    const int fd = openPrivateFolder(path, PrivateFolder::MakeOrClose);
    if (fd < 0) return false;
    close(fd);
    return true;
}

int openOwnFile(const std::string& path, int flags) {
    auto skip = [&path](int fd) {
        std::fprintf(stderr, "tolvane: skipped %s: not a regular file of this user\n", path.c_str());
        if (fd >= 0) close(fd);
        errno = EPERM;
        return -1;
    };
    // O_NONBLOCK: opening a FIFO for writing would wait for a reader (for
    // reading, for a writer); with it the open returns and fstat tells.
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A link where the file goes, or a FIFO with no reader or a socket.
        if (errno == ELOOP || errno == ENXIO) return skip(-1);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return skip(fd);
    const int status = fcntl(fd, F_GETFL);
    if (status != -1) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

std::wstring userStateFolder() {
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        base = state;
    } else {
        base = homeFolder();
        if (base.empty()) return {};
        base += "/.local/state";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (!makeFolders(base)) return {};
    const std::string folder = (base == "/" ? "" : base) + "/tolvane";
    return makePrivateFolder(folder) ? utf8ToWide(folder) : std::wstring();
}

std::wstring userConfigFolder() {
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        base = config;
    } else {
        base = homeFolder();
        if (base.empty()) return {};
        base += "/.config";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (!makeFolders(base)) return {};
    const std::string folder = (base == "/" ? "" : base) + "/tolvane";
    // Not private like the state folder: settings are the user's to copy.
    // A folder of someone else's (or a link) is not ours to write in.
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return {};
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return {};
    return utf8ToWide(folder);
}

}  // namespace zv
