// The files' facts as the Linux reader finds them in real files, made for
// each test by tools that share no code with it: ffmpeg draws the pictures
// and videos, heif-enc encodes HEIC, exiftool writes the metadata.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/facts.h"
#include "engine/text.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using test::TempDir;

// Runs a shell command; its output goes to the test's log only on failure.
void sh(const std::string& command) {
    const std::string quiet = "(" + command + ") >/tmp/tolvane-facts-tool.log 2>&1";
    ASSERT_EQ(std::system(quiet.c_str()), 0) << command << "\n" << [] {
        std::ifstream in("/tmp/tolvane-facts-tool.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
}

std::string q(const std::string& path) { return "'" + path + "'"; }

// A 64×48 picture in the format its name says.
void picture(const TempDir& dir, const std::string& name) {
    sh("ffmpeg -v error -y -f lavfi -i color=c=blue:s=64x48 -frames:v 1 " + q(dir.at(name)));
}

void exif(const TempDir& dir, const std::string& name, const std::string& tags) {
    sh("exiftool -q -overwrite_original " + tags + " " + q(dir.at(name)));
}

FileFacts factsOf(const TempDir& dir, const std::string& name) {
    FileFacts facts;
    FactsSource& source = platformFactsSource();
    EXPECT_TRUE(source.fileTimes(utf8ToWide(dir.at(name)), facts).present) << name;
    source.readContents(utf8ToWide(dir.at(name)), facts);
    return facts;
}

CivilTime at(int y, int mo, int d, int h, int mi, int s, int ms = -1) { return {y, mo, d, h, mi, s, ms}; }

// A fixed time zone for the test's process, put back afterwards.
class FixedZone {
public:
    explicit FixedZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved = old, had = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~FixedZone() {
        if (had) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string saved;
    bool had = false;
};

const std::string CameraTags = "-Make=Google '-Model=Pixel 7' '-DateTimeOriginal=2020:01:02 03:04:05' "
                               "-SubSecTimeOriginal=123 -OffsetTimeOriginal=+02:00";

TEST(FactsFiles, PhotoFormatsGiveDateSubSecondsCameraAndSize) {
    TempDir dir;
    for (const std::string name : {"p.jpg", "p.png", "p.tif"}) {
        picture(dir, name);
        exif(dir, name, CameraTags);
        const FileFacts f = factsOf(dir, name);
        ASSERT_TRUE(f.taken) << name;
        EXPECT_EQ(*f.taken, at(2020, 1, 2, 3, 4, 5, 123)) << name;  // the camera's clock, as written
        EXPECT_EQ(f.camera, L"Google Pixel 7") << name;
        EXPECT_EQ(f.width, 64) << name;
        EXPECT_EQ(f.height, 48) << name;
    }
}

TEST(FactsFiles, HeicGivesItsExifAndThePrimaryPicturesSize) {
    TempDir dir;
    picture(dir, "src.png");
    sh("heif-enc -q 50 " + q(dir.at("src.png")) + " -o " + q(dir.at("p.heic")));
    exif(dir, "p.heic", CameraTags);
    const FileFacts f = factsOf(dir, "p.heic");
    ASSERT_TRUE(f.taken);
    EXPECT_EQ(*f.taken, at(2020, 1, 2, 3, 4, 5, 123));
    EXPECT_EQ(f.camera, L"Google Pixel 7");
    EXPECT_EQ(f.width, 64);
    EXPECT_EQ(f.height, 48);
}

TEST(FactsFiles, FallbacksWithinTheFile) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* tags;
        CivilTime expected;
    };
    const Case cases[] = {
        // CreateDate (DateTimeDigitized) when there is no DateTimeOriginal.
        {"digitized.jpg", "'-CreateDate=2019:07:08 09:10:11' -SubSecTimeDigitized=5", at(2019, 7, 8, 9, 10, 11, 500)},
        // XMP only.
        {"xmp.jpg", "'-XMP-xmp:CreateDate=2018-03-04T05:06:07+01:00'", at(2018, 3, 4, 5, 6, 7)},
        {"photoshop.jpg", "'-XMP-photoshop:DateCreated=2017-01-31'", at(2017, 1, 31, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        picture(dir, c.name);
        exif(dir, c.name, c.tags);
        const FileFacts f = factsOf(dir, c.name);
        ASSERT_TRUE(f.taken) << c.name;
        EXPECT_EQ(*f.taken, c.expected) << c.name;
    }
}

TEST(FactsFiles, OrientationSwapsWidthAndHeight) {
    TempDir dir;
    picture(dir, "turned.jpg");
    exif(dir, "turned.jpg", "-Orientation#=6");
    const FileFacts f = factsOf(dir, "turned.jpg");
    EXPECT_EQ(f.width, 48);
    EXPECT_EQ(f.height, 64);
}

TEST(FactsFiles, APhotoWithoutExifHasOnlyItsFileTimes) {
    TempDir dir;
    picture(dir, "plain.jpg");
    sh("exiftool -q -overwrite_original -all= " + q(dir.at("plain.jpg")));
    sh("touch -d '2016-02-03 04:05:06' " + q(dir.at("plain.jpg")));
    const FileFacts f = factsOf(dir, "plain.jpg");
    EXPECT_FALSE(f.taken);
    EXPECT_TRUE(f.camera.empty());
    ASSERT_TRUE(f.modified);
    EXPECT_EQ(*f.modified, at(2016, 2, 3, 4, 5, 6, 0));
    EXPECT_EQ(f.width, 64);
}

TEST(FactsFiles, ABrokenExifBlockGivesNoValueAndNoCrash) {
    TempDir dir;
    picture(dir, "broken.jpg");
    exif(dir, "broken.jpg", CameraTags);
    std::string bytes = dir.read("broken.jpg");
    const size_t tiff = bytes.find("Exif\0\0", 0, 6);
    ASSERT_NE(tiff, std::string::npos);
    // The first IFD's offset and entry count become nonsense.
    for (size_t i = tiff + 6 + 4; i < tiff + 6 + 12 && i < bytes.size(); ++i) bytes[i] = '\xff';
    dir.write("broken.jpg", bytes);
    const FileFacts f = factsOf(dir, "broken.jpg");
    EXPECT_FALSE(f.taken);
    // A file that is no picture at all, and one cut short.
    dir.write("notes.txt", "no metadata here");
    EXPECT_FALSE(factsOf(dir, "notes.txt").taken);
    dir.write("cut.jpg", dir.read("broken.jpg").substr(0, 40));
    EXPECT_FALSE(factsOf(dir, "cut.jpg").taken);
}

// A HEIC whose stated size no picture can have: the width is unknown, not
// a negative number in the name.
TEST(FactsFiles, AnImpossibleStatedSizeIsUnknown) {
    TempDir dir;
    picture(dir, "src.png");
    sh("heif-enc -q 50 " + q(dir.at("src.png")) + " -o " + q(dir.at("p.heic")));
    std::string bytes = dir.read("p.heic");
    // Every ispe (the primary picture's and its tiles'): size, type, version
    // and flags, then width and height.
    size_t patched = 0;
    for (size_t ispe = bytes.find("ispe"); ispe != std::string::npos; ispe = bytes.find("ispe", ispe + 4), ++patched)
        bytes.replace(ispe + 8, 4, "\xff\xff\xff\xf0", 4);
    ASSERT_GT(patched, 0u);
    dir.write("p.heic", bytes);
    const FileFacts f = factsOf(dir, "p.heic");
    EXPECT_EQ(f.width, 0);
    EXPECT_EQ(f.height, 48);
}

TEST(FactsFiles, VideosInUtcShowInLocalTime) {
    TempDir dir;
    FixedZone zone("CST-8");  // eight hours east of UTC, no summer time
    for (const std::string name : {"v.mp4", "v.mov"}) {
        sh("ffmpeg -v error -y -f lavfi -i color=c=red:s=64x48:d=0.1 -metadata creation_time=2021-06-15T22:20:30Z "
           "-c:v mpeg4 " + q(dir.at(name)));
        const FileFacts f = factsOf(dir, name);
        ASSERT_TRUE(f.taken) << name;
        EXPECT_EQ(*f.taken, at(2021, 6, 16, 6, 20, 30)) << name;
        EXPECT_EQ(f.width, 64) << name;
        EXPECT_EQ(f.height, 48) << name;
    }
}

TEST(FactsFiles, ModificationTimeIsLocal) {
    TempDir dir;
    dir.write("a.txt", "a");
    FixedZone zone("UTC0");
    sh("touch -d '2015-05-06T07:08:09Z' " + q(dir.at("a.txt")));
    FileFacts utc = factsOf(dir, "a.txt");
    ASSERT_TRUE(utc.modified);
    EXPECT_EQ(*utc.modified, at(2015, 5, 6, 7, 8, 9, 0));
    FixedZone west("EST5");
    FileFacts local = factsOf(dir, "a.txt");
    EXPECT_EQ(*local.modified, at(2015, 5, 6, 2, 8, 9, 0));
}

// The command-line preview over a mixed folder, as a person would use it.
TEST(FactsFiles, CommandLinePreviewNamesAMixedFolder) {
    TempDir dir;
    FixedZone zone("CST-8");
    picture(dir, "a.jpg");
    exif(dir, "a.jpg", CameraTags);
    picture(dir, "b.jpg");
    exif(dir, "b.jpg", CameraTags);  // the same second
    picture(dir, "c.png");
    sh("exiftool -q -overwrite_original -all= " + q(dir.at("c.png")));
    sh("ffmpeg -v error -y -f lavfi -i color=c=red:s=64x48:d=0.1 -metadata creation_time=2021-06-15T22:20:30Z "
       "-c:v mpeg4 " + q(dir.at("d.mp4")));
    const std::string out = dir.at("out.txt");
    sh(std::string("TZ=CST-8 ") + TOLVANE_PREVIEW + " " + q(dir.path()) +
       " --template '<taken:yyyy-MM-dd HH.mm.ss>' > " + q(out));
    const std::string printed = dir.read("out.txt");
    EXPECT_NE(printed.find("a.jpg -> 2020-01-02 03.04.05.jpg\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("b.jpg -> 2020-01-02 03.04.05.jpg\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("c.png -> (无拍摄时间)\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("d.mp4 -> 2021-06-16 06.20.30.mp4\n"), std::string::npos) << printed;
}

}  // namespace
}  // namespace zv
