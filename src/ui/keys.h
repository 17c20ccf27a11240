// The keys the window reacts to. Values are those of the Windows virtual-key
// codes, so the Win32 layer passes wParam through and the GTK layer maps its
// key values onto them.
#pragma once

#include <cstdint>

namespace zv {

enum class Key : int32_t {
    Other = 0,
    Back = 0x08,
    Tab = 0x09,
    Enter = 0x0D,
    Escape = 0x1B,
    Space = 0x20,
    PageUp = 0x21,
    PageDown = 0x22,
    End = 0x23,
    Home = 0x24,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
    Delete = 0x2E,
    Digit0 = 0x30, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A = 0x41, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F5 = 0x74,
};

// 'A'..'Z' or 'a'..'z' → the letter key; anything else → Key::Other.
inline Key letterKey(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (c >= 'A' && c <= 'Z') return static_cast<Key>(int32_t(c));
    return Key::Other;
}

}  // namespace zv
