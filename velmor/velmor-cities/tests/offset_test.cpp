// Zone offsets of local civil times against Python's zoneinfo on the same
// system tzdata (tests/data/zone_offsets.py): every atlas zone, 8 local times
// a year from 1950 to 2030, and the local times in and around every gap and
// overlap it finds there. Offsets are whole minutes, so every row must agree
// exactly.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "temp_dir.hpp"
#include "velmor_cities/cities.hpp"

namespace {

using namespace std::chrono;
using velmor_cities::offset_minutes_at;

// Month and day go in as plain numbers and the time of day is added as durations, so the result is
// a wall-clock reading with no zone attached. A reading that a zone skips or repeats can therefore
// be built like any other.
local_seconds at(int y, unsigned mo, unsigned d, int h, int mi, int s = 0) {
  return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Gives none unless all six numbers convert. The fields are read as int because %d writes through
// int pointers, and month and day are cast afterwards for at().
std::optional<local_seconds> parse_local(const std::string& text) {
  int y, mo, d, h, mi, s;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6) return std::nullopt;
  return at(y, static_cast<unsigned>(mo), static_cast<unsigned>(d), h, mi, s);
}

// popen hands the command to a shell, where the single quotes keep a path with spaces together as
// one argument.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TEST(OffsetMinutesAt, AgreesWithZoneinfoForEveryAtlasZone) {
  std::set<std::string_view> zones;
  for (const auto& city : velmor_cities::all()) zones.insert(city.tz);
  TempDir dir;
  {
    // The enclosing block closes the stream, which flushes the list to disk before the script is
    // started to read it.
    std::ofstream list(dir / "zones.txt");
    for (std::string_view zone : zones) list << zone << '\n';
  }
  // The paths are ours (build and temporary directories), never input.
  const std::string command = quoted(VELMOR_ORACLE_PYTHON) + " " +
                              quoted(std::filesystem::path(VELMOR_TEST_DATA_DIR) / "zone_offsets.py") + " " +
                              quoted(dir / "zones.txt") + " 1950 2030";
  // A null pipe means the shell could not be started at all. A missing interpreter or a failing
  // script shows up only in the status from pclose.
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr) << command;

  std::size_t rows = 0, mismatches = 0, nones = 0;
  std::map<std::string, std::size_t> tags;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::istringstream line(buffer);
    std::string zone, local_text, expected, tag;
    std::getline(line, zone, '\t');
    std::getline(line, local_text, '\t');
    std::getline(line, expected, '\t');
    // Read up to the line feed that fgets leaves in the buffer, so the tag compares equal to plain
    // "sample", "gap" or "overlap".
    std::getline(line, tag);
    const auto local = parse_local(local_text);
    ASSERT_TRUE(local.has_value()) << buffer;
    const auto got = offset_minutes_at(zone, *local);
    const std::string got_text = got ? std::to_string(*got) : "none";
    ++rows;
    ++tags[tag];
    // Counts what zoneinfo expects, not what was returned, so the total is independent of the code
    // under test.
    nones += expected == "none" ? 1 : 0;
    // The increment runs on every differing row, but only the first 20 are printed: the 21st
    // raises the count to 21 and adds no message.
    if (got_text != expected && ++mismatches <= 20) {
      ADD_FAILURE() << zone << " " << local_text << " (" << tag << "): got " << got_text << ", zoneinfo "
                    << expected;
    }
  }
  // Without this check a script that died midway would pass on the rows it had already printed.
  ASSERT_EQ(::pclose(pipe), 0) << command;
  EXPECT_EQ(mismatches, 0u) << "of " << rows << " rows";
  // 356 zones × 81 years × 8 samples, plus five rows at each change; with
  // tzdata 2025b about 8,400 gaps and as many overlaps.
  EXPECT_EQ(tags["sample"], zones.size() * 81 * 8);
  // Five rows per change make this at least 25,000 rows. It is a lower bound because the number of
  // changes varies with the installed tzdata.
  EXPECT_GT(tags["gap"], 5'000u * 5);
  EXPECT_GT(tags["overlap"], 5'000u * 5);
  EXPECT_GT(nones, 15'000u);
}

// `minutes` counts east of UTC, so +05:30 is 5 × 60 + 30 = 330; nullopt stands for a skipped local
// time as well as for an unknown zone.
struct OffsetCase {
  const char* zone;
  local_seconds local;
  std::optional<std::int32_t> minutes;
  const char* why;
};

TEST(OffsetMinutesAt, QuotedZonesGapsOverlapsAndUnknownNames) {
  // In row 6, 01:30 happens twice, first at -240 and then at -300, and the earlier one is
  // expected. In row 8, -2670 s / 60 is -44.5, which rounding down would turn into -45.
  const OffsetCase cases[] = {
      {"Asia/Kolkata", at(2020, 6, 15, 12, 0), 330, "1: +05:30 (quoted)"},
      {"Asia/Kathmandu", at(2020, 6, 15, 12, 0), 345, "2: +05:45 (quoted)"},
      {"America/St_Johns", at(2020, 1, 15, 12, 0), -210, "3: -03:30 in winter (quoted)"},
      {"America/St_Johns", at(2020, 7, 15, 12, 0), -150, "4: -02:30 in summer (zoneinfo)"},
      {"America/New_York", at(2024, 3, 10, 2, 30), std::nullopt, "5: spring gap (zoneinfo: none)"},
      {"America/New_York", at(2024, 11, 3, 1, 30), -240, "6: autumn overlap, summer offset"},
      {"Europe/Paris", at(2045, 7, 1, 12, 0), 120, "7: after 2037, POSIX rule (zoneinfo)"},
      {"Africa/Monrovia", at(1960, 1, 1, 0, 0), -44, "8: -00:44:30 truncated toward zero"},
      {"Europe/Bratislava", at(2020, 1, 1, 0, 0), 60, "9: a link"},
      {"America/Lima ", at(2020, 1, 1, 0, 0), std::nullopt, "10: not exact"},
      {"america/lima", at(2020, 1, 1, 0, 0), std::nullopt, "11: case-sensitive"},
      {"Mars/Olympus_Mons", at(2020, 1, 1, 0, 0), std::nullopt, "12: unknown"},
      {"../../../etc/localtime", at(2020, 1, 1, 0, 0), std::nullopt, "13: a path, not a zone"},
      {"localtime", at(2020, 1, 1, 0, 0), std::nullopt, "14: a file, not a zone"},
  };
  for (const OffsetCase& c : cases) EXPECT_EQ(offset_minutes_at(c.zone, c.local), c.minutes) << c.why;

  const auto lima = velmor_cities::search("lima", 100);
  for (const auto& city : lima) {
    if (city.get().label() == "Lima, PE") {
      // The member takes the zone from the city itself: five hours behind UTC is -300.
      EXPECT_EQ(city.get().offset_minutes_at(at(2020, 1, 1, 0, 0)), -300);
    }
  }
}

}  // namespace
