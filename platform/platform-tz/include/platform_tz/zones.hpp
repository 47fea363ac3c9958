#pragma once
// platform_tz — the system's IANA time-zone database, looked up by name.
//
//   known_zones()               every zone and link name the database lists, sorted
//   is_known_zone(name)         whether `name` is one of them, exactly and case-sensitively
//   resolve_local(name, local)  how a local civil time falls in that zone: once, never
//                               (skipped by a forward change) or twice (a backward change)
//   resolve_local_here(local)   the same in the zone the process runs in: TZ when it
//                               names a known zone (a leading ":" allowed), else the
//                               zone of /etc/localtime, else UTC
//
// The database is the system's tzdata: the directory named by TZDIR when it is
// set and not empty, else /usr/share/zoneinfo. The name list comes from its
// tzdata.zi (its "Z" zone and "L" link lines), read once on first use; without
// that file no name is known. A name is handed to the database only after it
// is found in the list, so outside text never becomes a path under the zone
// directory: "localtime", "posix/Europe/Paris", "../../etc/passwd" and
// "Fixed/UTC+05:00" are not zones here.
//
// Offsets come from the zone's transitions and, past the last one listed, from
// the POSIX rule at the end of its TZif file (RFC 8536 section 3.3), so dates
// after 2037 keep their daylight-saving changes.
//
// Thread safety: every function may be called from any thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform_tz {

// The sorted, duplicate-free list of zone and link names ("America/Lima", "UTC").
std::span<const std::string> known_zones();

// Binary search in known_zones().
bool is_known_zone(std::string_view name);

enum class LocalTimeKind : std::uint8_t {
  Unique = 0,    // the local time occurs once
  Skipped = 1,   // it falls in the gap of a forward change and never occurs
  Repeated = 2,  // it falls in the overlap of a backward change and occurs twice
};

// Offsets are local time minus UTC, in seconds.
struct LocalTimeInfo {
  LocalTimeKind kind;
  // Unique: the offset in force. Skipped: the offset before the change.
  // Repeated: the offset of the earlier instant, the one before the change.
  std::int32_t earlier_offset_s;
  // Unique: the same offset again. Skipped and Repeated: the offset after the change.
  std::int32_t later_offset_s;

  bool operator==(const LocalTimeInfo&) const = default;
};

// Resolves `local` (a civil date and time of day, no zone, years −30000 to
// 30000) in the zone named `zone`; none when the name is not a known zone, its
// data cannot be read, or the date lies outside those years.
std::optional<LocalTimeInfo> resolve_local(std::string_view zone, std::chrono::local_seconds local);

// The environment and /etc/localtime are read on every call, so a changed TZ
// takes effect at once.
std::optional<LocalTimeInfo> resolve_local_here(std::chrono::local_seconds local);

}  // namespace platform_tz
