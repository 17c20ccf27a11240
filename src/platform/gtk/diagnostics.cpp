#include "platform/gtk/diagnostics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/fs.h"
#include "engine/text.h"
#include "platform/posix/folders.h"

namespace zv {

// Beside the run journals, in the per-user state folder.
std::string diagnosticsFolder() {
    const std::wstring state = userStateFolder();
    if (state.empty()) return {};
    const std::string folder = wideToUtf8(state) + "/diagnostics";
    return makePrivateFolder(folder) ? folder : std::string();
}

bool appendDiagnosticsFile(const std::string& fileName, const std::string& bytes) {
    if (fileName.empty() || fileName.find('/') != std::string::npos) return false;
    const std::string folder = diagnosticsFolder();
    if (folder.empty()) return false;
    const std::string path = folder + "/" + fileName;
    const int fd = openOwnFile(path, O_WRONLY | O_APPEND | O_CREAT);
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
