#include "ui/theme.h"

namespace zv {

Color rgb(uint32_t hex, float alpha) {
    return {float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f, float(hex & 0xFF) / 255.0f, alpha};
}

Palette makePalette(ThemeMode mode) {
    static constexpr uint32_t light[16] = {0xF3F4F6, 0xFFFFFF, 0xF9FAFB, 0x111827, 0x6B7280, 0x2563EB,
                                           0x1D4ED8, 0x1E40AF, 0xDC2626, 0xE5E7EB, 0xF3F4F6, 0xEFF6FF,
                                           0xFFFFFF, 0xECEFF3, 0xFEF2F2, 0xECFDF5};
    static constexpr uint32_t dark[16] = {0x20242E, 0x282D3A, 0x1B1F28, 0xE8EBF2, 0x939CB0, 0x60A5FA,
                                          0x3B82F6, 0x2563EB, 0xF87171, 0x383E4D, 0x303645, 0x2E3A55,
                                          0x282D3A, 0x232833, 0x3C2A30, 0x23352C};
    const bool isDark = mode == ThemeMode::Dark;
    const uint32_t* c = isDark ? dark : light;
    Palette p;
    Color* slots[16] = {&p.background, &p.surface,     &p.panel,        &p.text,       &p.textMuted, &p.accent,
                        &p.accentHover, &p.accentPressed, &p.danger,     &p.border,     &p.hoverFill, &p.selectedFill,
                        &p.surfaceAlt,  &p.tabIdle,     &p.errorTint,    &p.successTint};
    for (int i = 0; i < 16; ++i) *slots[i] = rgb(c[i]);
    p.dark = isDark;
    return p;
}

}  // namespace zv
