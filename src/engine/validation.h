// Which names a file may have, on every platform we run on, and why a name
// is refused.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

struct PathStyle;

// Why a new name cannot be had.
enum class NameProblem : int32_t {
    None,
    Empty,              // nothing is left of the name
    DotName,            // "." or ".."
    RefusedCharacter,   // one of \ / : * ? " < > |, refused on Windows, FAT and SMB shares
    ControlCharacter,   // U+0000..U+001F
    ReservedName,       // a Windows device name (CON, PRN, AUX, NUL, COM1..9, LPT1..9) before the first dot
    NameTooLong,        // longer than a folder takes
    PathTooLong,        // the whole path longer than the system calls take
    TemplateRefused,    // the template holds a character no name may hold: the rules give no name
    TemplateUnreadable, // a token of the template cannot be read: the rules give no name
};

struct NameCheck {
    NameProblem problem = NameProblem::None;
    // The character refused, or the length measured (bytes or units, as the
    // platform counts them).
    uint32_t detail = 0;
    bool ok() const { return problem == NameProblem::None; }
};

// A bare file name (no folder) that every platform we run on accepts:
// not empty, not "." or "..", no control characters, none of \ / : * ? " < > |,
// and no reserved device name before the first dot.
bool isValidFileName(const std::wstring& name);

// The first thing wrong with `name` as a file name in a folder of this
// style, the length the platform takes included.
NameCheck checkFileName(const std::wstring& name, const PathStyle& style);
// The same, and the whole path `folder` + separator + `name` within the
// platform's path limit.
NameCheck checkFilePath(const std::wstring& folder, const std::wstring& name, const PathStyle& style);

}  // namespace zv
