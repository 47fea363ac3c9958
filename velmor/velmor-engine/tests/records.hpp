#pragma once
// Chart records shared by the engine tests.

#include <string>

#include "velmor_model/chart.hpp"

namespace velmor_engine::testing {

// Born 1987-03-04 09:15 at Lima (UTC−5), no birthplace label.
inline velmor_model::Chart lima_chart() {
  velmor_model::Chart chart;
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
  chart.birth_data.tz_offset_minutes = -300;
  chart.birth_data.latitude_deg = -12.0464;
  chart.birth_data.longitude_deg = -77.0428;
  chart.birth_data.altitude_m = 154.0;
  chart.birth_data.subject_name = "Ana";
  return chart;
}

}  // namespace velmor_engine::testing
