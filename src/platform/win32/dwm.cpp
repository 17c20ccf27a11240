#include <dwmapi.h>

#include "platform/win32/desktop.h"

namespace zv {

namespace {

// The attribute numbers, spelled out: older SDK headers lack the newer ones.
constexpr DWORD AttributeNcRenderingPolicy = 2;
constexpr DWORD AttributeImmersiveDarkMode = 20;
constexpr DWORD AttributeCornerPreference = 33;
constexpr DWORD NcRenderingDisabled = 1;
constexpr DWORD CornerDoNotRound = 1;

void setAttribute(HWND hwnd, DWORD attribute, DWORD value) {
    DwmSetWindowAttribute(hwnd, attribute, &value, sizeof value);
}

}  // namespace

void setDarkTitle(HWND hwnd, bool dark) {
    if (hwnd) setAttribute(hwnd, AttributeImmersiveDarkMode, dark ? 1 : 0);
}

void applyWindowAttributes(HWND hwnd, bool dark) {
    if (!hwnd) return;
    setDarkTitle(hwnd, dark);
    setAttribute(hwnd, AttributeCornerPreference, CornerDoNotRound);
    setAttribute(hwnd, AttributeNcRenderingPolicy, NcRenderingDisabled);
}

}  // namespace zv
