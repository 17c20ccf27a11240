// The number fields' reader against a plain reference: leading blanks, one
// sign, decimal digits; the old value when there is no digit or no fit.
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "ui/main_window.h"

using namespace zv;

namespace {

int32_t reference(const std::wstring& text, int32_t old) {
    size_t i = 0;
    while (i < text.size() && std::wstring_view(L" \t\n\r\v\f").find(text[i]) != std::wstring_view::npos) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    const size_t first = i;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') ++i;
    if (i == first) return old;
    std::wstring digits = text.substr(first, i - first);
    digits.erase(0, std::min(digits.find_first_not_of(L'0'), digits.size()));
    if (digits.size() > 10) return old;
    long long v = 0;
    for (wchar_t c : digits) v = v * 10 + (c - L'0');
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return old;
    return int32_t(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t old = 7;
    if (size >= 4) {
        std::memcpy(&old, data, 4);
        data += 4;
        size -= 4;
    }
    const std::wstring text = fuzz::unitsFromBytes(data, size);
    if (parseIntOr(text, old) != reference(text, old)) fuzz::fail("parseIntOr differs from the reference");
    return 0;
}
