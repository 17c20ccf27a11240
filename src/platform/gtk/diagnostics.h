// The diagnostics folder on Linux: $XDG_STATE_HOME/tolvane/diagnostics, or
// ~/.local/state/tolvane/diagnostics when that variable is unset or not an
// absolute path. Per user, made on first use with mode 0700.
#pragma once

#include <string>

namespace zv {

// Empty when there is none (no home folder, or it cannot be made).
std::string diagnosticsFolder();
// Appends bytes to a file of that folder (created 0600, never through a
// symbolic link). False on failure, and when something other than a regular
// file of ours sits at its name (a FIFO is neither waited on nor written to).
bool appendDiagnosticsFile(const std::string& fileName, const std::string& bytes);

}  // namespace zv
