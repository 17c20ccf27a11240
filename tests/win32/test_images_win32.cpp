// The pictures from the program's own resources (this test program carries
// the same resource script as tolvane.exe).
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/canvas_d2d.h"
#include "platform/win32/d2d_svg.h"
#include "platform/win32/image_frame.h"
#include "platform/win32/images.h"
#include "win32_fixture.h"

namespace zv {
namespace {

struct Com {
    Com() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Com() { CoUninitialize(); }
};

std::string resourceText(int id, int type) {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
    if (!found) return {};
    const char* data = static_cast<const char*>(LockResource(LoadResource(self, found)));
    return data ? std::string(data, SizeofResource(self, found)) : std::string();
}

#pragma pack(push, 2)
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupHeader {
    WORD reserved, type, count;
};
#pragma pack(pop)

// Every size Windows shows the icon at (small icons and the taskbar at 100 to
// 250 % scaling, Explorer's views), each a PNG image.
TEST(Resources, IconGroupListsAPngImageOfEverySize) {
    const int sizes[] = {16, 20, 24, 32, 40, 48, 64, 96, 256};
    constexpr int count = int(std::size(sizes));
    const std::string group = resourceText(1, 14);
    ASSERT_EQ(group.size(), sizeof(GroupHeader) + count * sizeof(GroupEntry));
    GroupHeader header;
    std::memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.reserved, 0);
    EXPECT_EQ(header.type, 1);
    ASSERT_EQ(header.count, count);
    for (int i = 0; i < count; ++i) {
        GroupEntry e;
        std::memcpy(&e, group.data() + sizeof header + size_t(i) * sizeof e, sizeof e);
        EXPECT_EQ(e.width == 0 ? 256 : e.width, sizes[i]);
        EXPECT_EQ(e.height == 0 ? 256 : e.height, sizes[i]);
        EXPECT_EQ(e.bitCount, 32);
        EXPECT_EQ(e.id, i + 1);
        const std::string image = resourceText(e.id, 3);
        EXPECT_EQ(image.size(), e.bytes) << "the group's size of image " << e.id;
        EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        // The PNG's own header says the same size.
        ASSERT_GE(image.size(), 24u);
        const auto be32 = [&](size_t at) {
            return (uint32_t(uint8_t(image[at])) << 24) | (uint32_t(uint8_t(image[at + 1])) << 16) |
                   (uint32_t(uint8_t(image[at + 2])) << 8) | uint32_t(uint8_t(image[at + 3]));
        };
        EXPECT_EQ(be32(16), uint32_t(sizes[i]));
        EXPECT_EQ(be32(20), uint32_t(sizes[i]));
    }
    EXPECT_TRUE(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)));
}

// What Explorer, Task Manager and "Apps & features" show of the program:
// its name, publisher, description and version, the project's version.
TEST(Resources, VersionBlockNamesTheProgramAndTheProjectsVersion) {
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(self, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, block.data()));
    const auto text = [&](const wchar_t* name) {
        void* value = nullptr;
        UINT length = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
        if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || !value) return std::wstring();
        return std::wstring(static_cast<const wchar_t*>(value));
    };
    const std::string version = TOLVANE_PROJECT_VERSION;
    EXPECT_EQ(text(L"ProductName"), L"Tolvane");
    EXPECT_EQ(text(L"CompanyName"), L"Tolvane");
    EXPECT_EQ(text(L"ProductVersion"), std::wstring(version.begin(), version.end()));
    EXPECT_EQ(text(L"FileVersion"), std::wstring(version.begin(), version.end()));
    EXPECT_EQ(text(L"FileDescription"), L"Tolvane 批量文件改名");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::string numbers = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwProductVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwProductVersionLS));
    EXPECT_EQ(numbers, version);
}

TEST(Resources, TwoSvgPicturesTheSecondNested) {
    const std::string one = resourceText(100, 10), two = resourceText(101, 10);
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    EXPECT_NE(one.find("<svg"), std::string::npos);
    EXPECT_NE(two.find("<svg"), two.rfind("<svg"));  // a nested picture
    EXPECT_NE(one.back(), '\0');                       // not NUL-terminated
}

TEST(Images, IconAt48FromTheGroup) {
    Com com;
    D2DCanvas canvas;
    ASSERT_TRUE(SUCCEEDED(canvas.createFactories()));
    std::unique_ptr<Bitmap> icon = loadIconBitmap(canvas, GetModuleHandleW(nullptr), 48);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 48);
    EXPECT_EQ(icon->height(), 48);
    EXPECT_FALSE(loadIconBitmap(canvas, nullptr, 48));
    EXPECT_FALSE(loadIconBitmap(canvas, GetModuleHandleW(nullptr), 0));

    // Drawn, it covers its box with something that is not the background.
    ImageFrame frame(canvas, 48, 48);
    ASSERT_TRUE(frame.ok());
    canvas.useTarget(frame.target());
    canvas.clear({0, 1, 0, 1});
    canvas.beginDraw();
    canvas.drawBitmap(*icon, {0, 0, 48, 48});
    ASSERT_TRUE(SUCCEEDED(canvas.endDraw()));
    const Rgba middle = frame.pixel(24, 24);
    EXPECT_FALSE(middle.r == 0 && middle.g == 255 && middle.b == 0);
}

