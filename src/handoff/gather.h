// The running window's side of hand-overs from many starts at once: Explorer
// starts one copy of the program per selected file for a verb it runs
// through a command line ("Open with" on a selection, say), and every copy
// hands its path over. The window gathers the parts here, each part once
// however often its sender had to send it, and takes them in as one list in
// the order the copies were started, once no started copy is still on its way.
// Portable: the platform layer supplies the clock, the count of starts on
// their way and the carrier.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace zv::handoff {

// One message of a start's hand-over: who sent it (when the sender's process
// was started, in the platform's units, and its process id) and which of the
// sender's messages it is. Travels as the message's token.
struct PartId {
    uint64_t started = 0;
    uint32_t sender = 0;
    uint16_t part = 0;
    uint16_t parts = 1;

    bool operator<(const PartId& o) const {
        return std::tie(started, sender, part, parts) < std::tie(o.started, o.sender, o.part, o.parts);
    }
};

// "P1:" then the four fields in fixed-width hexadecimal, colon-separated:
// every part's token has the same length, so a list splits into the same
// messages whatever its token says.
std::string partToken(const PartId& id);
inline constexpr size_t PartTokenBytes = 3 + 16 + 1 + 8 + 1 + 4 + 1 + 4;
// The id in a token, or nothing when it is not one (an empty token, say):
// such a part is taken as it comes, after the others and never merged.
std::optional<PartId> parsePartToken(std::string_view token);

class Gatherer {
public:
    using Clock = std::chrono::steady_clock;
    // With nothing on the way, and no count that could be trusted either:
    // the gathered paths go in after this long without a new part ...
    static constexpr std::chrono::milliseconds Quiet{1500};
    // ... and after this long whatever is still on the way.
    static constexpr std::chrono::milliseconds Longest{10000};

    enum class Added {
        Repeat,         // this part was here already: nothing added
        Part,           // added; the sender has more parts to send
        SenderComplete  // added, and with it every part of its sender
    };
    // One part's paths, in their order.
    Added add(const std::optional<PartId>& id, std::vector<std::wstring> paths, Clock::time_point now);

    bool empty() const { return waiting.empty(); }

    // Whether to take in what is gathered now. `pending` is the number of
    // starts that counted themselves as on their way and have not been
    // counted off yet. A start that never arrives (it was killed) would hold
    // the list back for ever: after Quiet without a part, or Longest in all,
    // the gathered paths go in, and the count as it stands then is taken as
    // the new zero until it falls below it.
    bool due(int64_t pending, Clock::time_point now);

    // Everything gathered, in the order the senders were started (senders
    // started at the same moment in the order their first parts arrived),
    // each sender's parts in their order, parts without an id last, as they
    // came. Empties the gatherer; the parts stay known as taken.
    std::vector<std::wstring> take();

private:
    using SenderKey = std::pair<uint64_t, uint32_t>;  // started, sender
    struct Waiting {
        bool identified = false;
        SenderKey sender{};
        uint16_t part = 0;
        uint64_t arrival = 0;  // the arrival number of the sender's first part
        std::vector<std::wstring> paths;
    };
    struct Sender {
        uint64_t firstArrival = 0;
        std::set<uint16_t> parts;  // every part that arrived, taken in or not
    };

    std::vector<Waiting> waiting;
    std::map<SenderKey, Sender> senders;  // every sender met: a repeat is known however late it comes
    uint64_t arrivals = 0;
    int64_t baseline = 0;
    Clock::time_point firstWaiting{}, lastArrival{};
};

}  // namespace zv::handoff
