// The two palettes: every role's colour, and the dark flag.
#include <gtest/gtest.h>

#include <cstdint>

#include "ui/theme.h"

namespace zv {
namespace {

void expectColor(const Color& c, uint32_t hex, const char* role) {
    EXPECT_EQ(c.r, float((hex >> 16) & 0xFF) / 255.0f) << role;
    EXPECT_EQ(c.g, float((hex >> 8) & 0xFF) / 255.0f) << role;
    EXPECT_EQ(c.b, float(hex & 0xFF) / 255.0f) << role;
    EXPECT_EQ(c.a, 1.0f) << role;
}

TEST(Palette, RolesInBothThemes) {
    struct Role {
        const char* name;
        Color Palette::*member;
        uint32_t light, dark;
    };
    const Role roles[] = {
        {"background", &Palette::background, 0xF3F4F6, 0x20242E},
        {"surface", &Palette::surface, 0xFFFFFF, 0x282D3A},
        {"panel", &Palette::panel, 0xF9FAFB, 0x1B1F28},
        {"text", &Palette::text, 0x111827, 0xE8EBF2},
        {"textMuted", &Palette::textMuted, 0x6B7280, 0x939CB0},
        {"accent", &Palette::accent, 0x2563EB, 0x60A5FA},
        {"accentHover", &Palette::accentHover, 0x1D4ED8, 0x3B82F6},
        {"accentPressed", &Palette::accentPressed, 0x1E40AF, 0x2563EB},
        {"danger", &Palette::danger, 0xDC2626, 0xF87171},
        {"border", &Palette::border, 0xE5E7EB, 0x383E4D},
        {"hoverFill", &Palette::hoverFill, 0xF3F4F6, 0x303645},
        {"selectedFill", &Palette::selectedFill, 0xEFF6FF, 0x2E3A55},
        {"surfaceAlt", &Palette::surfaceAlt, 0xFFFFFF, 0x282D3A},
        {"tabIdle", &Palette::tabIdle, 0xECEFF3, 0x232833},
        {"errorTint", &Palette::errorTint, 0xFEF2F2, 0x3C2A30},
        {"successTint", &Palette::successTint, 0xECFDF5, 0x23352C},
    };
    const Palette light = makePalette(ThemeMode::Light), dark = makePalette(ThemeMode::Dark);
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
    for (const Role& r : roles) {
        expectColor(light.*(r.member), r.light, r.name);
        expectColor(dark.*(r.member), r.dark, r.name);
    }
}

TEST(Palette, AnyModeButOneIsLight) {
    // A mode from outside the two (a number read from elsewhere) is light.
    for (int32_t mode : {0, 2, -1, 7}) {
        const Palette p = makePalette(ThemeMode(mode));
        EXPECT_FALSE(p.dark) << mode;
        expectColor(p.background, 0xF3F4F6, "background");
    }
}

TEST(Palette, RgbKeepsAlpha) {
    const Color c = rgb(0x2563EB, 0.25f);
    EXPECT_EQ(c.a, 0.25f);
    EXPECT_EQ(c.b, 235.0f / 255.0f);
}

}  // namespace
}  // namespace zv
