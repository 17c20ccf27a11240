#include "media/dates.h"

namespace zv {

namespace {

// Exactly `width` digits at `at`.
bool digitsAt(std::string_view s, size_t at, size_t width, int32_t& out) {
    if (at + width > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<CivilTime> parseMetadataDate(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    CivilTime t;
    if (!digitsAt(s, 0, 4, t.year) || s.size() < 10 || (s[4] != ':' && s[4] != '-') || s[7] != s[4] ||
        !digitsAt(s, 5, 2, t.month) || !digitsAt(s, 8, 2, t.day))
        return std::nullopt;
    if (s.size() > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || !digitsAt(s, 11, 2, t.hour) || s.size() < 16 || s[13] != ':' ||
            !digitsAt(s, 14, 2, t.minute))
            return std::nullopt;
        size_t at = 16;
        if (at < s.size() && s[at] == ':') {
            if (!digitsAt(s, at + 1, 2, t.second)) return std::nullopt;
            at += 3;
            if (at < s.size() && s[at] == '.') {
                size_t end = at + 1;
                while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
                t.millis = subSecondMillis(s.substr(at + 1, end - at - 1));
                at = end;
            }
        }
        // What may follow is the offset: Z, +hh:mm or -hh:mm, nothing else.
        if (at < s.size() && s[at] != 'Z' && s[at] != '+' && s[at] != '-') return std::nullopt;
    }
    if (t.year == 0 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 60)
        return std::nullopt;
    return t;
}

int32_t subSecondMillis(std::string_view digits) {
    while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\0')) digits.remove_suffix(1);
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    if (digits.empty()) return -1;
    int32_t millis = 0;
    for (size_t i = 0; i < 3; ++i) {
        int32_t d = 0;
        if (i < digits.size()) {
            if (digits[i] < '0' || digits[i] > '9') return -1;
            d = digits[i] - '0';
        }
        millis = millis * 10 + d;
    }
    for (size_t i = 3; i < digits.size(); ++i)
        if (digits[i] < '0' || digits[i] > '9') return -1;
    return millis;
}

std::optional<int64_t> quickTimeToUnix(uint64_t seconds) {
    constexpr uint64_t From1904To1970 = 2082844800;
    if (seconds <= From1904To1970) return std::nullopt;
    return int64_t(seconds - From1904To1970);
}

}  // namespace zv
