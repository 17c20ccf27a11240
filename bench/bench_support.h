// Folders of many small files for the benchmarks, made where TOLVANE_BENCH_TMP
// says (the comparison script points it at the folder its peers use, so both
// run on one file system), else in the system's temporary folder.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zv::bench {

inline constexpr int FileCount = 100000;

inline std::string benchBase() {
    const char* base = std::getenv("TOLVANE_BENCH_TMP");
    if (base && *base) return base;
    return std::filesystem::temp_directory_path().string();
}

// A fresh empty folder under the base; aborts when it cannot be made.
inline std::string makeBenchFolder(const char* tag) {
    std::string pattern = benchBase() + "/tolvane-bench-" + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// IMG_100000.JPG … IMG_199999.JPG, each holding its own name: the same
// folder the comparison script builds for the other tools.
inline std::string cameraName(int k) { return "IMG_" + std::to_string(100000 + k) + ".JPG"; }

inline void makeCameraFiles(const std::string& root, int count) {
    for (int k = 0; k < count; ++k) {
        const std::string name = cameraName(k);
        const int fd = open((root + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, name.data(), name.size()) != static_cast<ssize_t>(name.size())) std::abort();
        close(fd);
    }
}

inline void removeFolder(const std::string& root) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// A folder of `count` camera files, removed when the object goes (a static
// one: when the program ends).
struct CameraFolder {
    CameraFolder(const char* tag, int count) : root(makeBenchFolder(tag)) { makeCameraFiles(root, count); }
    ~CameraFolder() { removeFolder(root); }
    CameraFolder(const CameraFolder&) = delete;
    CameraFolder& operator=(const CameraFolder&) = delete;
    std::string root;
};

}  // namespace zv::bench
