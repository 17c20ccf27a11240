// The files' facts on Linux: times from statx (the birth time where the
// file system keeps one), metadata from Exiv2; files made of ISO boxes
// (HEIF/AVIF stills, MP4/MOV/3GP videos) through our own box reader
// (media/heif.h), with Exiv2 decoding a still's Exif block. Local time is the C library's (TZ, /etc/localtime).
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <exiv2/exiv2.hpp>
#include <mutex>
#include <string>

#include "engine/facts.h"
#include "engine/text.h"
#include "media/dates.h"
#include "media/heif.h"

namespace zv {

namespace {

std::optional<CivilTime> localCivil(int64_t seconds, int64_t nanos) {
    const time_t t = time_t(seconds);
    struct tm parts {};
    if (!localtime_r(&t, &parts)) return std::nullopt;
    CivilTime c;
    c.year = parts.tm_year + 1900;
    c.month = parts.tm_mon + 1;
    c.day = parts.tm_mday;
    c.hour = parts.tm_hour;
    c.minute = parts.tm_min;
    c.second = parts.tm_sec;
    c.millis = nanos >= 0 ? int32_t(nanos / 1000000) : -1;
    return c;
}

// Text from the file: UTF-8 where it is, and a byte that is not becomes '_'
// (a lone escape unit would be no character of a name).
std::wstring metadataText(const std::string& bytes) {
    std::wstring text = utf8ToWide(bytes);
    for (wchar_t& c : text)
        if (c >= 0xDC80 && c <= 0xDCFF) c = L'_';
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\0')) text.pop_back();
    while (!text.empty() && text.front() == L' ') text.erase(0, 1);
    return text;
}

std::string valueOf(const Exiv2::ExifData& exif, const char* key) {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? std::string() : it->toString();
}
std::string valueOf(const Exiv2::XmpData& xmp, const char* key) {
    auto it = xmp.findKey(Exiv2::XmpKey(key));
    return it == xmp.end() ? std::string() : it->toString();
}

// Make before the model, unless the model starts with it ("Canon" and
// "Canon EOS R5"; "Google" and "Pixel 7" give "Google Pixel 7").
std::wstring cameraName(const std::string& makeBytes, const std::string& modelBytes) {
    const std::wstring make = metadataText(makeBytes), model = metadataText(modelBytes);
    if (model.empty()) return {};
    if (make.empty() || (model.size() >= make.size() && equalIgnoringCase(std::wstring_view(model).substr(0, make.size()), make)))
        return model;
    return make + L' ' + model;
}

void takeExif(const Exiv2::ExifData& exif, FileFacts& facts, bool orientationApplies) {
    struct Source {
        const char* date;
        const char* subSeconds;
    };
    static constexpr Source takenSources[] = {
        {"Exif.Photo.DateTimeOriginal", "Exif.Photo.SubSecTimeOriginal"},
        {"Exif.Image.DateTimeOriginal", "Exif.Photo.SubSecTimeOriginal"},
        {"Exif.Photo.DateTimeDigitized", "Exif.Photo.SubSecTimeDigitized"},
    };
    for (const Source& s : takenSources) {
        if (auto when = parseMetadataDate(valueOf(exif, s.date))) {
            when->millis = subSecondMillis(valueOf(exif, s.subSeconds));
            facts.taken = when;
            break;
        }
    }
    if (facts.camera.empty()) facts.camera = cameraName(valueOf(exif, "Exif.Image.Make"), valueOf(exif, "Exif.Image.Model"));
    if (facts.width <= 0 || facts.height <= 0) {
        auto dimension = [&](const char* key) {
            auto it = exif.findKey(Exiv2::ExifKey(key));
            return it == exif.end() || it->count() == 0 ? 0 : pictureSize(it->toLong());
        };
        facts.width = dimension("Exif.Photo.PixelXDimension");
        facts.height = dimension("Exif.Photo.PixelYDimension");
    }
    if (orientationApplies) {
        auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        // 5..8 turn the picture a quarter: its width is the stored height.
        const long orientation = it == exif.end() || it->count() == 0 ? 1 : it->toLong();
        if (orientation >= 5 && orientation <= 8) std::swap(facts.width, facts.height);
    }
}

void takeXmp(const Exiv2::XmpData& xmp, FileFacts& facts) {
    if (!facts.taken) {
        for (const char* key : {"Xmp.exif.DateTimeOriginal", "Xmp.xmp.CreateDate", "Xmp.photoshop.DateCreated"})
            if ((facts.taken = parseMetadataDate(valueOf(xmp, key)))) break;
    }
    // A video's header: its creation date in UTC, shown in local time.
    if (!facts.taken) {
        auto it = xmp.findKey(Exiv2::XmpKey("Xmp.video.DateUTC"));
        if (it != xmp.end() && it->count() > 0) {
            if (auto unix = quickTimeToUnix(uint64_t(it->toLong()) & 0xFFFFFFFFu)) facts.taken = localCivil(*unix, -1);
        }
    }
    if (facts.width <= 0 || facts.height <= 0) {
        auto number = [&](const char* key) {
            auto it = xmp.findKey(Exiv2::XmpKey(key));
            return it == xmp.end() || it->count() == 0 ? 0 : pictureSize(it->toLong());
        };
        facts.width = number("Xmp.video.Width");
        facts.height = number("Xmp.video.Height");
    }
}

bool readHeif(int fd, uint64_t size, FileFacts& facts) {
    const ReadAt read = [fd](uint64_t offset, size_t n, std::string& out) {
        out.resize(n);
        size_t done = 0;
        while (done < n) {
            const ssize_t got = pread(fd, out.data() + done, n - done, off_t(offset + done));
            if (got <= 0) return false;
            done += size_t(got);
        }
        return true;
    };
    if (!looksLikeBoxFile(read, size)) return false;
    HeifMetadata heif;
    if (!readHeifMetadata(read, size, heif)) {
        // A video: its movie header, never Exiv2's reader of these files.
        MovieHeader movie;
        if (readMovieHeader(read, size, movie)) {
            if (auto unix = quickTimeToUnix(movie.created)) facts.taken = localCivil(*unix, -1);
            facts.width = pictureSize(movie.width);
            facts.height = pictureSize(movie.height);
        }
        return true;
    }
    facts.width = pictureSize(heif.width);
    facts.height = pictureSize(heif.height);
    if (!heif.exif.empty()) {
        Exiv2::ExifData exif;
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(heif.exif.data()),
                                  uint32_t(heif.exif.size()));
        // The picture's own rotation (irot) was taken; the Exif orientation
        // of a HEIF file is only a note of it.
        takeExif(exif, facts, false);
    }
    return true;
}

class Exiv2Facts final : public FactsSource {
public:
    Exiv2Facts() {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        // Before any thread parses XMP.
        Exiv2::XmpParser::initialize();
    }

