// The date texts metadata holds, read into civil times. Shared by the
// platforms' readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/facts.h"

namespace zv {

// "2020:01:02 03:04:05" (Exif; '-' is taken for ':' in the date too) or the
// ISO 8601 forms of XMP: "2020-01-02T03:04:05.123+02:00", "2020-01-02T03:04",
// "2020-01-02". The clock time is kept as written, whatever the offset.
// Nothing for an empty, zero ("0000:00:00 00:00:00") or malformed date.
std::optional<CivilTime> parseMetadataDate(std::string_view text);

// Exif's sub-second digits ("123", "5", "04 ") as milliseconds; -1 when none.
int32_t subSecondMillis(std::string_view digits);

// Seconds since 1904-01-01 UTC (QuickTime), as seconds since 1970 UTC;
// nothing for 0 (no date) or a value before 1970.
std::optional<int64_t> quickTimeToUnix(uint64_t seconds);

}  // namespace zv
