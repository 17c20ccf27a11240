#include "app/app_texts.h"
#include "platform/win32/desktop.h"

namespace zv {

HANDLE createInstanceMutex(bool& alreadyRunning) {
    alreadyRunning = false;
    const std::string name = apptext::SingleInstanceName;
    const std::wstring wide(name.begin(), name.end());
    HANDLE mutex = CreateMutexW(nullptr, TRUE, wide.c_str());
    // Read at once: the next call may change it.
    alreadyRunning = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    return mutex;
}

}  // namespace zv
