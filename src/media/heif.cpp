#include "media/heif.h"

#include <map>
#include <vector>

namespace zv {

namespace {

// The largest meta box and Exif block worth reading; real ones are a few
// kilobytes, and nothing else is kept from the file.
constexpr uint64_t MaxMetaBox = 4u << 20;
constexpr uint64_t MaxExif = 1u << 20;

uint32_t fourCC(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// A bounded reader over bytes held in memory: every read past the end
// fails and leaves the reader failed.
class Bytes {
public:
    Bytes(const std::string& data, size_t begin, size_t end) : data(&data), at(begin), end(end) {}

    bool ok() const { return good; }
    size_t position() const { return at; }
    size_t left() const { return good ? end - at : 0; }
    uint64_t number(size_t width) {
        if (width > 8 || left() < width) {
            good = false;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i) v = v << 8 | uint8_t((*data)[at + i]);
        at += width;
        return v;
    }
    uint8_t u8() { return uint8_t(number(1)); }
    uint16_t u16() { return uint16_t(number(2)); }
    uint32_t u32() { return uint32_t(number(4)); }
    void skip(size_t n) {
        if (left() < n) good = false;
        else at += n;
    }

private:
    const std::string* data;
    size_t at, end;
    bool good = true;
};

// One box's header inside bytes held in memory: its type and the span of
// its contents.
struct Box {
    uint32_t type = 0;
    size_t begin = 0, end = 0;
};

// The boxes inside [begin, end), in order; stops at the first that does not fit.
std::vector<Box> childBoxes(const std::string& data, size_t begin, size_t end) {
    std::vector<Box> boxes;
    size_t at = begin;
    while (end - at >= 8) {
        Bytes b(data, at, end);
        uint64_t size = b.u32();
        const uint32_t type = b.u32();
        if (size == 1) size = b.number(8);
        else if (size == 0) size = end - at;
        const size_t header = b.position() - at;
        if (!b.ok() || size < header || size > end - at) break;
        boxes.push_back({type, at + header, size_t(at + size)});
        at += size_t(size);
    }
    return boxes;
}

struct Extent {
    uint64_t offset = 0, length = 0;
};
struct Location {
    int method = 0;  // 0: in the file, 1: in the meta box's idat
    std::vector<Extent> extents;
};

struct MetaBox {
    uint32_t primary = 0;
    bool havePrimary = false;
    std::vector<uint32_t> exifItems;
    std::map<uint32_t, Location> locations;
    std::vector<Box> properties;                             // ipco's children, 1-based by index - 1
    std::map<uint32_t, std::vector<uint16_t>> associations;  // item → property indices
    Box idat;
    bool haveIdat = false;
};

void readPitm(const std::string& d, const Box& box, MetaBox& meta) {
    Bytes b(d, box.begin, box.end);
    const uint8_t version = b.u8();
    b.skip(3);
    meta.primary = version == 0 ? b.u16() : b.u32();
    meta.havePrimary = b.ok();
}

void readIinf(const std::string& d, const Box& box, MetaBox& meta) {
    Bytes b(d, box.begin, box.end);
    const uint8_t version = b.u8();
    b.skip(3);
    b.skip(version == 0 ? 2 : 4);  // the entry count: the boxes themselves are counted
    if (!b.ok()) return;
    for (const Box& infe : childBoxes(d, b.position(), box.end)) {
        if (infe.type != fourCC("infe")) continue;
        Bytes e(d, infe.begin, infe.end);
        const uint8_t v = e.u8();
        e.skip(3);
        if (v < 2) continue;  // the old form names no item type
        const uint32_t id = v == 2 ? e.u16() : e.u32();
        e.skip(2);  // protection index
        const uint32_t type = e.u32();
        if (e.ok() && type == fourCC("Exif")) meta.exifItems.push_back(id);
    }
}

void readIloc(const std::string& d, const Box& box, MetaBox& meta) {
    Bytes b(d, box.begin, box.end);
    const uint8_t version = b.u8();
    b.skip(3);
    const uint8_t sizes = b.u8(), more = b.u8();
    const size_t offsetSize = sizes >> 4, lengthSize = sizes & 15, baseSize = more >> 4;
    const size_t indexSize = version >= 1 ? more & 15 : 0;
    for (size_t s : {offsetSize, lengthSize, baseSize, indexSize})
        if (s != 0 && s != 4 && s != 8) return;
    const uint32_t count = version < 2 ? b.u16() : b.u32();
    for (uint32_t i = 0; i < count && b.ok(); ++i) {
        const uint32_t id = version < 2 ? b.u16() : b.u32();
        Location where;
        if (version >= 1) where.method = b.u16() & 15;
        b.skip(2);  // data reference index
        const uint64_t base = b.number(baseSize);
        const uint16_t extents = b.u16();
        for (uint16_t k = 0; k < extents && b.ok(); ++k) {
            b.skip(indexSize);
            Extent e;
            e.offset = base + b.number(offsetSize);
            e.length = b.number(lengthSize);
            if (e.offset < base) return;  // wrapped
            where.extents.push_back(e);
        }
        if (b.ok()) meta.locations[id] = std::move(where);
    }
}

void readIprp(const std::string& d, const Box& box, MetaBox& meta) {
    for (const Box& child : childBoxes(d, box.begin, box.end)) {
        if (child.type == fourCC("ipco")) {
            meta.properties = childBoxes(d, child.begin, child.end);
        } else if (child.type == fourCC("ipma")) {
            Bytes b(d, child.begin, child.end);
            const uint8_t version = b.u8();
            const uint32_t flags = uint32_t(b.number(3));
            const uint32_t count = b.u32();
            for (uint32_t i = 0; i < count && b.ok(); ++i) {
                const uint32_t id = version < 1 ? b.u16() : b.u32();
                const uint8_t n = b.u8();
                std::vector<uint16_t>& list = meta.associations[id];
                for (uint8_t k = 0; k < n && b.ok(); ++k)
                    list.push_back((flags & 1) ? uint16_t(b.u16() & 0x7FFF) : uint16_t(b.u8() & 0x7F));
            }
        }
    }
}

// The bytes of an item, when it lies within the file and is small enough.
bool itemBytes(const ReadAt& read, uint64_t fileSize, const std::string& metaData, const MetaBox& meta,
               const Location& where, std::string& out) {
    out.clear();
    for (const Extent& e : where.extents) {
        if (e.length > MaxExif - out.size()) return false;
        std::string part;
        if (where.method == 0) {
            if (e.offset > fileSize || e.length > fileSize - e.offset) return false;
            if (!read(e.offset, size_t(e.length), part)) return false;
        } else if (where.method == 1 && meta.haveIdat) {
            const uint64_t room = meta.idat.end - meta.idat.begin;
            if (e.offset > room || e.length > room - e.offset) return false;
            part = metaData.substr(size_t(meta.idat.begin + e.offset), size_t(e.length));
        } else {
            return false;
        }
        out += part;
    }
    return !where.extents.empty();
}

}  // namespace

bool readHeifMetadata(const ReadAt& read, uint64_t fileSize, HeifMetadata& out) {
    out = HeifMetadata{};
    // The top-level boxes, by their headers only, up to the meta box.
    uint64_t at = 0;
    std::string header, metaData;
    bool sawFtyp = false;
    while (fileSize - at >= 8) {
        if (!read(at, 16 <= fileSize - at ? 16 : 8, header)) return false;
        const std::string probe = header;
        Bytes b(probe, 0, probe.size());
        uint64_t size = b.u32();
        const uint32_t type = b.u32();
        if (size == 1) size = b.number(8);
        else if (size == 0) size = fileSize - at;
        const uint64_t headerSize = b.position();
        if (!b.ok() || size < headerSize || size > fileSize - at) return false;
        if (at == 0) {
            if (type != fourCC("ftyp")) return false;
            sawFtyp = true;
        }
        if (type == fourCC("meta")) {
            if (size > MaxMetaBox || !read(at, size_t(size), metaData)) return false;
            metaData.erase(0, size_t(headerSize));
            break;
        }
        at += size;
    }
    if (!sawFtyp || metaData.size() < 4) return false;

    MetaBox meta;
    for (const Box& box : childBoxes(metaData, 4, metaData.size())) {  // after the full box's version and flags
        if (box.type == fourCC("pitm")) readPitm(metaData, box, meta);
        else if (box.type == fourCC("iinf")) readIinf(metaData, box, meta);
        else if (box.type == fourCC("iloc")) readIloc(metaData, box, meta);
        else if (box.type == fourCC("iprp")) readIprp(metaData, box, meta);
        else if (box.type == fourCC("idat")) {
            meta.idat = box;
            meta.haveIdat = true;
        }
    }
    if (!meta.havePrimary) return false;

    // The primary picture's size, and its rotation (a quarter turn swaps them).
    bool quarterTurn = false;
    auto found = meta.associations.find(meta.primary);
    if (found != meta.associations.end()) {
        for (uint16_t index : found->second) {
            if (index == 0 || index > meta.properties.size()) continue;
            const Box& p = meta.properties[index - 1];
            Bytes b(metaData, p.begin, p.end);
            if (p.type == fourCC("ispe")) {
                b.skip(4);
                const uint32_t w = b.u32(), h = b.u32();
                if (b.ok()) {
                    out.width = w;
                    out.height = h;
                }
            } else if (p.type == fourCC("irot")) {
                const uint8_t angle = b.u8();
                if (b.ok()) quarterTurn = (angle & 1) != 0;
            }
        }
    }
    if (quarterTurn) std::swap(out.width, out.height);

    // The Exif block: a big-endian count of bytes to skip (the "Exif\0\0"
    // that usually leads), then the TIFF structure.
    for (uint32_t id : meta.exifItems) {
        auto where = meta.locations.find(id);
        std::string item;
        if (where == meta.locations.end() || !itemBytes(read, fileSize, metaData, meta, where->second, item)) continue;
        if (item.size() < 4) continue;
        Bytes b(item, 0, item.size());
        const uint32_t skip = b.u32();
        if (skip > item.size() - 4) continue;
        out.exif = item.substr(4 + skip);
        break;
    }
    return true;
}

bool looksLikeBoxFile(const ReadAt& read, uint64_t fileSize) {
    std::string head;
    if (fileSize < 8 || !read(0, 8, head)) return false;
    Bytes b(head, 0, head.size());
    b.skip(4);
    const uint32_t type = b.u32();
    for (const char* t : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"}) {
        const uint32_t code = uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
                              uint32_t(uint8_t(t[2])) << 8 | uint32_t(uint8_t(t[3]));
        if (type == code) return true;
    }
    return false;
}

bool readMovieHeader(const ReadAt& read, uint64_t fileSize, MovieHeader& out) {
    out = MovieHeader{};
    // A long video's moov holds its sample tables: a few megabytes.
    constexpr uint64_t MaxMoov = 64u << 20;
    uint64_t at = 0;
    std::string header, moov;
    while (fileSize - at >= 8) {
        if (!read(at, 16 <= fileSize - at ? 16 : 8, header)) return false;
        Bytes b(header, 0, header.size());
        uint64_t size = b.u32();
        const uint32_t type = b.u32();
        if (size == 1) size = b.number(8);
        else if (size == 0) size = fileSize - at;
        const uint64_t headerSize = b.position();
        if (!b.ok() || size < headerSize || size > fileSize - at) return false;
        if (type == fourCC("moov")) {
            if (size > MaxMoov || !read(at, size_t(size), moov)) return false;
            moov.erase(0, size_t(headerSize));
            break;
        }
        at += size;
    }
    if (moov.empty()) return false;
    bool haveHeader = false;
    for (const Box& box : childBoxes(moov, 0, moov.size())) {
        if (box.type == fourCC("mvhd")) {
            Bytes b(moov, box.begin, box.end);
            const uint8_t version = b.u8();
            b.skip(3);
            const uint64_t created = b.number(version == 1 ? 8 : 4);
            if (b.ok()) {
                out.created = created;
                haveHeader = true;
            }
        } else if (box.type == fourCC("trak") && out.width == 0) {
            for (const Box& t : childBoxes(moov, box.begin, box.end)) {
                if (t.type != fourCC("tkhd")) continue;
                Bytes b(moov, t.begin, t.end);
                const uint8_t version = b.u8();
                // Past flags, times, track id, reserved, duration, reserved,
                // layer, group, volume, reserved and the matrix: the size,
                // in 16.16 fixed point.
                b.skip(3 + (version == 1 ? 8 + 8 + 4 + 4 + 8 : 4 + 4 + 4 + 4 + 4) + 8 + 2 + 2 + 2 + 2 + 36);
                const uint32_t w = b.u32() >> 16, h = b.u32() >> 16;
                if (b.ok() && w > 0 && h > 0) {
                    out.width = w;
                    out.height = h;
                }
            }
        }
    }
    return haveHeader;
}

}  // namespace zv
