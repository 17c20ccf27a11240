#include <cstdlib>

#include "engine/naming.h"

namespace zv {

namespace {

bool forbiddenInTemplate(wchar_t c) {
    switch (c) {
        case L'\\': case L'/': case L':': case L'"': case L'<': case L'>': case L'?': case L'|':
            return true;
        default:
            return false;
    }
}

std::wstring numberCode(int64_t value, const RuleSettings& rules) {
    // The magnitude of INT64_MIN does not fit in int64_t; unsigned arithmetic does.
    uint64_t magnitude = value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::wstring digits;
    do {
        digits.insert(digits.begin(), wchar_t(L'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (rules.padDigits) {
        const size_t width = static_cast<size_t>(rules.digits < 1 ? 1 : rules.digits > 12 ? 12 : rules.digits);
        if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
    }
    if (value < 0) digits.insert(digits.begin(), L'-');
    return digits;
}

}  // namespace

std::wstring letterCode(int64_t n, bool lower) {
    if (n <= 0) return L"?";
    std::wstring code;
    const wchar_t base = lower ? L'a' : L'A';
    while (n >= 1) {
        code.insert(code.begin(), wchar_t(base + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    return code;
}

wchar_t refusedInTemplate(const std::wstring& nameTemplate) {
    for (wchar_t c : nameTemplate)
        if (forbiddenInTemplate(c)) return c;
    return 0;
}

bool applyTemplate(const RuleSettings& rules, const std::wstring& workingName, int32_t index,
                   std::wstring& out) {
    if (refusedInTemplate(rules.nameTemplate) != 0) return false;

    const int64_t value = int64_t(rules.startNumber) + int64_t(rules.step) * int64_t(index);
    std::wstring code;  // made on the first '#' only
    bool haveCode = false;

    std::wstring result;
    result.reserve(rules.nameTemplate.size() + workingName.size());
    for (wchar_t c : rules.nameTemplate) {
        if (c == L'*') {
            result += workingName;
        } else if (c == L'#') {
            if (!haveCode) {
                code = rules.letterCodes ? letterCode(value, rules.lowerLetters) : numberCode(value, rules);
                haveCode = true;
            }
            result += code;
        } else {
            result.push_back(c);
        }
    }
    out = std::move(result);
    return true;
}

}  // namespace zv
