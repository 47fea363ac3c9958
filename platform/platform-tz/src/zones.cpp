// platform_tz — zone names from tzdata.zi, local-time resolution through cctz.
//
// Invariants:
//   1. The name list is built once, on the first call that needs it, and never
//      changes afterwards; it is read without a lock.
//   2. cctz::load_time_zone is called only with a name from that list, or
//      with the fixed path /etc/localtime.

#include "platform_tz/zones.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <cctz/civil_time.h>
#include <cctz/time_zone.h>

namespace platform_tz {
namespace {

// The same directory cctz reads the zone files from (it honours TZDIR too).
std::string zone_directory() {
  const char* dir = std::getenv("TZDIR");
  if (dir != nullptr && *dir != '\0') return dir;
  return "/usr/share/zoneinfo";
}

// tzdata.zi is zic's compact input (tz's "make tzdata.zi"): a zone starts
// with the line "Z <name> ...", a link is "L <target> <name>".
std::vector<std::string> read_names() {
  std::vector<std::string> names;
  std::ifstream in(zone_directory() + "/tzdata.zi");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string tag, first, second;
    fields >> tag >> first;
    if (tag == "Z" && !first.empty()) {
      names.push_back(first);
    } else if (tag == "L" && (fields >> second)) {
      names.push_back(second);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

const std::vector<std::string>& names() {
  static const std::vector<std::string> list = read_names();
  return list;
}

cctz::civil_second to_civil(std::chrono::local_seconds local) {
  using namespace std::chrono;
  const local_days day = floor<days>(local);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> tod{local - day};
  return cctz::civil_second(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                            static_cast<unsigned>(ymd.day()), tod.hours().count(),
                            tod.minutes().count(), tod.seconds().count());
}

// std::chrono::year holds −32767 to 32767; civil times are taken within
// years −30000 to 30000 (about ±11.7 million days from 1970) so that the
// calendar conversion never leaves its range.
constexpr std::int64_t kMaxDaysFromEpoch = 11'700'000;

std::int32_t offset_at(const cctz::time_zone& tz, const cctz::time_point<cctz::seconds>& instant) {
  return static_cast<std::int32_t>(tz.lookup(instant).offset);
}

}  // namespace

std::span<const std::string> known_zones() { return names(); }

bool is_known_zone(std::string_view name) {
  const auto& list = names();
  return std::binary_search(list.begin(), list.end(), name, std::less<>{});
}

namespace {

std::optional<LocalTimeInfo> resolve_in(const cctz::time_zone& tz, std::chrono::local_seconds local) {
  const auto days_from_epoch = std::chrono::floor<std::chrono::days>(local).time_since_epoch().count();
  if (days_from_epoch > kMaxDaysFromEpoch || days_from_epoch < -kMaxDaysFromEpoch) return std::nullopt;
  const cctz::time_zone::civil_lookup found = tz.lookup(to_civil(local));
  switch (found.kind) {
    case cctz::time_zone::civil_lookup::UNIQUE: {
      const std::int32_t offset = offset_at(tz, found.pre);
      return LocalTimeInfo{LocalTimeKind::Unique, offset, offset};
    }
    case cctz::time_zone::civil_lookup::SKIPPED:
      // `trans` is the first instant of the new offset.
      return LocalTimeInfo{LocalTimeKind::Skipped, offset_at(tz, found.trans - cctz::seconds(1)),
                           offset_at(tz, found.trans)};
    case cctz::time_zone::civil_lookup::REPEATED:
      // `pre` is the earlier instant, read with the offset before the change.
      return LocalTimeInfo{LocalTimeKind::Repeated, offset_at(tz, found.pre), offset_at(tz, found.post)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<LocalTimeInfo> resolve_local(std::string_view zone, std::chrono::local_seconds local) {
  if (!is_known_zone(zone)) return std::nullopt;
  cctz::time_zone tz;
  if (!cctz::load_time_zone(std::string(zone), &tz)) return std::nullopt;
  return resolve_in(tz, local);
}

std::optional<LocalTimeInfo> resolve_local_here(std::chrono::local_seconds local) {
  cctz::time_zone tz = cctz::utc_time_zone();
  std::string name;
  if (const char* tz_env = std::getenv("TZ"); tz_env != nullptr) name = tz_env;
  if (!name.empty() && name[0] == ':') name.erase(0, 1);
  if (!(is_known_zone(name) && cctz::load_time_zone(name, &tz))) {
    // The system's own zone file, at its fixed path (cctz reads an absolute
    // path as it is); UTC when it is missing or unreadable.
    if (!cctz::load_time_zone("/etc/localtime", &tz)) tz = cctz::utc_time_zone();
  }
  return resolve_in(tz, local);
}

}  // namespace platform_tz
