#include "engine/validation.h"

#include "engine/fs.h"
#include "engine/text.h"

#include <algorithm>
#include <cstdint>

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

namespace {

NameCheck checkCharacters(const std::wstring& name) {
    if (name.empty()) return {NameProblem::Empty, 0};
    if (name == L"." || name == L"..") return {NameProblem::DotName, 0};
    for (wchar_t c : name) {
        if (c < 32) return {NameProblem::ControlCharacter, uint32_t(c)};
        if (forbiddenInName(c)) return {NameProblem::RefusedCharacter, uint32_t(c)};
    }
    if (isReservedDeviceName(name)) return {NameProblem::ReservedName, 0};
    return {};
}

}  // namespace

bool isValidFileName(const std::wstring& name) { return checkCharacters(name).ok(); }

NameCheck checkFileName(const std::wstring& name, const PathStyle& style) {
    NameCheck check = checkCharacters(name);
    if (!check.ok()) return check;
    // Most names are short enough whatever they hold: a UTF-8 byte is at
    // most 4 per unit.
    if (name.size() * (style.namesCountBytes ? 4 : 1) <= style.longestName) return check;
    const size_t length = style.namesCountBytes ? wideToUtf8(name).size() : name.size();
    if (length > style.longestName) return {NameProblem::NameTooLong, uint32_t(std::min<size_t>(length, UINT32_MAX))};
    return check;
}

NameCheck checkFilePath(const std::wstring& folder, const std::wstring& name, const PathStyle& style) {
    NameCheck check = checkFileName(name, style);
    if (!check.ok() || style.longestPath == 0) return check;
    const size_t length = folder.size() + 1 + name.size();
    if (length > style.longestPath) return {NameProblem::PathTooLong, uint32_t(std::min<size_t>(length, UINT32_MAX))};
    return check;
}

}  // namespace zv
