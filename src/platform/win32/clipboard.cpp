#include <cstring>

#include "platform/win32/desktop.h"

namespace zv {

bool setClipboardText(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    bool placed = false;
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* p = GlobalLock(memory)) {
            std::memcpy(p, text.c_str(), bytes);
            GlobalUnlock(memory);
            // From here on the clipboard owns the memory.
            placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            if (!placed) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
    return placed;
}

bool getClipboardText(HWND owner, std::wstring& text) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return false;
    bool got = false;
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(memory))) {
            // Never read past the block, even when its text lacks the zero.
            const size_t units = GlobalSize(memory) / sizeof(wchar_t);
            size_t length = 0;
            while (length < units && p[length] != L'\0') ++length;
            text.assign(p, length);
            GlobalUnlock(memory);
            got = true;
        }
    }
    CloseClipboard();
    return got;
}

}  // namespace zv
