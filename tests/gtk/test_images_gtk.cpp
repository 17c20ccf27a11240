// The embedded pictures: icon PNGs and code pictures rasterized from SVG.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gtk/image_frame.h"
#include "platform/gtk/images.h"
#include "platform/gtk/resources.h"

namespace zv {
namespace {

std::unique_ptr<Bitmap> fromSvg(Canvas& c, const std::string& svg, int size) {
    return svgToBitmap(c, reinterpret_cast<const uint8_t*>(svg.data()), svg.size(), size);
}

// Draws a bitmap 1:1 onto white and returns the frame's pixel.
struct Drawn {
    ImageFrame frame;
    Drawn(Bitmap& b) : frame(b.width(), b.height()) {
        frame.clear({1, 1, 1, 1});
        frame.canvas().drawBitmap(b, {0, 0, float(b.width()), float(b.height())});
    }
};

// Where the frames are written for a person to look at (unset: nowhere).
const char* frameDir() { return std::getenv("TOLVANE_FRAME_DIR"); }

TEST(EmbeddedPictures, AllResourcesArePresent) {
    for (int id : {IconImage16, IconImage32, IconImage48, IconImage256, CodePicture1, CodePicture2}) {
        ResourceBytes r = findResource(id);
        EXPECT_NE(r.data, nullptr) << id;
        EXPECT_GT(r.size, 100u) << id;
    }
    EXPECT_EQ(findResource(5).data, nullptr);
    ResourceBytes svg = findResource(CodePicture2);
    const std::string text(reinterpret_cast<const char*>(svg.data), svg.size);
    EXPECT_NE(text.find("<svg x=\"16\" y=\"16.585\" width=\"9\" height=\"7.83\" viewBox=\"0 0 1177 1024\">"),
              std::string::npos);
    EXPECT_NE(text.find("shape-rendering=\"crispEdges\""), std::string::npos);
}

TEST(EmbeddedPictures, IconLoadsAtTheAskedSize) {
    ImageFrame f(1, 1);
    for (int size : {48, 16, 22, 300}) {
        auto icon = loadIconBitmap(f.canvas(), size);
        ASSERT_NE(icon, nullptr) << size;
        EXPECT_EQ(icon->width(), size);
        EXPECT_EQ(icon->height(), size);
    }
    EXPECT_EQ(loadIconBitmap(f.canvas(), 0), nullptr);
    auto icon = loadIconBitmap(f.canvas(), 48);
    Drawn d(*icon);
    // Transparent corner, blue tile, white sheet.
    EXPECT_EQ(d.frame.pixel(0, 0).g, 255);
    Rgba tile = d.frame.pixel(6, 24);
    EXPECT_GT(tile.b, 200);
    EXPECT_LT(tile.r, 100);
    Rgba sheet = d.frame.pixel(14, 20);
    EXPECT_GT(sheet.r, 240);
    EXPECT_GT(sheet.g, 240);
}

TEST(EmbeddedPictures, CodePicturesAre256SquareQrCodes) {
    ImageFrame f(1, 1);
    for (int id : {CodePicture1, CodePicture2}) {
        auto pic = loadSvgBitmap(f.canvas(), id, 256);
        ASSERT_NE(pic, nullptr) << id;
        EXPECT_EQ(pic->width(), 256);
        EXPECT_EQ(pic->height(), 256);
        Drawn d(*pic);
        // Quiet zone white; a finder pattern's dark ring at module (4, 4) and
        // its white ring at module (5, 5); 41 modules across.
        const float m = 256.0f / 41;
        auto at = [&](float mx, float my) { return d.frame.pixel(int((mx + 0.5f) * m), int((my + 0.5f) * m)); };
        EXPECT_EQ(at(1, 1).r, 255) << id;
        EXPECT_LT(at(4, 4).r, 40) << id;
        EXPECT_EQ(at(5, 5).r, 255) << id;
        EXPECT_LT(at(7, 7).r, 40) << id;
        EXPECT_LT(at(34, 4).r, 40) << id;
        EXPECT_LT(at(4, 34).r, 40) << id;
        // The emblem in the middle is coloured, not black and white.
        Rgba mid = at(20, 20);
        EXPECT_TRUE(std::abs(mid.r - mid.g) > 40 || std::abs(mid.g - mid.b) > 40) << id;
        for (int y = 0; y < 256; y += 15)
            for (int x = 0; x < 256; x += 15) ASSERT_EQ(d.frame.pixel(x, y).a, 255);
        if (frameDir()) d.frame.writePng(std::string(frameDir()) + "/code" + std::to_string(id) + ".png");
    }
}

TEST(SvgToBitmap, NestedPictureIsPlacedByThePrePass) {
    // A red square in a nested picture whose own units are 100 times larger.
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 20\">"
        "<rect width=\"40\" height=\"20\" fill=\"#fff\"/>"
        "<svg x=\"20\" y=\"0\" width=\"20\" height=\"20\" viewBox=\"0 0 2000 2000\">"
        "<rect width=\"2000\" height=\"2000\" fill=\"#f00\"/></svg></svg>";
    ImageFrame f(1, 1);
    auto bmp = fromSvg(f.canvas(), svg, 100);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->width(), 100);
    EXPECT_EQ(bmp->height(), 50);
    Drawn d(*bmp);
    EXPECT_EQ(d.frame.pixel(25, 25).g, 255);  // left half white
    EXPECT_EQ(d.frame.pixel(75, 25).r, 255);  // right half red
    EXPECT_EQ(d.frame.pixel(75, 25).g, 0);
}

TEST(SvgToBitmap, SizingAndFailures) {
    ImageFrame f(1, 1);
    Canvas& c = f.canvas();
    const std::string px = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"10\"><rect width=\"30\" "
                           "height=\"10\"/></svg>";
    auto wide = fromSvg(c, px, 100);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->width(), 100);
    EXPECT_EQ(wide->height(), 33);  // 10 × 100/30 rounded
    EXPECT_EQ(fromSvg(c, px, 0), nullptr);
    EXPECT_EQ(fromSvg(c, "", 100), nullptr);
    EXPECT_EQ(fromSvg(c, "this is not svg", 100), nullptr);
    EXPECT_EQ(fromSvg(c, "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>", 100), nullptr);  // no size
    EXPECT_EQ(fromSvg(c, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 0 5\"/>", 100), nullptr);
    EXPECT_EQ(svgToBitmap(c, nullptr, 10, 100), nullptr);
    // Too small to give a pixel on its short side.
    EXPECT_EQ(fromSvg(c, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1\"/>", 100), nullptr);
}

TEST(PngToBitmap, BrokenDataGivesNull) {
    ImageFrame f(1, 1);
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_EQ(pngToBitmap(f.canvas(), junk, sizeof junk, 48), nullptr);
    ResourceBytes icon = findResource(IconImage48);
    EXPECT_EQ(pngToBitmap(f.canvas(), icon.data, icon.size / 2, 48), nullptr);  // cut short
}

}  // namespace
}  // namespace zv
