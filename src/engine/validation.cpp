#include "engine/validation.h"

#include "engine/fs.h"
#include "engine/text.h"

namespace zv {

namespace {

constexpr const wchar_t* reservedNames[] = {
    L"con",  L"prn",  L"aux",  L"nul",  L"com1", L"com2", L"com3", L"com4",
    L"com5", L"com6", L"com7", L"com8", L"com9", L"lpt1", L"lpt2", L"lpt3",
    L"lpt4", L"lpt5", L"lpt6", L"lpt7", L"lpt8", L"lpt9",
};

bool forbiddenInName(wchar_t c) {
    switch (c) {
        case L'\\': case L'/': case L':': case L'*': case L'?': case L'"': case L'<': case L'>': case L'|':
            return true;
        default:
            return c < 32;
    }
}

bool isReservedDeviceName(const std::wstring& name) {
    const size_t dot = name.find(L'.');
    const std::wstring base = asciiLowerCopy(std::wstring_view(name).substr(0, dot));
    for (const wchar_t* reserved : reservedNames)
        if (base == reserved) return true;
    return false;
}

}  // namespace

bool isValidFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (wchar_t c : name)
        if (forbiddenInName(c)) return false;
    return !isReservedDeviceName(name);
}

}  // namespace zv
