#include "handoff/gather.h"

#include <algorithm>
#include <cstdio>

namespace zv::handoff {

namespace {

constexpr std::string_view TokenPrefix = "P1:";

bool readHex(std::string_view text, size_t digits, uint64_t& value) {
    if (text.size() != digits) return false;
    value = 0;
    for (const char c : text) {
        int d = 0;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return false;
        value = value << 4 | uint64_t(d);
    }
    return true;
}

}  // namespace

std::string partToken(const PartId& id) {
    char text[PartTokenBytes + 1];
    std::snprintf(text, sizeof text, "P1:%016llx:%08lx:%04x:%04x", static_cast<unsigned long long>(id.started),
                  static_cast<unsigned long>(id.sender), unsigned(id.part), unsigned(id.parts));
    return std::string(text, PartTokenBytes);
}

std::optional<PartId> parsePartToken(std::string_view token) {
    if (token.size() != PartTokenBytes || token.substr(0, TokenPrefix.size()) != TokenPrefix) return std::nullopt;
    const std::string_view fields = token.substr(TokenPrefix.size());
    uint64_t started = 0, sender = 0, part = 0, parts = 0;
    if (fields[16] != ':' || fields[25] != ':' || fields[30] != ':' || !readHex(fields.substr(0, 16), 16, started) ||
        !readHex(fields.substr(17, 8), 8, sender) || !readHex(fields.substr(26, 4), 4, part) ||
        !readHex(fields.substr(31, 4), 4, parts) || parts == 0 || part >= parts)
        return std::nullopt;
    return PartId{started, uint32_t(sender), uint16_t(part), uint16_t(parts)};
}

Gatherer::Added Gatherer::add(const std::optional<PartId>& id, std::vector<std::wstring> paths,
                              Clock::time_point now) {
    Waiting w;
    w.paths = std::move(paths);
    Added result = Added::Part;
    if (id) {
        const SenderKey key{id->started, id->sender};
        auto found = senders.find(key);
        if (found == senders.end()) found = senders.emplace(key, Sender{arrivals, {}}).first;
        Sender& s = found->second;
        if (!s.parts.insert(id->part).second) return Added::Repeat;
        if (s.parts.size() == id->parts) result = Added::SenderComplete;
        w.identified = true;
        w.sender = key;
        w.part = id->part;
        w.arrival = s.firstArrival;
    } else {
        w.arrival = arrivals;
    }
    ++arrivals;
    if (waiting.empty()) firstWaiting = now;
    lastArrival = now;
    waiting.push_back(std::move(w));
    return result;
}

bool Gatherer::due(int64_t pending, Clock::time_point now) {
    if (waiting.empty()) return false;
    pending = std::max<int64_t>(pending, 0);
    // A start that was taken for lost went on after all.
    baseline = std::min(baseline, pending);
    if (pending <= baseline) return true;
    if (now - lastArrival >= Quiet || now - firstWaiting >= Longest) {
        baseline = pending;
        return true;
    }
    return false;
}

std::vector<std::wstring> Gatherer::take() {
    std::stable_sort(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
        if (a.identified != b.identified) return a.identified;
        if (!a.identified) return a.arrival < b.arrival;
        return std::tie(a.sender.first, a.arrival, a.sender.second, a.part) <
               std::tie(b.sender.first, b.arrival, b.sender.second, b.part);
    });
    std::vector<std::wstring> out;
    for (Waiting& w : waiting) std::move(w.paths.begin(), w.paths.end(), std::back_inserter(out));
    waiting.clear();
    return out;
}

}  // namespace zv::handoff
