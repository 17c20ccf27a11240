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

// The same boxes carry MP4, MOV and 3GP videos. Exiv2 0.27's own reader of
// them was seen to spin for over a minute on a 959-byte file cut from a real
// one, so their header is read here too: the movie's creation time (seconds
// since 1904, UTC) and the first visual track's size.
struct MovieHeader {
    uint64_t created = 0;  // 0: none
    uint32_t width = 0;
    uint32_t height = 0;
};
// Whether the file starts as such a file does (a box of a type these files
// start with at offset 0): such a file goes to these readers only.
bool looksLikeBoxFile(const ReadAt& read, uint64_t fileSize);
// False when the file has no readable moov box with a movie header.
bool readMovieHeader(const ReadAt& read, uint64_t fileSize, MovieHeader& out);

}  // namespace zv
