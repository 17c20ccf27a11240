// The per-user folders on Linux: the state folder (declared with the file
// layer) and the private folders made beneath it.
#pragma once

#include <string>

namespace zv {

// A folder of ours: made 0700 when missing, never a link, owned by us, and
// closed to others even when something else made it first. False otherwise.
bool makePrivateFolder(const std::string& path);

// Opens a file of such a folder (the state or the diagnostics folder) with
// `flags` (O_CREAT makes it 0600), never through a link and never waiting:
// a FIFO, a device, a socket or a file of another user planted there is not
// used but left as it is, and named on stderr. The descriptor of a regular
// file of ours (close-on-exec, blocking again), else -1.
int openOwnFile(const std::string& path, int flags);

}  // namespace zv
