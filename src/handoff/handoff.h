// The message a later copy of the program sends the running one to hand over
// the paths it was started with. The same bytes on every platform; only the
// carrier differs (a Unix socket, WM_COPYDATA).
//
//   "TOLVANE1"  u32 count  { u32 length, bytes } × count      (little endian)
//
// The first item is the sender's start-up token (may be empty), every other
// item one path as the platform spells it in bytes (Linux: the file-system
// bytes; Windows: UTF-16LE), in the order given. A message never exceeds
// MaxMessageBytes: the sender splits a long list into several. A message of
// the token alone asks the running copy only to come to the front (a later
// start without paths).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::handoff {

inline constexpr std::string_view Magic = "TOLVANE1";
inline constexpr size_t MaxMessageBytes = size_t(1) << 20;
inline constexpr size_t MaxPathBytes = 65536;  // the longest Windows path in UTF-16, with room
inline constexpr size_t MaxTokenBytes = 1024;

struct Message {
    std::string token;
    std::vector<std::string> paths;
};

// One message, or several when the paths do not fit in one, each carrying the
// token. Paths that are empty or longer than MaxPathBytes are left out (no
// file has such a name). Nothing when paths were given and none is left.
// Without paths: the one message of the token alone.
std::vector<std::string> encode(const std::string& token, const std::vector<std::string>& paths);

// The message in `bytes`, or nothing when it is malformed in any way: wrong
// magic, over the size limits, an item running past the end or bytes after
// the last, no token item, an empty path.
std::optional<Message> decode(std::string_view bytes);

}  // namespace zv::handoff
