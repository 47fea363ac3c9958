/*
 * Turns the stored enumerations into their variant names by using the enumerator's value as an
 * index, and builds the default body list.
 */
#include "velmor_model/stored.hpp"

#include <array>
#include <string_view>

namespace velmor_model {

namespace {

// Variant names, one entry per enumerator, in order.
constexpr std::array<std::string_view, 3> kZodiacNames = {"Tropical", "Sidereal", "Draconic"};
// Entries must sit at their enumerator's value: WholeSign is 6, so its name is the seventh entry.
constexpr std::array<std::string_view, 8> kHouseSystemNames = {
    "Placidus", "Koch", "Regiomontanus", "Campanus", "Porphyry", "Equal", "WholeSign", "Topocentrico",
};
constexpr std::array<std::string_view, 4> kCertaintyNames = {"Exact", "RoundedHour", "RoundedDay", "Estimated"};

constexpr std::array<std::string_view, 11> kDefaultBodies = {
    "sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune", "pluto", "mean_node",
};

}  // namespace

std::string display(Zodiac z) { return std::string(kZodiacNames[static_cast<std::size_t>(z)]); }
std::string display(HouseSystem h) { return std::string(kHouseSystemNames[static_cast<std::size_t>(h)]); }
std::string display(TimeCertainty t) { return std::string(kCertaintyNames[static_cast<std::size_t>(t)]); }
std::string debug(Zodiac z) { return display(z); }
std::string debug(HouseSystem h) { return display(h); }
std::string debug(TimeCertainty t) { return display(t); }

// The braces reach the iterator-pair constructor, because the array's iterators do not convert to
// std::string. Each view is copied into a string the caller owns.
std::vector<std::string> default_bodies() { return {kDefaultBodies.begin(), kDefaultBodies.end()}; }

}  // namespace velmor_model
