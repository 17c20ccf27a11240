/*
 * Keeps the latest records in a ring of fixed size under one mutex; once it is full, a write
 * replaces the oldest.
 */
#include "engine/log.h"

#include <string>

#include "engine/texts.h"

namespace zv {

RenameLog::RenameLog() : ring(Capacity) {}

RenameLog& RenameLog::shared() {
    static RenameLog log;
    return log;
}

void RenameLog::write(int32_t level, const std::wstring& text) {
    const std::lock_guard<std::mutex> guard(lock);
    ring[nextSlot] = LogRecord{level, text};
    nextSlot = (nextSlot + 1) % Capacity;
    if (held < Capacity) ++held;
}

std::vector<LogRecord> RenameLog::records() const {
    const std::lock_guard<std::mutex> guard(lock);
    std::vector<LogRecord> out;
    out.reserve(held);
    // The oldest record is in slot 0 until the ring fills, then at nextSlot; adding Capacity first
    // keeps the subtraction from going below zero.
    const uint64_t first = (nextSlot + Capacity - held) % Capacity;
    for (uint64_t i = 0; i < held; ++i) out.push_back(ring[(first + i) % Capacity]);
    return out;
}

// The slot the next write fills, not the newest record's.
uint64_t RenameLog::head() const {
    const std::lock_guard<std::mutex> guard(lock);
    return nextSlot;
}

uint64_t RenameLog::count() const {
    const std::lock_guard<std::mutex> guard(lock);
    return held;
}

}  // namespace zv
