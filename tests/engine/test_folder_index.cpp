// The open-addressing table the name sets are built on.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/fs.h"
#include "engine/text.h"

namespace zv {
namespace {

// Keys with hashes picked by the test: few homes, so that runs are long and
// wrap around the end of the table.
struct TestSlot {
    uint64_t hash = 0;
    int key = -1;
    bool empty() const { return key < 0; }
};

TEST(ProbedSlots, InsertFindAndEraseAgreeWithASetThroughCollisionsAndWrapping) {
    std::mt19937 random(7);
    for (const uint64_t homes : {1u, 3u, 9u}) {
        SCOPED_TRACE(homes);
        ProbedSlots<TestSlot> table;
        std::set<int> model;
        // Homes at the last three slots and on from the first, whatever the size.
        auto hashOf = [&](int key) { return uint64_t(0) - 3 + uint64_t(key) % homes; };
        auto same = [](int key) { return [key](const TestSlot& s) { return s.key == key; }; };
        for (int step = 0; step < 4000; ++step) {
            const int key = int(random() % 40);
            if (random() % 3 == 0) {
                if (TestSlot* slot = table.find(hashOf(key), same(key))) table.erase(slot);
                model.erase(key);
            } else {
                auto [slot, added] = table.insert(hashOf(key), same(key));
                if (added) slot->key = key;
                EXPECT_EQ(added, model.insert(key).second);
            }
            ASSERT_EQ(table.size(), model.size());
            for (int k = 0; k < 40; ++k) ASSERT_EQ(table.find(hashOf(k), same(k)) != nullptr, model.count(k) == 1) << k;
        }
        std::set<int> visited;
        table.forEach([&](const TestSlot& s) { visited.insert(s.key); });
        EXPECT_EQ(visited, model);
    }
}

TEST(NameSet, ErasedNamesGoAndEveryOtherStays) {
    NameSet set;
    std::vector<std::wstring> names;
    for (int k = 0; k < 3000; ++k) names.push_back(L"IMG_" + std::to_wstring(k) + L".JPG");
    for (const auto& n : names) set.insert(n);
    for (size_t k = 0; k < names.size(); k += 3) set.erase(names[k]);
    set.erase(L"not there");
    for (size_t k = 0; k < names.size(); ++k) ASSERT_EQ(set.contains(names[k]), k % 3 != 0) << k;
    EXPECT_EQ(set.size(), names.size() - names.size() / 3);
    std::set<std::wstring> visited;
    set.forEach([&](std::wstring_view n) { visited.emplace(n); });
    EXPECT_EQ(visited.size(), set.size());
    EXPECT_EQ(visited.count(names[0]), 0u);
    EXPECT_EQ(visited.count(names[1]), 1u);
    // Back in, spelled as before.
    for (size_t k = 0; k < names.size(); k += 3) set.insert(names[k]);
    for (const auto& n : names) ASSERT_TRUE(set.contains(n)) << wideToUtf8(n);
    EXPECT_EQ(set.size(), names.size());
}

}  // namespace
}  // namespace zv
