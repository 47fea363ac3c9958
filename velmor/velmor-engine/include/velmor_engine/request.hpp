#pragma once
// velmor_engine requests: what the application asks of one composition.
//
//   ComposeOptions     orb factor, harmonic, major and minor aspects, dignities
//   PipelineRequest    one overlay request, thirteen variants; index() is the
//                      variant index the application's tables use
//   ChartMoment        birth data of a derived moment and its label
//
// A request owns its payload (texts, a second chart record). Requests reach
// the pipeline as a read-only sequence and are applied in sequence order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "velmor_model/chart.hpp"
#include "velmor_model/stored.hpp"

namespace velmor_engine {

// The defaults are those of compose, compute, compute_at_offset and
// compute_with_transits_at_now.
struct ComposeOptions {
  double orb_factor = 1.0;      // multiplies every orb; below 0 or NaN counts as 0
  std::uint32_t harmonic = 1;   // applied to the finished natal model; below 2 does nothing
  bool include_majors = true;   // conjunction, opposition, trine, square, sextile
  bool include_minors = false;  // the other seven kinds; also handed to the topocentric overlay
  bool annotate_dignities = false;

  bool operator==(const ComposeOptions&) const = default;
};

struct PipelineRequest {
  struct TransitNow {  // 0: transits at the current instant
    bool operator==(const TransitNow&) const = default;
  };
  struct Progression {  // 1: secondary progression
    double years = 0.0;
    bool operator==(const Progression&) const = default;
  };
  struct SolarArc {  // 2: solar arc directions
    double years = 0.0;
    bool operator==(const SolarArc&) const = default;
  };
  struct Synastry {  // 3: synastry with a second chart
    velmor_model::Chart chart;
    bool operator==(const Synastry&) const = default;
  };
  struct PlanetaryReturn {  // 4: the body's return near that age
    std::string body;
    double age_years = 0.0;
    std::int64_t day_offset = 0;
    bool operator==(const PlanetaryReturn&) const = default;
  };
  struct Transit {  // 5: transits at the chart's moment plus that many years
    double years = 0.0;
    bool operator==(const Transit&) const = default;
  };
  struct Midpoints {  // 6
    bool operator==(const Midpoints&) const = default;
  };
  struct Composite {  // 7: composite with a second chart
    velmor_model::Chart chart;
    bool operator==(const Composite&) const = default;
  };
  struct Uranian {  // 8: Uranian midpoint groups
    bool operator==(const Uranian&) const = default;
  };
  struct Lots {  // 9
    bool operator==(const Lots&) const = default;
  };
  struct FixedStars {  // 10
    bool operator==(const FixedStars&) const = default;
  };
  struct Topocentric {  // 11: topocentric (Polich-Page) houses
    bool operator==(const Topocentric&) const = default;
  };
  struct PrimaryDirections {  // 12: "ptolemy" exactly selects the Ptolemy rate, any other key Naibod
    std::string key;
    double age_years = 0.0;
    bool operator==(const PrimaryDirections&) const = default;
  };

  std::variant<TransitNow, Progression, SolarArc, Synastry, PlanetaryReturn, Transit, Midpoints, Composite,
               Uranian, Lots, FixedStars, Topocentric, PrimaryDirections>
      value;

  std::size_t index() const { return value.index(); }
  template <class V>
  const V* as() const {
    return std::get_if<V>(&value);
  }
  bool operator==(const PipelineRequest&) const = default;
};

// The result of the derived-moment calls: the moment as stored birth data and
// its caption.
struct ChartMoment {
  velmor_model::StoredBirthData birth_data;
  std::string label;

  bool operator==(const ChartMoment&) const = default;
};

}  // namespace velmor_engine
