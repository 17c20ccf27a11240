// Turning the fuzzer's bytes into the program's inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zv::fuzz {

// UTF-16 units from bytes: a byte is the unit of the same value, except 0xFF,
// which takes the next two bytes as one unit (high byte first). So ASCII
// seeds and dictionaries read as they stand, and every unit (lone surrogates
// and CJK included) is still reachable.
inline std::wstring unitsFromBytes(const uint8_t* data, size_t size) {
    std::wstring out;
    out.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != 0xFF) {
            out.push_back(wchar_t(data[i]));
        } else if (i + 2 < size) {
            out.push_back(wchar_t((unsigned(data[i + 1]) << 8) | data[i + 2]));
            i += 2;
        } else {
            break;
        }
    }
    return out;
}

// Splits `text` at the first `separator` unit: the part before it is taken
// off and returned, the rest stays (empty when there is no separator).
inline std::wstring takeField(std::wstring& text, wchar_t separator) {
    const size_t at = text.find(separator);
    std::wstring field = text.substr(0, at);
    text = at == std::wstring::npos ? std::wstring() : text.substr(at + 1);
    return field;
}

// A broken property: the fuzzer records the input as a crash.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

}  // namespace zv::fuzz
