// The SVG pre-pass and the pixel conversion behind the embedded pictures.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "ui/images/pixels.h"
#include "ui/images/svg_prepass.h"

namespace zv {
namespace {

std::string flatten(const std::string& s) { return flattenNestedSvg(s.data(), s.size()); }

TEST(FlattenNestedSvg, PicturesWithoutNestingComeOutByteForByte) {
    const std::string svg =
        "<?xml version=\"1.0\"?>\n<!-- a < b -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 41 41\">"
        "<rect width=\"41\" height=\"41\" fill=\"#fff\"/><path d=\"M4 4.5h7\" stroke=\"#000\"/>"
        "<g><circle r=\"2\"/></g></svg>\n";
    EXPECT_EQ(flatten(svg), svg);
    EXPECT_EQ(flatten(""), "");
    EXPECT_EQ(flattenNestedSvg(nullptr, 5), "");
}

TEST(FlattenNestedSvg, NestedPictureBecomesATransformedGroup) {
    const std::string svg =
        "<svg viewBox=\"0 0 41 41\"><rect/>"
        "<svg x=\"16\" y=\"16.585\" width=\"9\" height=\"7.83\" viewBox=\"0 0 1177 1024\"><path d=\"M0 0\"/></svg>"
        "</svg>";
    EXPECT_EQ(flatten(svg),
              "<svg viewBox=\"0 0 41 41\"><rect/>"
              "<g transform=\"translate(16 16.585) scale(0.00764656 0.00764648) translate(-0 -0)\">"
              "<path d=\"M0 0\"/></g></svg>");
}

TEST(FlattenNestedSvg, Cases) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        // no viewBox, or a zero size: a plain group
        {"<svg><svg x=\"1\" width=\"5\" height=\"5\"><a/></svg></svg>", "<svg><g><a/></g></svg>"},
        {"<svg><svg width=\"0\" height=\"5\" viewBox=\"0 0 5 5\"><a/></svg></svg>", "<svg><g><a/></g></svg>"},
        // two levels: two groups, the outermost end tag stays
        {"<svg><svg width=\"2\" height=\"2\" viewBox=\"0 0 1 1\"><svg width=\"4\" height=\"4\" viewBox=\"2 3 8 8\">"
         "<a/></svg></svg></svg>",
         "<svg><g transform=\"translate(0 0) scale(2 2) translate(-0 -0)\">"
         "<g transform=\"translate(0 0) scale(0.5 0.5) translate(-2 -3)\"><a/></g></g></svg>"},
        // a tag without its '>' copies the rest unchanged
        {"<svg><svg x=\"1\" <a", "<svg><svg x=\"1\" <a"},
        // other tags and closing tags untouched; a name ends at '.' or '/'
        {"<svg><svgx/></svgx></svg>", "<svg><svgx/></svgx></svg>"},
        {"<svg><svg.x/></svg>", "<svg><g/></svg>"},
        {"< svg>", "< svg>"},
        {"a<", "a<"},
        // a self-closed nested picture stays self-closed and the document stays balanced
        {"<svg><svg width=\"2\" height=\"2\" viewBox=\"0 0 1 1\"/><a/></svg>",
         "<svg><g transform=\"translate(0 0) scale(2 2) translate(-0 -0)\"/><a/></svg>"},
        // attributes on their own lines are still read
        {"<svg><svg\n x=\"3\"\n width=\"2\"\n height=\"2\"\n viewBox=\"0 0 1 1\"></svg></svg>",
         "<svg><g transform=\"translate(3 0) scale(2 2) translate(-0 -0)\"></g></svg>"},
        // a stray end tag at depth 0 stays an svg end tag
        {"</svg></svg>", "</svg></svg>"},
    };
    for (const Case& k : cases) EXPECT_EQ(flatten(k.in), k.out) << k.in;
}

TEST(FlattenNestedSvg, NumbersDoNotFollowTheProcessLocale) {
    // A desktop toolkit sets the locale from the environment; a comma decimal
    // point must not change how the picture is read or written.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            switched = true;
            break;
        }
    }
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string out = flatten(
        "<svg><svg x=\"16\" y=\"16.585\" width=\"9\" height=\"7.83\" viewBox=\"0 0 1177 1024\"></svg></svg>");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(out,
              "<svg><g transform=\"translate(16 16.585) scale(0.00764656 0.00764648) translate(-0 -0)\"></g></svg>");
}

TEST(ReadAttr, Cases) {
    struct Case {
        const char* tag;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"<svg x=\"1\" y=\"2\">", "y", "2"},
        {"<svg data-y=\"3\">", "y", ""},
        {"<svg y='4'>", "y", "4"},
        {"<svg data-y=\"3\" y=\"5\">", "y", "5"},
        {"<svg x=\"1\"y=\"6\">", "y", "6"},     // after a quote
        {"<svg y=7>", "y", ""},                 // unquoted
        {"<svg y=\"8>", "y", ""},               // no closing quote
        {"<svg y = \"9\">", "y", ""},           // no spaces around '='
        {"y=\"10\"", "y", "10"},                // at the very start
        {"<svg viewBox=\"0,0 1177 1024\">", "viewBox", "0,0 1177 1024"},
        {"<svg x=\"\">", "x", ""},
    };
    for (const Case& k : cases) EXPECT_EQ(readAttr(k.tag, k.name), k.value) << k.tag;
}

TEST(ParseNumberList, Cases) {
    struct Case {
        const char* text;
        std::vector<float> numbers;
    };
    const Case cases[] = {
        {"0,0 1177 1024", {0, 0, 1177, 1024}},
        {"", {}},
        {"  ,\t", {}},
        {"-1.5e1 +2 .5", {-15, 2, 0.5f}},
        {"1x2", {1, 2}},
        {"abc", {}},
        {"3-4", {3, -4}},
    };
    for (const Case& k : cases) EXPECT_EQ(parseNumberList(k.text), k.numbers) << k.text;
}

TEST(Pixels, StraightRgbaToPremultipliedBgra) {
    const uint8_t in[] = {
        10, 20, 30, 0,     // transparent: all zero
        255, 0, 0, 128,    // half red
        1, 2, 3, 255,      // opaque: swapped only
        255, 255, 255, 1,  // rounding
    };
    uint8_t out[16];
    straightRgbaToPremultipliedBgra(in, out, 4);
    const uint8_t expected[] = {0, 0, 0, 0, 0, 0, 128, 128, 3, 2, 1, 255, 1, 1, 1, 1};
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), std::vector<uint8_t>(expected, expected + 16));
}

}  // namespace
}  // namespace zv
