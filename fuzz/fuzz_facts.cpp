// The metadata reader on files cut and corrupted from real photos and
// videos: the HEIF box reader on the bytes directly, then the whole reader
// (Exiv2 and the box reader) on them as a file. Whatever the bytes, it must
// come back, and what it gives must be a date and a size that can be.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/facts.h"
#include "engine/text.h"
#include "fuzz_input.h"
#include "media/dates.h"
#include "media/heif.h"

namespace {

void checkTime(const std::optional<zv::CivilTime>& t) {
    if (!t) return;
    if (t->month < 1 || t->month > 12 || t->day < 1 || t->day > 31 || t->hour > 23 || t->minute > 59 ||
        t->second > 60 || t->millis > 999)
        zv::fuzz::fail("a date that cannot be");
}

const std::string& scratchFile() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir ? dir : "/tmp") + "/tolvane-fuzz-facts-" + std::to_string(getpid());
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const zv::ReadAt read = [&](uint64_t offset, size_t n, std::string& out) {
        if (offset > bytes.size() || n > bytes.size() - offset) return false;
        out.assign(bytes, size_t(offset), n);
        return true;
    };
    zv::HeifMetadata heif;
    if (zv::readHeifMetadata(read, bytes.size(), heif) && heif.exif.size() > bytes.size())
        zv::fuzz::fail("an Exif block larger than the file");

    checkTime(zv::parseMetadataDate(bytes.substr(0, 40)));

    FILE* f = std::fopen(scratchFile().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    zv::FileFacts facts;
    zv::platformFactsSource().readContents(zv::utf8ToWide(scratchFile()), facts);
    checkTime(facts.taken);
    if (facts.width < 0 || facts.height < 0) zv::fuzz::fail("a negative size");
    return 0;
}
