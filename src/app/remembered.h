// The entry's part in what is kept between runs, the same on every platform.
#pragma once

#include <string>

#include "engine/fs.h"
#include "ui/main_window.h"

namespace zv {

// Called once the window is up and interrupted runs are settled (so the
// undo history read back names files where recovery left them): rule sets
// and settings from the user's configuration folder, the undo history from
// the state folder.
inline void openRememberedWork(MainWindow& window, const std::wstring& stateFolder) {
    window.openStore(userConfigFolder(), stateFolder);
}

}  // namespace zv
