// File names between the disk's bytes and the program's UTF-16 units: any byte
// string comes back unchanged, and well-formed UTF-16 does too.
#include <string>

#include "engine/text.h"
#include "fuzz_input.h"

using namespace zv;

namespace {

bool wellFormed(const std::wstring& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned u = unsigned(s[i]);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= s.size() || unsigned(s[i + 1]) < 0xDC00 || unsigned(s[i + 1]) > 0xDFFF) return false;
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring wide = utf8ToWide(bytes);
    if (wideToUtf8(wide) != bytes) fuzz::fail("bytes to units and back loses nothing");
    for (wchar_t u : wide)
        if (unsigned(u) > 0xFFFF) fuzz::fail("units are 16-bit");

    // The same bytes read as UTF-16 units (little-endian pairs).
    std::wstring units;
    for (size_t i = 0; i + 1 < size; i += 2) units.push_back(wchar_t(data[i] | (data[i + 1] << 8)));
    const std::string encoded = wideToUtf8(units);
    if (wellFormed(units) && utf8ToWide(encoded) != units) fuzz::fail("well-formed UTF-16 round-trips");
    return 0;
}
