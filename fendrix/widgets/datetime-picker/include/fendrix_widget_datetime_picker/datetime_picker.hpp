#pragma once
// Dates and times of day as a user types them into a plain text field, and
// back. Everything here is pure: a text that cannot be read gives an empty
// optional, never an error or a stop.
//
//   parsear_fecha(text)              '2024-03-05', '2024/3/5', ' 5 . 3 . 2024 '
//                                    → 5 March 2024; year first when the first
//                                    piece is four bytes, else day first when
//                                    the third is
//   formatear_fecha(date, form)      Iso '2024-03-05', DiaMesAnio '05/03/2024',
//                                    Larga '5 de marzo de 2024'
//   minutos_ofrecidos(step)          0, step, 2·step … below 60 (step 0 is 1)
//   Hora                             hour 0–23 and minute 0–59
//     ::envolviendo(h, m)            h·60 + m wrapped into one day (−1 min is 23:59)
//     ::parsear(text)                '9', '23:59', '21.15', '7h45', '0930', '12 pm'
//     ::desde_12(h12, pm, m)         from a 12-hour clock
//     .mover(field, delta, step)     hours ± delta, or minutes ± delta·step, wrapped
//     .formatear(doce)               '09:05', or '9:05 AM' in 12-hour form
//   PickerPalette                    ten colours (dark defaults)
//
// A civil date is <chrono>'s proleptic Gregorian year_month_day; no time
// zone is involved anywhere.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform_vector_scene/paint.hpp"

namespace fendrix_widget_datetime_picker {

using platform_vector_scene::Color;

enum class FormatoFecha : std::uint8_t { Iso, DiaMesAnio, Larga };

enum class CampoHora : std::uint8_t { Horas, Minutos };

// Separators "-", "/" and "." (so a leading minus separates too: '-2024-03-05'
// reads as '2024-03-05'); white space around pieces is ignored and empty
// pieces dropped. Exactly three pieces, each an optionally signed decimal
// integer. Days beyond the month's length (29 February outside leap years)
// and values outside what year_month_day holds give no date.
std::optional<std::chrono::year_month_day> parsear_fecha(std::string_view text);

// Year zero-padded to four places with a sign counting as one ('-005'),
// month and day to two; Larga unpadded with the Spanish month name ("—" for
// a month outside 1–12).
std::string formatear_fecha(std::chrono::year_month_day date, FormatoFecha form);

std::vector<std::uint8_t> minutos_ofrecidos(std::uint8_t step);

struct Hora {
  std::uint8_t hora = 0;    // 0–23
  std::uint8_t minuto = 0;  // 0–59

  // The total is taken in 64 bits, so no i32 hour count overflows it.
  static Hora envolviendo(std::int32_t hours, std::int32_t minutes);
  // Trimmed and lower-cased; a trailing "am"/"pm" selects the 12-hour clock
  // (hours 1–12); hour and minute split at the first ".", ":" or "h", or a
  // one- or two-byte hour alone, or four bytes HHMM. Out of range: none.
  static std::optional<Hora> parsear(std::string_view text);
  static std::optional<Hora> desde_12(std::uint8_t hour12, bool pm, std::uint8_t minute);

  // Minutes are not snapped to the step; a step of 0 counts as 1.
  Hora mover(CampoHora campo, std::int32_t delta, std::uint8_t step) const;
  std::string formatear(bool doce) const;

  friend bool operator==(const Hora&, const Hora&) = default;
};

// No view of this kit draws a picker yet, so the roles are this library's
// own reading of the ten colours.
struct PickerPalette {
  Color bg_field = Color::rgba8(16, 20, 28);      // the field
  Color bg = Color::rgba8(22, 26, 36);            // the drop-down
  Color bg_hover = Color::rgba8(36, 44, 60);      // a hovered entry
  Color bg_selected = Color::rgba8(110, 140, 220);
  Color fg = Color::rgba8(214, 222, 232);
  Color fg_selected = Color::rgba8(14, 16, 22);
  Color fg_muted = Color::rgba8(95, 105, 122);
  Color border = Color::rgba8(46, 54, 70);
  Color shadow = Color::rgba8(0, 0, 0, 64);
  Color border_focus = Color::rgba8(110, 140, 220);
};

}  // namespace fendrix_widget_datetime_picker
