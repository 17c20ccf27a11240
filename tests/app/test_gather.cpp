// The running window's gathering of hand-overs from many starts at once:
// each part once, every sender's paths together, the senders in the order
// they were started, taken in once no start is on its way (or one is taken
// for lost).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handoff/gather.h"
#include "handoff/handoff.h"

namespace zv::handoff {
namespace {

using Clock = Gatherer::Clock;
using std::chrono::milliseconds;

PartId id(uint64_t started, uint32_t sender, uint16_t part = 0, uint16_t parts = 1) {
    return PartId{started, sender, part, parts};
}

std::vector<std::wstring> paths(std::initializer_list<const wchar_t*> list) {
    return std::vector<std::wstring>(list.begin(), list.end());
}

TEST(PartToken, RoundTripsAndHasOneLength) {
    const PartId ids[] = {id(0, 0), id(0x01DB2C3D4E5F6071ull, 4242, 2, 3), id(~0ull, 0xFFFFFFFFu, 0xFFFE, 0xFFFF)};
    for (const PartId& p : ids) {
        const std::string token = partToken(p);
        EXPECT_EQ(token.size(), PartTokenBytes) << token;
        const auto back = parsePartToken(token);
        ASSERT_TRUE(back) << token;
        EXPECT_EQ(back->started, p.started);
        EXPECT_EQ(back->sender, p.sender);
        EXPECT_EQ(back->part, p.part);
        EXPECT_EQ(back->parts, p.parts);
    }
}

TEST(PartToken, AnythingElseIsNoId) {
    const std::string good = partToken(id(5, 6, 1, 2));
    std::string upper = good;
    upper[5] = 'A';  // digits are lower case
    const std::string cases[] = {
        "", "token_TIME42", good.substr(0, good.size() - 1), good + "0", "P2" + good.substr(2), upper,
        partToken(id(5, 6, 2, 2)),  // a part past the count
        partToken(id(5, 6, 0, 0)),  // no parts at all
        std::string(good).replace(19, 1, "-"),
    };
    for (const std::string& token : cases) EXPECT_FALSE(parsePartToken(token)) << token;
}

// The split of a list does not depend on what the token says: every token
// has the same length.
TEST(PartToken, SplitsTheSameWhateverItSays) {
    std::vector<std::string> items;
    for (int i = 0; i < 2000; ++i) items.push_back(std::string(900, char('a' + i % 26)));
    const auto a = encode(partToken(id(0, 0)), items), b = encode(partToken(id(~0ull, ~0u, 7, 9)), items);
    ASSERT_GT(a.size(), 1u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(decode(a[i])->paths, decode(b[i])->paths);
}

TEST(Gatherer, SendersInTheOrderTheyWereStartedEachOnce) {
    Gatherer g;
    const auto t = Clock::now();
    // Arriving out of order, the third sender's part twice (its first wait ran out).
    EXPECT_EQ(g.add(id(30, 3), paths({L"C:\\c"}), t), Gatherer::Added::SenderComplete);
    EXPECT_EQ(g.add(id(10, 1), paths({L"C:\\a1", L"C:\\a2"}), t), Gatherer::Added::SenderComplete);
    EXPECT_EQ(g.add(id(30, 3), paths({L"C:\\c"}), t), Gatherer::Added::Repeat);
    EXPECT_EQ(g.add(id(20, 2), paths({L"C:\\-b 二"}), t), Gatherer::Added::SenderComplete);
    EXPECT_TRUE(g.due(0, t));
    EXPECT_EQ(g.take(), paths({L"C:\\a1", L"C:\\a2", L"C:\\-b 二", L"C:\\c"}));
    EXPECT_TRUE(g.empty());
    EXPECT_FALSE(g.due(0, t));
    // Known as taken however late a repeat comes.
    EXPECT_EQ(g.add(id(10, 1), paths({L"C:\\a1", L"C:\\a2"}), t), Gatherer::Added::Repeat);
    EXPECT_TRUE(g.empty());
}

TEST(Gatherer, ASendersPartsInTheirOrderAndCompleteWithTheLast) {
    Gatherer g;
    const auto t = Clock::now();
    EXPECT_EQ(g.add(id(10, 1, 1, 3), paths({L"C:\\2"}), t), Gatherer::Added::Part);
    EXPECT_EQ(g.add(id(10, 1, 0, 3), paths({L"C:\\1"}), t), Gatherer::Added::Part);
    EXPECT_EQ(g.add(id(10, 1, 0, 3), paths({L"C:\\1"}), t), Gatherer::Added::Repeat);
    EXPECT_EQ(g.add(id(10, 1, 2, 3), paths({L"C:\\3"}), t), Gatherer::Added::SenderComplete);
    EXPECT_EQ(g.take(), paths({L"C:\\1", L"C:\\2", L"C:\\3"}));
}

// Two starts at the same moment keep the order their first parts arrived
// in; parts without an id come last, as they came, and are never merged.
TEST(Gatherer, TiesByArrivalAndPartsWithoutAnIdLast) {
    Gatherer g;
    const auto t = Clock::now();
    g.add(std::nullopt, paths({L"C:\\plain 1"}), t);
    g.add(id(10, 9), paths({L"C:\\nine"}), t);
    g.add(id(10, 4), paths({L"C:\\four"}), t);
    g.add(std::nullopt, paths({L"C:\\plain 1"}), t);
    g.add(id(5, 7), paths({L"C:\\first"}), t);
    EXPECT_EQ(g.take(), paths({L"C:\\first", L"C:\\nine", L"C:\\four", L"C:\\plain 1", L"C:\\plain 1"}));
}

TEST(Gatherer, WaitsForStartsOnTheirWay) {
    Gatherer g;
    const auto t = Clock::now();
    g.add(id(10, 1), paths({L"C:\\a"}), t);
    EXPECT_FALSE(g.due(2, t + milliseconds(100)));
    g.add(id(20, 2), paths({L"C:\\b"}), t + milliseconds(200));
    EXPECT_FALSE(g.due(1, t + milliseconds(300)));
    EXPECT_TRUE(g.due(0, t + milliseconds(400)));
    EXPECT_TRUE(g.due(-3, t + milliseconds(400)));  // a count below zero is zero
    EXPECT_EQ(g.take().size(), 2u);
}

// A start that never arrives (killed on its way) holds the list back only
// so long; its count is then taken as the new zero.
TEST(Gatherer, AStartThatNeverArrivesHoldsBackOnlySoLong) {
    Gatherer g;
    const auto t = Clock::now();
    g.add(id(10, 1), paths({L"C:\\a"}), t);
    EXPECT_FALSE(g.due(1, t + Gatherer::Quiet - milliseconds(1)));
    EXPECT_TRUE(g.due(1, t + Gatherer::Quiet));
    EXPECT_EQ(g.take(), paths({L"C:\\a"}));
    // The lost start still counts 1: later hand-overs do not wait for it ...
    g.add(id(40, 4), paths({L"C:\\d"}), t + milliseconds(5000));
    EXPECT_FALSE(g.due(2, t + milliseconds(5001)));  // ... only for those really on their way
    EXPECT_TRUE(g.due(1, t + milliseconds(5002)));
    g.take();
    // It went on after all: the count falls below the new zero, which follows it.
    g.add(id(50, 5), paths({L"C:\\e"}), t + milliseconds(6000));
    EXPECT_TRUE(g.due(0, t + milliseconds(6001)));
    g.take();
    g.add(id(60, 6), paths({L"C:\\f"}), t + milliseconds(7000));
    EXPECT_FALSE(g.due(1, t + milliseconds(7001)));
}

TEST(Gatherer, AStreamOfStartsIsTakenInAfterTheLongestWait) {
    Gatherer g;
    const auto t = Clock::now();
    auto now = t;
    for (uint32_t i = 0; now - t < Gatherer::Longest; ++i, now += milliseconds(500)) {
        g.add(id(i, i), paths({L"C:\\x"}), now);
        EXPECT_FALSE(g.due(5, now));
    }
    EXPECT_TRUE(g.due(5, now));
}

}  // namespace
}  // namespace zv::handoff
