// The flat name set the preview and the plan look names up in, against the
// standard library's set: same members after any sequence of inserts.
//
// Input: names separated by the unit 0x1f; a name that starts with '?' is
// looked up instead of inserted.
#include <set>
#include <string>

#include "engine/fs.h"
#include "fuzz_input.h"

using namespace zv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring rest = fuzz::unitsFromBytes(data, size);
    NameSet names;
    std::set<std::wstring> reference;
    while (!rest.empty()) {
        std::wstring name = fuzz::takeField(rest, 0x1F);
        if (!name.empty() && name[0] == L'?') {
            name.erase(0, 1);
            if (names.contains(name) != (reference.count(name) != 0)) fuzz::fail("a lookup answers as the set does");
            continue;
        }
        names.insert(name);
        reference.insert(name);
        if (names.size() != reference.size()) fuzz::fail("the count follows the inserts");
    }
    for (const auto& n : reference)
        if (!names.contains(n)) fuzz::fail("every inserted name is found");
    return 0;
}
