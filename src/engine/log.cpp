#include "engine/log.h"

#include <string>

#include "engine/fs.h"

namespace zv {

RenameLog::RenameLog() : ring(Capacity) {}

RenameLog& RenameLog::shared() {
    static RenameLog log;
    return log;
}

void RenameLog::write(int32_t level, const std::wstring& text) {
    FileSystem* fs;
    std::wstring path;
    {
        Guard guard(lock);
        ring[nextSlot] = LogRecord{level, text};
        nextSlot = (nextSlot + 1) % Capacity;
        if (held < Capacity) ++held;
        fs = fileSystem;
        path = logFilePath;
    }
    if (!fs || path.empty()) return;

    // One write per record: UTF-16 little-endian, no byte-order mark, CR LF.
    std::string bytes;
    bytes.reserve(2 * (text.size() + 2));
    auto put = [&bytes](uint32_t unit) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
    };
    for (wchar_t c : text) put(static_cast<uint32_t>(c) & 0xFFFF);
    put(L'\r');
    put(L'\n');
    fs->appendToFile(path, bytes.data(), bytes.size());  // a failure is ignored
}

void RenameLog::setLogFile(FileSystem* fs, const std::wstring& path) {
    Guard guard(lock);
    fileSystem = fs;
    logFilePath = path;
}

std::vector<LogRecord> RenameLog::records() const {
    Guard guard(lock);
    std::vector<LogRecord> out;
    out.reserve(held);
    const uint64_t first = (nextSlot + Capacity - held) % Capacity;
    for (uint64_t i = 0; i < held; ++i) out.push_back(ring[(first + i) % Capacity]);
    return out;
}

uint64_t RenameLog::head() const {
    Guard guard(lock);
    return nextSlot;
}

uint64_t RenameLog::count() const {
    Guard guard(lock);
    return held;
}

std::wstring runSummaryText(const RunCounters& counters) {
    return L"重命名完成: ok=" + std::to_wstring(counters.renamed) + L" skip=" + std::to_wstring(counters.skipped) +
           L" fail=" + std::to_wstring(counters.failed);
}

}  // namespace zv
