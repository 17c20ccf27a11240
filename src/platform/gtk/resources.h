// The pictures compiled into the program (generated from resources/ at build
// time), in place of the executable resources of the other platform.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

enum ResourceIdNumber : int {
    // The icon's PNG images, smallest first.
    IconImage16 = 1,
    IconImage32 = 2,
    IconImage48 = 3,
    IconImage256 = 4,
    // The About page's two code pictures (SVG text, not NUL-terminated).
    CodePicture1 = 100,
    CodePicture2 = 101,
    // The font alias file, for when the program runs away from its source tree.
    FontAliasFile = 200,
};

struct ResourceBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Empty when there is no such resource.
ResourceBytes findResource(int id);

}  // namespace zv
