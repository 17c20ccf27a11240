#include "handoff/handoff.h"

#include <cstdint>

namespace zv::handoff {

namespace {

constexpr size_t LengthBytes = 4;

void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

bool getU32(std::string_view in, size_t& at, uint32_t& v) {
    if (in.size() - at < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(in[at + size_t(i)])) << (8 * i);
    at += 4;
    return true;
}

std::string start(const std::string& token) {
    std::string m(Magic);
    putU32(m, 0);  // the count, filled in when the message is done
    putU32(m, uint32_t(token.size()));
    m += token;
    return m;
}

void finish(std::string& m, uint32_t count) {
    for (int i = 0; i < 4; ++i) m[Magic.size() + size_t(i)] = char((count >> (8 * i)) & 0xFF);
}

}  // namespace

std::vector<std::string> encode(const std::string& rawToken, const std::vector<std::string>& paths) {
    const std::string token = rawToken.size() <= MaxTokenBytes ? rawToken : std::string();
    std::vector<std::string> out;
    std::string m = start(token);
    if (paths.empty()) {
        finish(m, 1);
        out.push_back(std::move(m));
        return out;
    }
    uint32_t count = 1;
    for (const std::string& p : paths) {
        if (p.empty() || p.size() > MaxPathBytes) continue;
        if (count > 1 && m.size() + LengthBytes + p.size() > MaxMessageBytes) {
            finish(m, count);
            out.push_back(std::move(m));
            m = start(token);
            count = 1;
        }
        putU32(m, uint32_t(p.size()));
        m += p;
        ++count;
    }
    if (count > 1) {
        finish(m, count);
        out.push_back(std::move(m));
    }
    return out;
}

std::optional<Message> decode(std::string_view in) {
    if (in.size() > MaxMessageBytes || in.substr(0, Magic.size()) != Magic) return std::nullopt;
    size_t at = Magic.size();
    uint32_t count = 0;
    if (!getU32(in, at, count) || count < 1) return std::nullopt;
    // Every item takes at least its length field: a count the bytes cannot
    // hold is refused before anything is reserved for it.
    if (count > (in.size() - at) / LengthBytes) return std::nullopt;
    Message m;
    m.paths.reserve(count - 1);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!getU32(in, at, length) || length > in.size() - at) return std::nullopt;
        const std::string_view item = in.substr(at, length);
        at += length;
        if (i == 0) {
            if (length > MaxTokenBytes) return std::nullopt;
            m.token = item;
        } else {
            if (length == 0 || length > MaxPathBytes) return std::nullopt;
            m.paths.emplace_back(item);
        }
    }
    if (at != in.size()) return std::nullopt;
    return m;
}

}  // namespace zv::handoff
