#include "engine/validation.h"

#include <array>

#include "engine/fs.h"
#include "engine/text.h"
#include "engine/texts.h"

namespace zv {

namespace {

// Move error texts, keyed by MoveError.
struct MoveErrorText {
    int32_t code;
    const wchar_t* text;
};
constexpr std::array<MoveErrorText, 10> moveErrorTexts{{
    {MoveOk, L""},
    {InvalidName, text::MoveInvalidName},
    {SameName, text::MoveSameName},
    {TargetExists, text::MoveTargetExists},
    {InUse, text::MoveInUse},
    {AccessDenied, text::MoveAccessDenied},
    {PathTooLong, text::MovePathTooLong},
    {SourceMissing, text::MoveSourceMissing},
    {NoSafeMove, text::MoveNoSafeMove},
    {Unknown, text::MoveUnknown},
}};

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

std::wstring moveErrorText(int32_t code) {
    for (const auto& entry : moveErrorTexts)
        if (entry.code == code) return entry.text;
    return moveErrorText(Unknown);
}

std::wstring moveFailureText(int32_t code, const std::wstring& from, const std::wstring& to) {
    std::wstring text = moveErrorText(code);
    text += L'\uFF08';
    text += from;
    text += L" \u2192 ";
    text += to;
    text += L'\uFF09';
    return text;
}

int32_t moveFile(FileSystem& fs, const std::wstring& from, const std::wstring& to, std::wstring& errorText,
                 const ReservationNote* note) {
    int32_t code = fs.move(from, to, false, note);
    if (code == MoveOk) return MoveOk;
    // Only the classes a move can report; anything else is an unknown error.
    switch (code) {
        case TargetExists: case InUse: case AccessDenied: case PathTooLong: case SourceMissing: case NoSafeMove:
            break;
        default:
            code = Unknown;
    }
    errorText = moveFailureText(code, from, to);
    return code;
}

}  // namespace zv
