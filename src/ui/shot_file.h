// The mark a screenshot carries, so that a later --shot replaces only a file
// this program wrote: a PNG text chunk ("Software" = "Tolvane screenshot")
// right after the image header. The same on every platform; each platform's
// screenshot writes the bytes and reads the head of a file already there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zv::shotfile {

// The bytes of a file's start that say whether it is one of our shots.
inline constexpr size_t HeadBytes = 8 + 25 + 39;

// The PNG with the mark after its image header; empty when `png` does not
// start with a PNG signature and header.
std::string mark(std::string_view png);

// True when `head` (the first bytes of a file, HeadBytes or more) is the
// start of a PNG we marked.
bool isOurs(std::string_view head);

// The reason a refused shot gives in shot_err.txt, and its code (the other
// platform's ERROR_FILE_EXISTS as an HRESULT).
inline constexpr const char* RefusedStage = "existing file";
inline constexpr unsigned long RefusedCode = 0x80070050ul;

}  // namespace zv::shotfile
