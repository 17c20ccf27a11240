// Work over many independent items, cut into pieces that run on every core.
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace zv {

// Calls work(begin, end) for consecutive pieces of [0, n), one per core (at
// most 8) but never less than minPerPiece items each, this thread doing the
// last; returns when every piece is done. Where no thread can be had, this
// thread does that piece too.
template <typename Work>
void inPieces(size_t n, size_t minPerPiece, Work&& work) {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t parts = std::clamp<size_t>(n / minPerPiece, 1, std::min<size_t>(cores, 8));
    std::vector<std::thread> helpers;
    size_t begin = 0;
    for (size_t p = 1; p <= parts; ++p) {
        const size_t end = n * p / parts;
        if (p == parts) {
            work(begin, end);
            break;
        }
        try {
            helpers.emplace_back(work, begin, end);
        } catch (const std::system_error&) {
            work(begin, end);
        }
        begin = end;
    }
    for (std::thread& t : helpers) t.join();
}

}  // namespace zv