    FileStamp fileTimes(const std::wstring& path, FileFacts& facts) override {
        const std::string bytes = wideToUtf8(path);
        struct statx st {};
        FileStamp stamp;
        if (statx(AT_FDCWD, bytes.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return stamp;
        stamp.present = true;
        stamp.size = st.stx_size;
        stamp.modifiedNs = int64_t(st.stx_mtime.tv_sec) * 1000000000 + st.stx_mtime.tv_nsec;
        facts.modified = localCivil(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
        if (st.stx_mask & STATX_BTIME) facts.created = localCivil(st.stx_btime.tv_sec, st.stx_btime.tv_nsec);
        return stamp;
    }

    void readContents(const std::wstring& path, FileFacts& facts) override {
        const std::string bytes = wideToUtf8(path);
        try {
            const int fd = open(bytes.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return;
            struct stat st {};
            const bool heif = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readHeif(fd, uint64_t(st.st_size), facts);
            close(fd);
            if (heif || !S_ISREG(st.st_mode)) return;
            Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(bytes);
            if (!image.get()) return;
            image->readMetadata();
            facts.width = pictureSize(image->pixelWidth());
            facts.height = pictureSize(image->pixelHeight());
            takeExif(image->exifData(), facts, true);
            takeXmp(image->xmpData(), facts);
        } catch (...) {
            // Unreadable or malformed: whatever was read stands, the rest
            // stays empty and the tokens say so.
        }
    }
};

}  // namespace

FactsSource& platformFactsSource() {
    static Exiv2Facts source;
    return source;
}

}  // namespace zv
