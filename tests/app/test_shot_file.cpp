// The screenshot's own mark: what a later --shot recognises as a file it may
// replace, and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "ui/shot_file.h"

namespace zv {
namespace {

// The start of a 2 × 1 PNG: signature and image header (CRC as written by an
// encoder), then the rest of a file.
const std::string Png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                        std::string("\0\0\0\x02\0\0\0\x01\x08\x06\0\0\0", 13) + std::string("\xf4\x22\x7f\x8a", 4) +
                        std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);

TEST(ShotFile, OnlyAMarkedPngIsOurs) {
    const std::string marked = shotfile::mark(Png);
    ASSERT_EQ(marked.size(), Png.size() + 39);
    EXPECT_EQ(marked.substr(0, 33), Png.substr(0, 33));
    EXPECT_EQ(marked.substr(33 + 39), Png.substr(33));
    std::string otherText = marked;
    otherText[33 + 8 + 9 + 8] = 'X';  // "Tolvane Xcreenshot", CRC left as it was
    struct Case { std::string head; bool ours; };
    const Case cases[] = {
        {marked, true},
        {marked.substr(0, shotfile::HeadBytes), true},
        {marked.substr(0, shotfile::HeadBytes - 1), false},
        {Png, false},
        {otherText, false},
        {"chapter one", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(shotfile::isOurs(c.head), c.ours) << c.head.size() << " bytes";
    // Nothing is marked that is not a PNG.
    EXPECT_EQ(shotfile::mark("chapter one"), "");
    EXPECT_EQ(shotfile::mark(Png.substr(0, 20)), "");
}

}  // namespace
}  // namespace zv
