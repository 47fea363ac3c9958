/*
 * Supplies the engine tests with fixed natal records for one place, one as a filled Chart and
 * another, of a different birth, as JSON text. The Chart is built anew on each call, so a test can
 * spoil its own copy, for example with month 13, without affecting others. Both definitions are
 * inline, which lets several test sources include the header.
 */
#pragma once
// Chart records shared by the engine tests.

#include <string>

#include "velmor_model/chart.hpp"

namespace velmor_engine::testing {

// Born 1987-03-04 09:15 at Lima (UTC−5), no birthplace label.
inline velmor_model::Chart lima_chart() {
  // Whatever is not assigned below keeps the struct's defaults, the chart configuration included.
  velmor_model::Chart chart;
  // The parse result is dereferenced without a check, so the literal must be one that from_str
  // accepts.
  chart.id = *velmor_model::ChartId::from_str("01ARZ3NDEKTSV4RRFFQ69G5FAV");
  chart.contact_id = *velmor_model::ContactId::from_str("01BX5ZZKBKACTAV9WEVGEMMVRZ");
  chart.kind = velmor_model::ChartKind::Natal;
  chart.label = "Mi carta";
  chart.birth_data.year = 1987;
  chart.birth_data.month = 3;
  chart.birth_data.day = 4;
  chart.birth_data.hour = 9;
  chart.birth_data.minute = 15;
  chart.birth_data.second = 0.0;
  // Minutes east of UTC: 09:15 local time is 14:15 UTC.
  chart.birth_data.tz_offset_minutes = -300;
  chart.birth_data.latitude_deg = -12.0464;
  chart.birth_data.longitude_deg = -77.0428;
  chart.birth_data.altitude_m = 154.0;
  chart.birth_data.subject_name = "Ana";
  return chart;
}

// Born 1990-05-17 10:30 at Lima (UTC−5): the record as the library store
// keeps it.
inline constexpr const char* kLimaRecord = R"({
  "id": "01ARZ3NDEKTSV4RRFFQ69G5FAV", "contact_id": "01BX5ZZKBKACTAV9WEVGEMMVRZ", "kind": "natal",
  "label": "Lima 1990",
  "birth_data": {"year": 1990, "month": 5, "day": 17, "hour": 10, "minute": 30, "second": 0.0,
                 "tz_offset_minutes": -300, "latitude_deg": -12.0464, "longitude_deg": -77.0428,
                 "altitude_m": 154.0, "time_certainty": "exact", "subject_name": "Ana",
                 "birthplace_label": "Lima, Perú"},
  "config": {"zodiac": "tropical", "house_system": "placidus", "ayanamsha": null,
             "bodies": ["sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune",
                        "pluto", "mean_node"],
             "include_south_node": true, "include_lilith": false, "include_main_belt_asteroids": false,
             "include_fixed_stars": false, "orb_table": null},
  "related_chart_id": null, "created_at_ms": 1700000000000
})";

}  // namespace velmor_engine::testing
