// tolvane-facts-bench COUNT FOLDER: the metadata of COUNT photos read by a
// program that has read none before (its first preview of a template with
// <taken>), then the preview again after a keystroke, when every file is
// known and only its stamp is asked. The photos are made once in FOLDER:
// one JPEG drawn by ffmpeg with its Exif written by exiftool, copied with
// the seconds of its date changed. Not a test: it prints figures for
// bench/RESULTS.md.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/facts.h"
#include "engine/fs.h"
#include "engine/model.h"
#include "engine/text.h"

namespace fsys = std::filesystem;

namespace {

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

bool makePhotos(const fsys::path& folder, int count) {
    fsys::create_directories(folder);
    if (fsys::exists(folder / ("p" + std::to_string(count - 1) + ".jpg"))) return true;
    const fsys::path seed = folder / "seed.jpeg";
    const std::string q = "'" + seed.string() + "'";
    // A phone-sized header: a 1280×960 picture with an Exif thumbnail.
    if (std::system(("ffmpeg -v error -y -f lavfi -i testsrc=s=1280x960 -frames:v 1 " + q +
                     " && exiftool -q -overwrite_original -Make=Google '-Model=Pixel 7' "
                     "'-DateTimeOriginal=2020:01:02 03:04:05' -SubSecTimeOriginal=123 -Orientation#=6 "
                     "'-ThumbnailImage<=" + seed.string() + "' " + q).c_str()) != 0)
        return false;
    std::ifstream in(seed, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string data = bytes.str();
    const size_t date = data.find("2020:01:02 03:04:05");
    if (date == std::string::npos) return false;
    for (int i = 0; i < count; ++i) {
        char stamp[20];
        std::snprintf(stamp, sizeof stamp, "2020:01:%02d %02d:%02d:%02d", 1 + i / 86400 % 28, i / 3600 % 24,
                      i / 60 % 60, i % 60);
        data.replace(date, 19, stamp);
        std::ofstream(folder / ("p" + std::to_string(i) + ".jpg"), std::ios::binary) << data;
    }
    fsys::remove(seed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zv;
    if (argc < 3) {
        std::fprintf(stderr, "usage: tolvane-facts-bench COUNT FOLDER\n");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const fsys::path folder = argv[2];
    if (!makePhotos(folder, count)) {
        std::fprintf(stderr, "could not make the photos (ffmpeg, exiftool)\n");
        return 1;
    }
    FileSystem& fs = platformFileSystem();
    std::vector<FileEntry> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        entries[size_t(i)].name = utf8ToWide("p" + std::to_string(i) + ".jpg");
        entries[size_t(i)].path = utf8ToWide((folder / ("p" + std::to_string(i) + ".jpg")).string());
        entries[size_t(i)].index = i;
    }
    FactsCache cache(platformFactsSource());
    RenameEngine engine(fs);
    engine.useFacts(&cache);
    RuleSettings rules;
    rules.nameTemplate = L"<taken:yyyy-MM-dd HH.mm.ss>";
    auto t0 = std::chrono::steady_clock::now();
    std::vector<PreviewRow> rows = engine.preview(rules, entries);
    const double cold = msSince(t0);
    int named = 0;
    for (const PreviewRow& r : rows) named += !r.newName.empty();
    rules.nameTemplate = L"<taken:yyyy-MM-dd HH.mm.ss>_";
    t0 = std::chrono::steady_clock::now();
    rows = engine.preview(rules, entries);
    const double warm = msSince(t0);
    std::printf("files %d, named %d, contents read %lld\n", count, named, (long long)cache.contentReads());
    std::printf("first preview (every file's metadata read): %.0f ms\n", cold);
    std::printf("preview after a keystroke (metadata kept): %.1f ms\n", warm);
    return named == count ? 0 : 1;
}
