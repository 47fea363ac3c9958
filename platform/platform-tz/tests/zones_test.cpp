// platform_tz: the zone-name list and the resolution of local civil times.
//
// Expected offsets are Python's zoneinfo (datetime with fold=0 and fold=1, a
// round trip through UTC to tell a skipped time) on the same system tzdata.

#include "platform_tz/zones.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace std::chrono;
using platform_tz::LocalTimeInfo;
using platform_tz::LocalTimeKind;

// Builds a civil time without a zone; the zone is chosen by the call that resolves it.
local_seconds at(int y, unsigned mo, unsigned d, int h, int mi) {
  return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi};
}

TEST(KnownZones, ListIsSortedWithoutDuplicatesAndHoldsZonesAndLinks) {
  const auto zones = platform_tz::known_zones();
  ASSERT_GT(zones.size(), 400u);  // tzdata 2025b lists 447 zones and 151 links
  // Looks for a neighbour pair whose first name is greater than or equal to the second. Finding
  // none proves both the order, which the binary search in is_known_zone relies on, and the
  // absence of duplicates.
  EXPECT_TRUE(std::adjacent_find(zones.begin(), zones.end(), std::greater_equal<>{}) == zones.end());
  // 1-4: zones; 5-6: links of the "backward" file.
  for (const char* name : {"America/Lima", "Asia/Kathmandu", "Etc/UTC", "Factory", "Europe/Bratislava",
                           "Asia/Calcutta"}) {
    EXPECT_TRUE(platform_tz::is_known_zone(name)) << name;
  }
}

TEST(KnownZones, NamesThatAreOnlyFilesOrPathsAreRefused) {
  // 1: the host's zone file; 2: the POSIX copy tree; 3-4: path escapes;
  // 5: cctz's own fixed-offset syntax; 6-8: not exact; 9: empty.
  for (const char* name : {"localtime", "posix/America/Lima", "../../etc/passwd", "/etc/localtime",
                           "Fixed/UTC+05:00", "america/lima", "America/Lima ", "zone.tab", ""}) {
    EXPECT_FALSE(platform_tz::is_known_zone(name)) << name;
    // The date is an ordinary one, so an empty result comes from the name and not from the range
    // check.
    EXPECT_EQ(platform_tz::resolve_local(name, at(2020, 1, 1, 0, 0)), std::nullopt) << name;
  }
}

// Loads each listed zone once. Any kind of answer will do; an empty one means that a name is
// listed but its data cannot be loaded.
TEST(KnownZones, EveryListedNameHasReadableData) {
  for (const std::string& name : platform_tz::known_zones()) {
    EXPECT_TRUE(platform_tz::resolve_local(name, at(2000, 6, 15, 12, 0)).has_value()) << name;
  }
}

// `why` does not take part in the check; it only labels a failure.
struct ResolveCase {
  const char* zone;
  local_seconds local;
  LocalTimeInfo expected;
  const char* why;
};

