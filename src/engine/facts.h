// What the template's tokens read of a file besides its name: when it was
// taken, modified and created, the camera, the picture's size. The platform
// layer reads them (the file system's times, the metadata in the file); the
// engine keeps them per file and asks again only when the file changed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace zv {

// The facts a token can name. None: every token had its value.
enum class FactKind : int32_t {
    None,
    Taken,
    Modified,
    Created,
    Camera,
    Width,
    Height,
};

// A moment as a clock on the wall shows it (local time, or the time the
// camera's clock gave), with milliseconds where known.
struct CivilTime {
    int32_t year = 0;
    int32_t month = 0;   // 1..12
    int32_t day = 0;     // 1..31
    int32_t hour = 0;    // 0..23
    int32_t minute = 0;  // 0..59
    int32_t second = 0;  // 0..60
    int32_t millis = -1; // 0..999; -1: not known
    bool operator==(const CivilTime&) const = default;
};

// The facts of one file; a fact the file does not give stays empty (zero
// for the sizes).
struct FileFacts {
    std::optional<CivilTime> taken;
    std::optional<CivilTime> modified;
    std::optional<CivilTime> created;
    std::wstring camera;
    int32_t width = 0;   // after the picture's orientation
    int32_t height = 0;
};

// A width or height as a file states it, or zero where no picture can have
// it (negative, or past what the facts hold).
constexpr int32_t pictureSize(int64_t stated) { return stated > 0 && stated <= INT32_MAX ? int32_t(stated) : 0; }

// What says a file changed: its size and modification time. A file that
// cannot be reached has `present` false.
struct FileStamp {
    bool present = false;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The platform's reader. Both calls may run on several threads at once.
class FactsSource {
public:
    virtual ~FactsSource() = default;
    // The file's stamp and the times its file system keeps (modified, and
    // created where the file system has a birth time), in local time.
    virtual FileStamp fileTimes(const std::wstring& path, FileFacts& facts) = 0;
    // What the file's contents say: taken, camera, width and height. A file
    // that is unreadable or malformed leaves them empty.
    virtual void readContents(const std::wstring& path, FileFacts& facts) = 0;
};

// The facts of the files met so far, by path, each kept with the stamp it
// was read under: a file is read again only when its stamp changed. Safe to
// use from several threads.
class FactsCache {
public:
    explicit FactsCache(FactsSource& source) : source(&source) {}

    // The facts of the file now; its contents are read only when `contents`
    // and not read since the file last changed. Null when the file cannot be
    // reached.
    std::shared_ptr<const FileFacts> factsOf(const std::wstring& path, bool contents);
    // Files whose contents were read since the cache was made.
    int64_t contentReads() const;

private:
    struct Kept {
        FileStamp stamp;
        std::shared_ptr<const FileFacts> facts;
        bool contentsRead = false;
    };
    FactsSource* source;
    mutable std::mutex lock;
    std::unordered_map<std::wstring, Kept> kept;
    int64_t reads = 0;
};

}  // namespace zv

namespace zv {
// The platform's reader (platform/*/facts.cpp), one for the process.
FactsSource& platformFactsSource();
}  // namespace zv
