#include "engine/facts.h"

namespace zv {

std::shared_ptr<const FileFacts> FactsCache::factsOf(const std::wstring& path, bool contents) {
    // The file's times are asked every time: they are the stamp that says
    // whether what is kept still holds, and a status query is cheap.
    FileFacts fresh;
    const FileStamp stamp = source->fileTimes(path, fresh);
    if (!stamp.present) return nullptr;
    {
        std::lock_guard<std::mutex> hold(lock);
        auto it = kept.find(path);
        if (it != kept.end() && it->second.stamp == stamp && (it->second.contentsRead || !contents))
            return it->second.facts;
    }
    // Read outside the lock: other files go on meanwhile. Two threads that
    // meet the same file read it twice and keep one answer.
    if (contents) source->readContents(path, fresh);
    auto facts = std::make_shared<const FileFacts>(std::move(fresh));
    std::lock_guard<std::mutex> hold(lock);
    if (contents) ++reads;
    kept[path] = Kept{stamp, facts, contents};
    return facts;
}

int64_t FactsCache::contentReads() const {
    std::lock_guard<std::mutex> hold(lock);
    return reads;
}

}  // namespace zv