// Each time lies inside the change it tests. In New York 02:00 jumps to 03:00, so 02:30 is skipped
// and the offset goes from -18000 to -14400. Lord Howe moves by only 1800 s, so its overlap runs
// from 01:30 to 02:00 and holds 01:45. Apia goes from -36000 to 50400, a difference of 86400 s,
// which drops the whole of 30 December.
TEST(ResolveLocal, MatchesZoneinfo) {
  const ResolveCase cases[] = {
      {"America/New_York", at(2024, 3, 10, 2, 30), {LocalTimeKind::Skipped, -18000, -14400}, "spring gap"},
      {"America/New_York", at(2024, 11, 3, 1, 30), {LocalTimeKind::Repeated, -14400, -18000}, "autumn overlap"},
      // Past 2037 the fat TZif files list no transitions; the POSIX rule applies.
      {"America/New_York", at(2045, 7, 1, 12, 0), {LocalTimeKind::Unique, -14400, -14400}, "2045 summer"},
      {"America/New_York", at(2045, 11, 5, 1, 30), {LocalTimeKind::Repeated, -14400, -18000}, "2045 overlap"},
      {"Europe/London", at(2024, 3, 31, 1, 30), {LocalTimeKind::Skipped, 0, 3600}, "BST starts"},
      {"Australia/Lord_Howe", at(2024, 4, 7, 1, 45), {LocalTimeKind::Repeated, 39600, 37800}, "half-hour DST"},
      {"Australia/Lord_Howe", at(2024, 10, 6, 2, 15), {LocalTimeKind::Skipped, 37800, 39600}, "half-hour gap"},
      {"Asia/Kathmandu", at(1985, 12, 31, 23, 55), {LocalTimeKind::Unique, 19800, 19800}, "+05:30 era"},
      {"Asia/Kathmandu", at(1986, 1, 1, 0, 5), {LocalTimeKind::Skipped, 19800, 20700}, "to +05:45"},
      {"Africa/Monrovia", at(1960, 1, 1, 0, 0), {LocalTimeKind::Unique, -2670, -2670}, "-00:44:30"},
      {"Pacific/Apia", at(2011, 12, 30, 12, 0), {LocalTimeKind::Skipped, -36000, 50400}, "skipped day"},
      {"Europe/Bratislava", at(1990, 7, 1, 0, 0), {LocalTimeKind::Unique, 7200, 7200}, "link"},
  };
  for (const ResolveCase& c : cases) {
    const auto got = platform_tz::resolve_local(c.zone, c.local);
    // Stops before the dereferences below when the zone gives no result.
    ASSERT_TRUE(got.has_value()) << c.zone << " " << c.why;
    // Kind and offsets are compared one by one, so a failure names the field that differs; the
    // cast lets the kind print as a number.
    EXPECT_EQ(static_cast<int>(got->kind), static_cast<int>(c.expected.kind)) << c.zone << " " << c.why;
    EXPECT_EQ(got->earlier_offset_s, c.expected.earlier_offset_s) << c.zone << " " << c.why;
    EXPECT_EQ(got->later_offset_s, c.expected.later_offset_s) << c.zone << " " << c.why;
  }
}

TEST(ResolveLocal, DatesBeyondTheCalendarRangeGiveNone) {
  // 2^50 seconds is about 13 billion days, far past the limit of 11.7 million. "UTC" is a known
  // zone, so the range check is what gives none, here and for the negative value.
  EXPECT_EQ(platform_tz::resolve_local("UTC", local_seconds{seconds{1LL << 50}}), std::nullopt);
  EXPECT_EQ(platform_tz::resolve_local("UTC", local_seconds{seconds{-(1LL << 50)}}), std::nullopt);
}

}  // namespace

// Changes TZ for the whole process and works because the variable is read anew on each call. The
// steps follow the order of fallback, and TZ is left unset at the end.
TEST(ResolveLocalHere, TzThenEtcLocaltimeThenUtc) {
  using namespace std::chrono;
  // In Madrid clocks go back from 03:00 to 02:00 on this day, so 02:30 occurs twice. Lima stays at
  // -5 h, which tells the two zones apart.
  const local_seconds repeated = local_days{2024y / October / 27} + 2h + 30min;
  ::setenv("TZ", "Europe/Madrid", 1);
  EXPECT_EQ(platform_tz::resolve_local_here(repeated)->kind, platform_tz::LocalTimeKind::Repeated);
  ::setenv("TZ", ":America/Lima", 1);
  // The right offset shows that the leading colon was dropped before the name was looked up.
  EXPECT_EQ(platform_tz::resolve_local_here(repeated)->earlier_offset_s, -5 * 3600);
  // An unknown name: the system's zone, the same as /etc/localtime names.
  ::setenv("TZ", "Nowhere/Zone", 1);
  const auto here = platform_tz::resolve_local_here(repeated);
  ASSERT_TRUE(here.has_value());
  std::error_code ec;
  // With the error code a missing file or one that is no link does not throw; `ec` is set and the
  // name falls back to "UTC".
  const std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  const auto at = target.find("zoneinfo/");
  // "zoneinfo/" has nine characters, so a target of /usr/share/zoneinfo/Europe/Paris leaves
  // Europe/Paris.
  const std::string system_zone = ec || at == std::string::npos ? "UTC" : target.substr(at + 9);
  EXPECT_EQ(here, platform_tz::resolve_local(system_zone, repeated)) << system_zone;
  ::unsetenv("TZ");
}
