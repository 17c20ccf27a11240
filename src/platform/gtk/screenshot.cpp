#include "platform/gtk/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "ui/shot_file.h"
#include "engine/text.h"
#include "platform/gtk/image_frame.h"
#include "ui/main_window.h"

namespace zv {

namespace {

constexpr const char* ShotErrorFile = "shot_err.txt";
constexpr uint32_t E_FAIL_ = 0x80004005u;
constexpr uint32_t E_OUTOFMEMORY_ = 0x8007000Eu;

void reportFailure(MainWindow& w, const char* stage, uint32_t hr) {
    char line[128];
    std::snprintf(line, sizeof line, "SHOT_FAIL: %s hr=0x%08lX\n", stage, static_cast<unsigned long>(hr));
    w.host().appendDiagnostics(ShotErrorFile, line);
}

// The file the shot goes to, open for writing and empty: a new file, or one
// of our own earlier shots. Anything else already at the path (a text file,
// someone's picture, a FIFO, a device, a folder, a dangling link) is left
// alone and `refused` set; -1 with `error` for other failures.
int openShotTarget(const std::string& path, bool& refused, int& error) {
    refused = false;
    error = 0;
    struct stat st;
    // Not even opened when it is no regular file: opening some devices does
    // something, and a FIFO would wait for a reader.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        refused = true;
        return -1;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            error = errno;
            return -1;
        }
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) refused = true;  // appeared meanwhile, or a link to nothing
            else error = errno;
        }
        return fd;
    }
    // Checked again on what was opened: the path may have changed since.
    std::string head(shotfile::HeadBytes, '\0');
    size_t got = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < head.size()) {
            const ssize_t n = pread(fd, head.data() + got, head.size() - got, off_t(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        head.resize(got);
        if (shotfile::isOurs(head)) {
            if (ftruncate(fd, 0) == 0) return fd;
            error = errno;
            ::close(fd);
            return -1;
        }
    }
    refused = true;
    ::close(fd);
    return -1;
}

// 0 when every byte is written and the file closed, else an errno value.
int writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += size_t(n);
    }
    if (::close(fd) != 0 && error == 0) error = errno ? errno : EIO;
    return error;
}

}  // namespace

uint32_t hresultFromErrno(int error) {
    auto win32 = [](uint32_t code) { return 0x80070000u | code; };
    switch (error) {
    case ENOENT:
    case ENOTDIR: return win32(3);  // ERROR_PATH_NOT_FOUND
    case EACCES:
    case EPERM:
    case EROFS: return win32(5);  // ERROR_ACCESS_DENIED
    case ENOSPC: return win32(112);  // ERROR_DISK_FULL
    case ENAMETOOLONG: return win32(206);  // ERROR_FILENAME_EXCED_RANGE
    case EISDIR: return win32(5);
    case ENOMEM: return E_OUTOFMEMORY_;
    default: return E_FAIL_;
    }
}

bool saveScreenshot(MainWindow& window, const WindowPictures& pictures, const std::wstring& path) {
    const int width = window.view().width, height = window.view().height;
    ImageFrame frame(std::max(width, 1), std::max(height, 1));
    if (!frame.ok()) {
        reportFailure(window, "WIC bitmap", E_OUTOFMEMORY_);
        return false;
    }
    // The window is opaque: every pixel ends up with alpha 255.
    frame.clear(window.palette().background);
    paintWindow(window, frame.canvas(), pictures);

    std::string png;
    int error = frame.encodePng(png);
    if (error == 0) png = shotfile::mark(png);
    if (error != 0 || png.empty()) {
        reportFailure(window, "PNG encode", error ? hresultFromErrno(error) : E_FAIL_);
        return false;
    }
    bool refused = false;
    const int fd = openShotTarget(wideToUtf8(path), refused, error);
    if (refused) {
        reportFailure(window, shotfile::RefusedStage, uint32_t(shotfile::RefusedCode));
        return false;
    }
    if (fd >= 0) error = writeAll(fd, png);
    if (error != 0) {
        reportFailure(window, "PNG encode", hresultFromErrno(error));
        return false;
    }
    return true;
}

}  // namespace zv
