/*
 * Copies out of a TextSpec what measuring needs, and ends a failed layout with one joined message.
 */
#include "fendrix_compositor/render/montaje.hpp"

#include "platform_base/stop.hpp"

namespace fendrix_compositor::render::montaje {

// The colour and the colour runs are left out. A new TextSpec field that changes the text's size
// has to be copied here too, or measuring and painting will disagree.
TextMeasure TextMeasure::of(const TextSpec& t) {
  TextMeasure m;
  m.text = t.text;
  m.max_lines = t.max_lines;
  m.ellipsis = t.ellipsis;
  m.family = t.family;
  m.spans = t.spans;
  m.size = t.size;
  m.weight = t.weight;
  m.line_height = t.line_height;
  m.letter_spacing = t.letter_spacing;
  m.word_spacing = t.word_spacing;
  m.font_width = t.font_width;
  m.italic = t.italic;
  m.underline = t.underline;
  m.strikethrough = t.strikethrough;
  m.nowrap = t.nowrap;
  m.wrap_anywhere = t.wrap_anywhere;
  m.align = t.align;
  m.features = t.features;
  m.variations = t.variations;
  return m;
}

void stop_layout(const char* what, const std::string& text) { platform_base::stop(std::string(what) + ": " + text); }

}  // namespace fendrix_compositor::render::montaje
