// The two themes: sixteen role colours and a dark flag.
#pragma once

#include <cstdint>

#include "ui/canvas.h"

namespace zv {

struct Palette {
    Color background;
    Color surface;
    Color panel;
    Color text;
    Color textMuted;
    Color accent;
    Color accentHover;
    Color accentPressed;
    Color danger;
    Color border;
    Color hoverFill;
    Color selectedFill;
    Color surfaceAlt;
    Color tabIdle;
    Color errorTint;
    Color successTint;
    bool dark = false;
};

enum class ThemeMode : int32_t { Light = 0, Dark = 1 };

Palette makePalette(ThemeMode mode);

// An 8-bit RGB colour (0xRRGGBB) with the given alpha.
Color rgb(uint32_t hex, float alpha = 1.0f);

}  // namespace zv
