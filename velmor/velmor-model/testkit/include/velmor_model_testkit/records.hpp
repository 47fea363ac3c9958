#pragma once
// Records shared by the tests of the model and of the libraries that store it.
//
//   lima_1990()   birth data: Lima, 1990-04-12 08:30:15.25 at UTC−5, 154 m,
//                 rounded to the hour, a subject name with quotes and accents
#include "velmor_model/stored.hpp"

namespace velmor_model_testkit {

inline velmor_model::StoredBirthData lima_1990() {
  velmor_model::StoredBirthData b;
  b.year = 1990;
  b.month = 4;
  b.day = 12;
  b.hour = 8;
  b.minute = 30;
  b.second = 15.25;
  b.tz_offset_minutes = -300;
  b.latitude_deg = -12.0464;
  b.longitude_deg = -77.0428;
  b.altitude_m = 154.0;
  b.time_certainty = velmor_model::TimeCertainty::RoundedHour;
  b.subject_name = "Ana \"la\" Pérez";
  b.birthplace_label = "Lima, PE";
  return b;
}

}  // namespace velmor_model_testkit
