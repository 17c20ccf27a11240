// The entry's part in crash recovery, the same on every platform.
#pragma once

#include <string>

#include "app/app_texts.h"
#include "engine/fs.h"
#include "engine/journal.h"
#include "engine/report.h"
#include "ui/main_window.h"
#include "ui/texts.h"

namespace zv {

// Called once the single-instance lock is ours (so no other copy is running a
// run) and the window is up: the files an interrupted run left under
// temporary names go back to their names and the user hears of it once; from
// then on the window's runs keep their journal in the state folder.
// Returns the state folder.
inline std::wstring recoverInterruptedRunsAtStart(MainWindow& window) {
    const std::wstring stateFolder = userStateFolder();
    window.setStateFolder(stateFolder);
    FileSystem& fs = window.fileSystem();
    const RecoveryReport r = recoverInterruptedRuns(fs, stateFolder);
    if (!r.anythingToTell()) return stateFolder;
    std::wstring details = leftoverNotice(r.unsettled, r.unreachable, fs);
    const std::wstring damage = damageNotice(r);
    if (!damage.empty()) details += (details.empty() ? L"" : L"\n\n") + damage;
    // Only damage to tell (a journal that could not be read, a pipe in the
    // state folder): no line about files put back, since none were.
    const bool filesHandled = r.restored + r.notRestored + r.completed > 0 || !r.unsettled.empty();
    window.host().messageBox(filesHandled ? apptext::recoveryNotice(r.restored, r.notRestored, r.completed, details)
                                        : details,
                           uitext::CaptionNotice, MessageIcon::Information);
    return stateFolder;
}

}  // namespace zv
