// The files' facts as the Windows reader (WIC, and our own box reader) finds
// them in real files. Where WIC shows no metadata (Wine 8), the cases that
// need it are skipped and say so. scripts/windows-test makes the files on the build
// machine with tools that share no code with the reader (ffmpeg draws the
// pictures and videos, exiftool writes the metadata) and names their folder
// in TOLVANE_FACTS_FIXTURES; without it the cases are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/facts.h"
#include "platform/win32/com.h"
#include "win32_fixture.h"

#include <wincodec.h>

namespace zv {
namespace {

using test::FixedZone;
using test::fixtures;

#define NEED_FIXTURES()                                                                 \
    if (fixtures().empty()) GTEST_SKIP() << "TOLVANE_FACTS_FIXTURES names no folder";

// Whether WIC itself shows any metadata block of the picture (the files
// here all have Exif, written by exiftool). Wine 8's JPEG decoder shows
// none and its TIFF decoder does not open ffmpeg's TIFF: there the WIC
// reader cannot be judged, only the box reader.
bool wicShowsMetadata(const std::wstring& path) {
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICMetadataQueryReader> reader;
    ComPtr<IEnumString> names;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
        FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetMetadataQueryReader(&reader)) ||
        FAILED(reader->GetEnumerator(&names)))
        return false;
    LPOLESTR name = nullptr;
    ULONG got = 0;
    const bool any = names->Next(1, &name, &got) == S_OK && got == 1;
    if (name) CoTaskMemFree(name);
    return any;
}

class FactsWin32 : public ::testing::Test {
protected:
    void SetUp() override { com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)); }
    void TearDown() override {
        if (com) CoUninitialize();
    }
    bool com = false;
};

#define NEED_WIC_METADATA(path)                                                                    \
    if (!wicShowsMetadata(path)) GTEST_SKIP() << "WIC here shows no metadata block of this picture " \
                                                 "(Wine 8): the WIC reader is not judged";

FileFacts factsOf(const std::wstring& path) {
    FileFacts facts;
    FactsSource& source = platformFactsSource();
    EXPECT_TRUE(source.fileTimes(path, facts).present);
    source.readContents(path, facts);
    return facts;
}

CivilTime at(int y, int mo, int d, int h, int mi, int s, int ms = -1) { return {y, mo, d, h, mi, s, ms}; }


TEST_F(FactsWin32, PhotosGiveDateSubSecondsCameraAndSize) {
    NEED_FIXTURES();
    for (const wchar_t* name : {L"p.jpg", L"p.tif"}) {
        NEED_WIC_METADATA(fixtures() + name);
        const FileFacts f = factsOf(fixtures() + name);
        ASSERT_TRUE(f.taken) << name;
        EXPECT_EQ(*f.taken, at(2020, 1, 2, 3, 4, 5, 123)) << name;  // the camera's clock, as written
        EXPECT_EQ(f.camera, L"Google Pixel 7");
        EXPECT_EQ(f.width, 64);
        EXPECT_EQ(f.height, 48);
    }
}

TEST_F(FactsWin32, DigitizedWhenNoOriginal) {
    NEED_FIXTURES();
    NEED_WIC_METADATA(fixtures() + L"digitized.jpg");
    const FileFacts f = factsOf(fixtures() + L"digitized.jpg");
    ASSERT_TRUE(f.taken);
    EXPECT_EQ(*f.taken, at(2019, 7, 8, 9, 10, 11, 500));
}

TEST_F(FactsWin32, OrientationSwapsWidthAndHeight) {
    NEED_FIXTURES();
    NEED_WIC_METADATA(fixtures() + L"turned.jpg");
    const FileFacts f = factsOf(fixtures() + L"turned.jpg");
    EXPECT_EQ(f.width, 48);
    EXPECT_EQ(f.height, 64);
}

TEST_F(FactsWin32, APhotoWithoutExifHasItsSizeAndNoDate) {
    NEED_FIXTURES();
    const FileFacts f = factsOf(fixtures() + L"plain.jpg");
    EXPECT_FALSE(f.taken);
    EXPECT_TRUE(f.camera.empty());
    EXPECT_TRUE(f.modified);
    EXPECT_EQ(f.width, 64);
}

TEST_F(FactsWin32, BrokenAndCutFilesGiveNoValue) {
    NEED_FIXTURES();
    std::ifstream in(std::filesystem::path(fixtures() + L"p.jpg"), std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    std::string bytes = read.str();
    const size_t tiff = bytes.find(std::string("Exif\0\0", 6));
    ASSERT_NE(tiff, std::string::npos);
    // The first IFD's offset and entry count become nonsense.
    for (size_t i = tiff + 6 + 4; i < tiff + 6 + 12 && i < bytes.size(); ++i) bytes[i] = '\xff';
    const std::wstring broken = fixtures() + L"broken.jpg", cut = fixtures() + L"cut.mp4";
    std::ofstream(std::filesystem::path(broken), std::ios::binary) << bytes;
    EXPECT_FALSE(factsOf(broken).taken);
    std::ifstream video(std::filesystem::path(fixtures() + L"v.mp4"), std::ios::binary);
    std::stringstream videoBytes;
    videoBytes << video.rdbuf();
    std::ofstream(std::filesystem::path(cut), std::ios::binary) << videoBytes.str().substr(0, 40);
    EXPECT_FALSE(factsOf(cut).taken);
}

TEST_F(FactsWin32, VideosInUtcShowInLocalTime) {
    NEED_FIXTURES();
    FixedZone zone("CST-8");  // eight hours east of UTC, no summer time
    for (const wchar_t* name : {L"v.mp4", L"v.mov"}) {
        const FileFacts f = factsOf(fixtures() + name);
        ASSERT_TRUE(f.taken) << name;
        EXPECT_EQ(*f.taken, at(2021, 6, 16, 6, 20, 30)) << name;
        EXPECT_EQ(f.width, 64);
        EXPECT_EQ(f.height, 48);
    }
}

}  // namespace
}  // namespace zv
