// The per-user folders on Linux: the state folder (declared with the file
// layer) and the private folders made beneath it.
#pragma once

#include <string>

namespace zv {

// A folder of ours: made 0700 when missing, never a link, owned by us, and
// closed to others even when something else made it first. False otherwise.
bool makePrivateFolder(const std::string& path);

}  // namespace zv
