// The per-user folders on Linux: the state folder (declared with the file
// layer), the private folders made beneath it, and the one check that a
// folder is ours alone.
#pragma once

#include <string>

namespace zv {

// What openPrivateFolder does with a folder that is missing, or that is ours
// but open to others.
enum class PrivateFolder {
    // Must be there already, closed to others: the folder a socket goes in.
    Existing,
    // Made when missing; one open to others is refused, not closed: in a
    // shared place (/tmp) anyone could have put something in it meanwhile.
    MakeStrict,
    // Made when missing; one open to others is closed to them: a folder
    // beneath our own home, opened up by hand or by something else.
    MakeOrClose,
};

// A folder of ours, as `how` says: never a link, a real folder, owned by the
// effective user, and no access for group or others. Its descriptor
// (close-on-exec, for lookups beneath it), else -1.
int openPrivateFolder(const std::string& path, PrivateFolder how);

// openPrivateFolder(path, MakeOrClose), for a folder only named by its path.
bool makePrivateFolder(const std::string& path);

// Opens a file of such a folder (the state or the diagnostics folder) with
// `flags` (O_CREAT makes it 0600), never through a link and never waiting:
// a FIFO, a device, a socket or a file of another user planted there is not
// used but left as it is, and named on stderr. The descriptor of a regular
// file of ours (close-on-exec, blocking again), else -1.
int openOwnFile(const std::string& path, int flags);

}  // namespace zv
