#include "ui/shot_file.h"

#include <cstdint>

namespace zv::shotfile {

namespace {

constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";
constexpr size_t HeaderChunkBytes = 4 + 4 + 13 + 4;  // length, type, data, CRC
// tEXt data: keyword, NUL, text.
constexpr std::string_view MarkData{"Software\0Tolvane screenshot", 27};

uint32_t crc32(std::string_view bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

void putU32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

// The whole mark chunk: length, type, data, CRC over type and data.
std::string markChunk() {
    std::string typeAndData = "tEXt";
    typeAndData += MarkData;
    std::string chunk;
    putU32(chunk, uint32_t(MarkData.size()));
    chunk += typeAndData;
    putU32(chunk, crc32(typeAndData));
    return chunk;
}

// Signature, then an IHDR chunk of 13 bytes.
bool startsWithHeader(std::string_view png) {
    return png.size() >= Signature.size() + HeaderChunkBytes && png.substr(0, Signature.size()) == Signature &&
           png.substr(Signature.size(), 8) == std::string_view("\0\0\0\x0dIHDR", 8);
}

}  // namespace

std::string mark(std::string_view png) {
    if (!startsWithHeader(png)) return {};
    const size_t at = Signature.size() + HeaderChunkBytes;
    std::string out(png.substr(0, at));
    out += markChunk();
    out += png.substr(at);
    return out;
}

bool isOurs(std::string_view head) {
    if (!startsWithHeader(head)) return false;
    const std::string chunk = markChunk();
    return head.substr(Signature.size() + HeaderChunkBytes, chunk.size()) == chunk;
}

}  // namespace zv::shotfile
