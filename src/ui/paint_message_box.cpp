#include "ui/paint_message_box.h"

#include <algorithm>

#include "ui/paint_widgets.h"
#include "ui/texts.h"

namespace zv {

namespace {

constexpr float CaptionSize = 12.5f;
constexpr float TextSize = 13;
constexpr float CaptionBand = 36;
constexpr float Pad = 24;
constexpr float IconSize = 32;
constexpr float IconGap = 16;
constexpr float ButtonW = 88, ButtonH = 30, ButtonGap = 8;
constexpr float MinWidth = 320;

float measure(Canvas& c, const std::wstring& text, float size, float* height = nullptr) {
    float w = 0, h = 0;
    c.measureText(text, size, w, h);
    if (height) *height = h;
    return w;
}

std::vector<std::wstring> splitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::vector<std::wstring> okButtons() { return {uitext::MessageBoxOk}; }
std::vector<std::wstring> yesNoButtons() { return {uitext::MessageBoxYes, uitext::MessageBoxNo}; }

int MessageBoxLayout::buttonAt(float x, float y) const {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].contains(x, y)) return int(i);
    return -1;
}

Color messageIconColor(const Palette& p, MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning: return rgb(0xF59E0B);
        case MessageIcon::Error: return p.danger;
        default: return p.accent;
    }
}

MessageBoxLayout layoutMessageBox(Canvas& c, const std::wstring& text, const std::wstring& caption, int maxWidth,
                                  const std::vector<std::wstring>& buttons) {
    MessageBoxLayout b;
    b.lines = splitLines(text);
    float lineH = 0;
    measure(c, L"", TextSize, &lineH);
    float textW = 0;
    for (const auto& line : b.lines) textW = std::max(textW, measure(c, line, TextSize));
    // Room after the caption for a window manager's buttons, should it draw any.
    const float captionW = measure(c, caption, CaptionSize) + 2 * 16 + 96;
    const float n = float(std::max<size_t>(buttons.size(), 1));
    const float buttonsW = n * ButtonW + (n - 1) * ButtonGap;
    float width = std::max({MinWidth, Pad + IconSize + IconGap + textW + Pad, captionW, buttonsW + 2 * Pad});
    width = std::min(width, float(std::max(maxWidth, int(MinWidth))));
    const float bodyH = std::max(IconSize, lineH * float(b.lines.size()));
    const float top = CaptionBand + Pad;
    const float height = top + bodyH + Pad + ButtonH + 16;

    b.width = int(width + 0.999f);
    b.height = int(height + 0.999f);
    b.caption = {0, 0, float(b.width), CaptionBand};
    b.icon = {Pad, top + (lineH * float(b.lines.size()) > IconSize ? 0 : (bodyH - IconSize) / 2), IconSize, IconSize};
    const float textX = Pad + IconSize + IconGap;
    const float textTop = top + (bodyH - lineH * float(b.lines.size())) / 2;
    for (size_t i = 0; i < b.lines.size(); ++i)
        b.lineRects.push_back({textX, textTop + lineH * float(i), float(b.width) - textX - Pad, lineH});
    b.labels = buttons;
    float x = float(b.width) - Pad - buttonsW;
    for (size_t i = 0; i < buttons.size(); ++i, x += ButtonW + ButtonGap)
        b.buttons.push_back({x, float(b.height) - 16 - ButtonH, ButtonW, ButtonH});
    return b;
}

void paintMessageBox(Canvas& c, const Palette& p, const MessageBoxLayout& b, const std::wstring& caption,
                     MessageIcon icon, int focused, int hovered, int pressed) {
    const float w = float(b.width), h = float(b.height);
    c.fillRoundRect({0, 0, w, h}, p.surface, 0);
    c.fillRoundRect(toBox(b.caption), p.panel, 0);
    c.fillRoundRect({0, b.caption.h - 1, w, b.caption.h}, p.border, 0);
    c.drawText(caption, {16, 0, w - 16, b.caption.h}, p.text, CaptionSize, true, AlignLeading, ParaCenter);

    const float cx = b.icon.x + b.icon.w / 2, cy = b.icon.y + b.icon.h / 2;
    c.fillEllipse(cx, cy, b.icon.w / 2, b.icon.h / 2, messageIconColor(p, icon));
    const wchar_t* glyph = icon == MessageIcon::Information ? L"i" : icon == MessageIcon::Warning ? L"!" : L"×";
    c.drawText(glyph, toBox(b.icon), White, 18, true, AlignCenter, ParaCenter);

    for (size_t i = 0; i < b.lines.size(); ++i)
        c.drawText(b.lines[i], toBox(b.lineRects[i]), p.text, TextSize, false, AlignLeading, ParaCenter);

    for (size_t i = 0; i < b.buttons.size(); ++i) {
        const int k = int(i);
        drawButton(c, p, b.buttons[i], b.labels[i], k == focused, k == hovered, k == pressed, true);
    }
    // A frame, so the box stands out on a window of the same colour.
    c.drawRect({0.5f, 0.5f, w - 0.5f, h - 0.5f}, p.border, 1);
}

}  // namespace zv