TEST(Images, PngThatIsNotOneGivesNull) {
    Com com;
    D2DCanvas canvas;
    ASSERT_TRUE(SUCCEEDED(canvas.createFactories()));
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(pngToBitmap(canvas, junk, sizeof junk, 48));
    EXPECT_FALSE(pngToBitmap(canvas, nullptr, 0, 48));
}

TEST(Images, SvgSizeFromAttributesOrViewBox) {
    const struct {
        const char* text;
        bool found;
        float w, h;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<svg xmlns=\"x\" viewBox=\"0 0 41 41\"><rect/></svg>", true, 41, 41},
        {"<svg width=\"120\" height=\"60px\" viewBox=\"0 0 12 6\"></svg>", true, 120, 60},
        {"<svg width=\"100%\" height=\"100%\" viewBox=\"0,0,30,10\"></svg>", true, 30, 10},
        {"<svg width=\"5mm\" viewBox=\"0 0 30\"></svg>", false, 0, 0},
        {"<svgx viewBox=\"0 0 3 3\"></svgx>", false, 0, 0},
        {"<svg viewBox=\"0 0 -3 3\"/>", false, 0, 0},
        {"no picture here", false, 0, 0},
    };
    for (const auto& c : cases) {
        float w = -1, h = -1;
        EXPECT_EQ(svgIntrinsicSize(c.text, w, h), c.found) << c.text;
        EXPECT_FLOAT_EQ(w, c.w) << c.text;
        EXPECT_FLOAT_EQ(h, c.h) << c.text;
    }
}

// Direct2D draws SVG on Windows 10 1703 and later; elsewhere (Wine) the
// picture stays null and the About page shows its placeholder.
TEST(Images, SvgPicturesAre256SquareWhereDirect2DDrawsSvg) {
    Com com;
    D2DCanvas canvas;
    ASSERT_TRUE(SUCCEEDED(canvas.createFactories()));
    for (int id : {100, 101}) {
        std::unique_ptr<Bitmap> picture = loadSvgBitmap(canvas, GetModuleHandleW(nullptr), id, 256);
        if (!picture) {
            if (test::underWine()) continue;
            ADD_FAILURE() << "picture " << id << " not made";
            continue;
        }
        EXPECT_EQ(picture->width(), 256);
        EXPECT_EQ(picture->height(), 256);
        // White card corner, dark modules somewhere.
        ImageFrame frame(canvas, 256, 256);
        ASSERT_TRUE(frame.ok());
        canvas.useTarget(frame.target());
        canvas.clear({1, 0, 0, 1});
        canvas.beginDraw();
        canvas.drawBitmap(*picture, {0, 0, 256, 256});
        ASSERT_TRUE(SUCCEEDED(canvas.endDraw()));
        const Rgba corner = frame.pixel(2, 2);
        EXPECT_EQ(corner.g, 255);
        int dark = 0;
        for (int y = 0; y < 256; y += 4)
            for (int x = 0; x < 256; x += 4) dark += frame.pixel(x, y).r < 64;
        EXPECT_GT(dark, 100);
    }
    EXPECT_FALSE(svgToBitmap(canvas, reinterpret_cast<const uint8_t*>("<svg/>"), 6, 256));
    EXPECT_FALSE(loadSvgBitmap(canvas, GetModuleHandleW(nullptr), 999, 256));
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The slot a virtual member occupies, as this compiler laid out the table
// (a pointer to a virtual member holds 1 + its byte offset in the table).
template <class F>
long slotOf(F member) {
    static_assert(sizeof(F) == 2 * sizeof(void*));
    uintptr_t words[2];
    std::memcpy(words, &member, sizeof words);
    return long((words[0] - 1) / sizeof(void*));
}

// Windows' own layout of the interfaces, counted from QueryInterface:
// IUnknown 3, ID2D1Resource 1, ID2D1RenderTarget 53, ID2D1DeviceContext
// 35, then ID2D1DeviceContext1 to 4 with 3 + 11 + 2 + 7 slots.
TEST(SvgDeviceContext, CallsLandInTheSystemsSlots) {
    EXPECT_EQ(slotOf(&ID2D1RenderTarget::SetDpi), 51);
    EXPECT_EQ(slotOf(&ID2D1RenderTarget::GetMaximumBitmapSize), 55);
    EXPECT_EQ(slotOf(&ID2D1DeviceContext::GetEffectRequiredInputRectangles), 90);
    EXPECT_EQ(slotOf(&SvgDeviceContext::CreateSvgDocument), 115);
    EXPECT_EQ(slotOf(&SvgDeviceContext::DrawSvgDocument), 116);
}

}  // namespace
}  // namespace zv
