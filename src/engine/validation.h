// The checks between computed names and the disk: which names a file may
// have, the one move primitive and the texts of its errors.
#pragma once

#include <cstdint>
#include <string>

#include "engine/fs.h"

namespace zv {

// A bare file name (no folder) that every platform we run on accepts:
// not empty, not "." or "..", no control characters, none of \ / : * ? " < > |,
// and no reserved device name before the first dot.
bool isValidFileName(const std::wstring& name);

// The text of a MoveError code; any unknown code gives the text of Unknown.
std::wstring moveErrorText(int32_t code);

// The text of a move that failed: the error's text followed by "（from → to）".
std::wstring moveFailureText(int32_t code, const std::wstring& from, const std::wstring& to);

// Moves `from` to `to` without ever replacing an existing `to`. Returns a
// MoveError; on failure errorText = the error's text followed by
// "（from → to）". errorText is untouched on success.
int32_t moveFile(FileSystem& fs, const std::wstring& from, const std::wstring& to, std::wstring& errorText,
                 const ReservationNote* note = nullptr);

}  // namespace zv
