#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handoff/handoff.h"

namespace zv::handoff {
namespace {

// Least significant byte first on any machine: 2 becomes 02 00 00 00, so the item for "/a" is
// those four bytes and then the two characters.
std::string u32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    return s;
}
std::string item(const std::string& bytes) { return u32(uint32_t(bytes.size())) + bytes; }

TEST(Handoff, PathsSurviveAsBytes) {
    const std::vector<std::string> paths = {"/home/me/my folder", "/tmp/报告.txt", std::string("/tmp/a\xff\xfe b")};
    const std::vector<std::string> messages = encode("token_TIME42", paths);
    ASSERT_EQ(messages.size(), 1u);
    const auto m = decode(messages[0]);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->token, "token_TIME42");
    EXPECT_EQ(m->paths, paths);
}

TEST(Handoff, ALongListIsSplitIntoMessagesWithinTheLimit) {
    std::vector<std::string> paths;
    // Paths of 1007 to 1010 bytes, about 3 MB in all. Each ends in its own number, so a lost,
    // doubled or swapped one breaks the comparison at the end.
    for (int i = 0; i < 3000; ++i) paths.push_back("/data/" + std::string(1000, 'a' + char(i % 26)) + std::to_string(i));
    const std::vector<std::string> messages = encode("", paths);
    ASSERT_GT(messages.size(), 1u);
    std::vector<std::string> back;
    for (const std::string& bytes : messages) {
        EXPECT_LE(bytes.size(), MaxMessageBytes);
        const auto m = decode(bytes);
        ASSERT_TRUE(m);
        back.insert(back.end(), m->paths.begin(), m->paths.end());
    }
    EXPECT_EQ(back, paths);
}

TEST(Handoff, WithoutPathsOnlyTheTokenGoes) {
    // A start without paths: the running copy only comes to the front.
    const std::vector<std::string> messages = encode("t", {});
    ASSERT_EQ(messages.size(), 1u);
    const auto m = decode(messages[0]);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->token, "t");
    EXPECT_TRUE(m->paths.empty());
    // Paths given but none that names a file: nothing is sent for them.
    EXPECT_TRUE(encode("t", {"", std::string(MaxPathBytes + 1, 'x')}).empty());
}

TEST(Handoff, MalformedMessagesAreRefused) {
    const std::string good = std::string(Magic) + u32(2) + item("") + item("/a");
    ASSERT_TRUE(decode(good));
    const std::string cases[] = {
        "",
        "TOLVANE",
        std::string("TOLVANE2") + u32(2) + item("") + item("/a"),       // another version
        std::string(Magic) + u32(0),                                     // not even the token
        std::string(Magic) + u32(2) + item("") + item(""),               // an empty path
        std::string(Magic) + u32(3) + item("") + item("/a"),             // fewer items than counted
        std::string(Magic) + u32(0xFFFFFFFF) + item("") + item("/a"),    // a count nothing could hold
        std::string(Magic) + u32(2) + item("") + u32(0xFFFFFFF0) + "/a", // a length past the end
        std::string(Magic) + u32(2) + item("") + u32(3) + "/a",          // an item cut short
        good + "x",                                                      // bytes after the last item
        std::string(Magic) + u32(2) + item(std::string(MaxTokenBytes + 1, 't')) + item("/a"),
        std::string(Magic) + u32(2) + item("") + item("/" + std::string(MaxPathBytes, 'p')),
        std::string(Magic) + u32(2) + item("") + item(std::string(MaxMessageBytes, 'p')),  // over the message limit
    };
    for (const std::string& bytes : cases) EXPECT_FALSE(decode(bytes)) << bytes.size() << " bytes";
}

}  // namespace
}  // namespace zv::handoff
