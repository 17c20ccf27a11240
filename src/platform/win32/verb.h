// Explorer's right-click entry ("用 Tolvane 批量改名") for files and folders
// is a DropTarget verb: Explorer makes the drop target of the class below in
// a copy of the program that COM starts with "-Embedding" (the class's
// LocalServer32, written by the installer), and drops the whole selection on
// it at once, in Explorer's order. So one start receives every selected path,
// however many (a verb run through a command line would start one copy per
// file, and Explorer would not even offer it past 100 files).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zv {

// The drop target's class; the installer registers the same one.
inline constexpr const wchar_t* VerbDropTargetClsid = L"{D2C28975-AF96-4054-8149-09967868C2E9}";

// In a copy COM started for the class: registers the class for one object,
// waits for Explorer's drop (at most `patience`), and gives the dropped paths
// in their order; nothing when no drop came. The drop is answered at once.
std::vector<std::wstring> receiveVerbDrop(std::chrono::milliseconds patience);

}  // namespace zv
