#pragma once
// The chart record of the tile tests and the gallery: Lima, 1990-03-15 07:05
// at UTC−5, Placidus, no birthplace label.

#include "velmor_model/chart.hpp"

namespace vistas_test {

inline velmor_model::Chart lima_1990() {
  velmor_model::Chart c;
  c.id = *velmor_model::ChartId::from_str("01ARZ3NDEKTSV4RRFFQ69G5FAV");
  c.contact_id = *velmor_model::ContactId::from_str("01BX5ZZKBKACTAV9WEVGEMMVRZ");
  c.label = "Lima 1990";
  auto& b = c.birth_data;
  b.year = 1990;
  b.month = 3;
  b.day = 15;
  b.hour = 7;
  b.minute = 5;
  b.tz_offset_minutes = -300;
  b.latitude_deg = -12.0464;
  b.longitude_deg = -77.0428;
  b.altitude_m = 154.0;
  c.config.house_system = velmor_model::HouseSystem::Placidus;
  return c;
}

}  // namespace vistas_test
