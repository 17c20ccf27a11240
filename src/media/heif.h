// Where the metadata of a HEIF or AVIF still image sits: the still image
// formats keep their Exif block as an item of the file's `meta` box, which
// the metadata library of Debian's current release does not find. This
// reads only the boxes that lead to it (and to the primary picture's size)
// and checks every length it meets against the file; the Exif block itself
// is decoded by the metadata library.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zv {

// Reads `size` bytes at `offset` of the file into `out`; false when the file
// has fewer.
using ReadAt = std::function<bool(uint64_t offset, size_t size, std::string& out)>;

struct HeifMetadata {
    std::string exif;     // the TIFF structure (from "II*\0" or "MM\0*"), when the file has one
    uint32_t width = 0;   // the primary picture, after its rotation
    uint32_t height = 0;
};

// False when the file is no HEIF/AVIF still image (no `meta` box naming a
// primary picture at the top level), or is malformed before the primary
// picture is known.
bool readHeifMetadata(const ReadAt& read, uint64_t fileSize, HeifMetadata& out);

}  // namespace zv
