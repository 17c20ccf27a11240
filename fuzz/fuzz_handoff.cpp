// The reader of the message a later copy sends the running one: any bytes
// (the sender is not trusted to be well-behaved), and the writer's output
// read back.
#include <string>
#include <string_view>
#include <vector>

#include "handoff/handoff.h"
#include "fuzz_input.h"

using namespace zv;

namespace {

void checkRead(std::string_view bytes) {
    const auto m = handoff::decode(bytes);
    if (!m) return;
    if (bytes.size() > handoff::MaxMessageBytes) fuzz::fail("a message over the limit was read");
    if (m->token.size() > handoff::MaxTokenBytes) fuzz::fail("the token is bounded");
    for (const std::string& p : m->paths)
        if (p.empty() || p.size() > handoff::MaxPathBytes) fuzz::fail("a path is never empty nor over the limit");
    // Exactly one spelling per message: writing it again gives the same bytes.
    const std::vector<std::string> again = handoff::encode(m->token, m->paths);
    if (again.size() != 1 || again[0] != bytes) fuzz::fail("read and written again, the bytes differ");
}

// Paths cut from the input at zero bytes, through the writer and back.
void checkRoundTrip(std::string_view bytes) {
    std::vector<std::string> paths;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\0') {
            if (i > start) paths.emplace_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    std::vector<std::string> back;
    for (const std::string& message : handoff::encode("token", paths)) {
        const auto m = handoff::decode(message);
        if (!m || m->token != "token") fuzz::fail("the writer's message is read");
        back.insert(back.end(), m->paths.begin(), m->paths.end());
    }
    if (back != paths) fuzz::fail("every path comes back, in its order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkRead(bytes);
    checkRoundTrip(bytes);
    return 0;
}
