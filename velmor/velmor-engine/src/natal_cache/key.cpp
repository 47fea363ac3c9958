// The natal cache's key: the fields that decide a chart, and their hash.

#include <bit>
#include <cstring>
#include <string>

#include "natal_cache/siphash.hpp"
#include "velmor_engine/natal_cache.hpp"

namespace velmor_engine::natal_cache {

namespace {

// The byte stream of the hash, written as Rust's Hash implementations feed a
// Hasher: little-endian integers, texts with a 0xFF terminator, lengths and
// option tags as 8-byte words.
class Feed {
 public:
  // Appends the value's bytes, lowest first. Going through the unsigned type keeps the shift free
  // of sign bits: a 32-bit 258 gives 02 01 00 00, and -1 gives four FF bytes.
  template <class Int>
  void integer(Int v) {
    using U = std::make_unsigned_t<Int>;
    U u = static_cast<U>(v);
    for (std::size_t i = 0; i < sizeof(U); ++i) {
      bytes_.push_back(static_cast<char>(u & 0xFF));
      if constexpr (sizeof(U) > 1) u >>= 8;
    }
  }
  // Hashes the bit pattern, in step with same_bits, so values that compare equal also hash equal.
  void real(double v) { integer(std::bit_cast<std::uint64_t>(v)); }
  // The terminator keeps neighbouring texts apart: "ab" then "c" feeds other bytes than "a" then
  // "bc". The byte 0xFF does not occur in valid UTF-8.
  void text(std::string_view s) {
    bytes_.append(s);
    bytes_.push_back(static_cast<char>(0xFF));
  }
  void flag(bool b) { integer(static_cast<std::uint8_t>(b ? 1 : 0)); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Unlike ==, this makes a NaN equal to itself when its bits match, so a key always equals its own
// copy, and it tells 0.0 from -0.0.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

// Must cover the same fields as hash_fields. A field that decides the chart but is left out here
// would make two different charts count as the same key.
bool KeyFields::operator==(const KeyFields& o) const {
  return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
         same_bits(second, o.second) && tz_offset_minutes == o.tz_offset_minutes &&
         same_bits(latitude_deg, o.latitude_deg) && same_bits(longitude_deg, o.longitude_deg) &&
         same_bits(altitude_m, o.altitude_m) && house_system == o.house_system && zodiac == o.zodiac &&
         ayanamsha == o.ayanamsha && bodies == o.bodies && include_south_node == o.include_south_node &&
         include_lilith == o.include_lilith && include_main_belt_asteroids == o.include_main_belt_asteroids &&
         include_fixed_stars == o.include_fixed_stars && offset_seconds == o.offset_seconds;
}

KeyFields key_fields(const velmor_model::StoredBirthData& birth, const velmor_model::StoredChartConfig& config,
                     std::int64_t offset_seconds) {
  // The values are matched to the members by position. Swapping two neighbours of the same type,
  // such as latitude and longitude, would still compile, so a new field must go in at its place in
  // the struct.
  return KeyFields{birth.year,
                   birth.month,
                   birth.day,
                   birth.hour,
                   birth.minute,
                   birth.second,
                   birth.tz_offset_minutes,
                   birth.latitude_deg,
                   birth.longitude_deg,
                   birth.altitude_m,
                   config.house_system,
                   config.zodiac,
                   config.ayanamsha,
                   config.bodies,
                   config.include_south_node,
                   config.include_lilith,
                   config.include_main_belt_asteroids,
                   config.include_fixed_stars,
                   offset_seconds};
}

// The order of the feeds is part of the hash; moving a line changes the value for the same fields.
std::uint64_t hash_fields(const KeyFields& f) {
  Feed feed;
  feed.integer(f.year);
  feed.integer(f.month);
  feed.integer(f.day);
  feed.integer(f.hour);
  feed.integer(f.minute);
  feed.real(f.second);
  feed.integer(f.tz_offset_minutes);
  feed.real(f.latitude_deg);
  feed.real(f.longitude_deg);
  feed.real(f.altitude_m);
  // The enums enter by their debug names, so renumbering them leaves the hash alone while renaming
  // changes it.
  feed.text(velmor_model::debug(f.house_system));
  feed.text(velmor_model::debug(f.zodiac));
  // The tag keeps a missing ayanamsha apart from an empty one: 0 alone against 1 followed by a
  // bare terminator.
  feed.integer(std::uint64_t{f.ayanamsha ? 1u : 0u});
  if (f.ayanamsha) feed.text(*f.ayanamsha);
  // The count goes first, so the end of the list is marked before the flags follow. The names are
  // fed in stored order, so the same bodies in another order give another byte stream.
  feed.integer(std::uint64_t{f.bodies.size()});
  for (const std::string& body : f.bodies) feed.text(body);
  feed.flag(f.include_south_node);
  feed.flag(f.include_lilith);
  feed.flag(f.include_main_belt_asteroids);
  feed.flag(f.include_fixed_stars);
  feed.integer(f.offset_seconds);
  return detail::siphash13(feed.bytes());
}

Key key_for(const velmor_model::StoredBirthData& birth, const velmor_model::StoredChartConfig& config,
            std::int64_t offset_seconds) {
  KeyFields fields = key_fields(birth, config, offset_seconds);
  // The hash has to be taken before the fields are moved into the key.
  const std::uint64_t hash = hash_fields(fields);
  return Key{hash, std::move(fields)};
}

}  // namespace velmor_engine::natal_cache
