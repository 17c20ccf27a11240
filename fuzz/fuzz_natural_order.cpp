// The list's natural order must be a strict weak order, or sorting the list
// is undefined: sign(a, b) = -sign(b, a), a name equals itself, and both
// "less" and "equal" carry over from (a, b) and (b, c) to (a, c).
//
// Input: three names separated by the unit 0x1f. Bytes below 0x20 stand for
// the characters that make the order interesting, so short inputs hit them.
#include <string>

#include "fuzz_input.h"
#include "list/natural_order.h"

using namespace zv;

namespace {

std::wstring widen(std::wstring s) {
    static const wchar_t alphabet[] = L"0001239..aAbB _-~(\u6d4b\u00e9\u00c9";
    for (auto& c : s)
        if (c < 0x1F) c = alphabet[size_t(c) % (sizeof alphabet / sizeof alphabet[0] - 1)];
    return s;
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring rest = fuzz::unitsFromBytes(data, size);
    const std::wstring a = widen(fuzz::takeField(rest, 0x1F));
    const std::wstring b = widen(fuzz::takeField(rest, 0x1F));
    const std::wstring c = widen(rest);

    const int ab = naturalCompareOwn(a, b), ba = naturalCompareOwn(b, a);
    const int bc = naturalCompareOwn(b, c), ac = naturalCompareOwn(a, c);
    if (ab < -1 || ab > 1) fuzz::fail("the result is -1, 0 or 1");
    if (sign(ab) != -sign(ba)) fuzz::fail("antisymmetry");
    if (naturalCompareOwn(a, a) != 0 || naturalCompareOwn(c, c) != 0) fuzz::fail("a name equals itself");
    if (ab < 0 && bc < 0 && ac >= 0) fuzz::fail("less is transitive");
    if (ab == 0 && bc == 0 && ac != 0) fuzz::fail("equal is transitive");
    if (ab == 0 && sign(ac) != sign(bc)) fuzz::fail("equal names order alike against a third");
    if (ab > 0 && bc > 0 && ac <= 0) fuzz::fail("greater is transitive");
    return 0;
}
