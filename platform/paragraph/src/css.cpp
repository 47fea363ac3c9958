// CSS texts of a style: family lists, font-feature and font-variation settings.

#include <hb.h>

#include "platform_paragraph/style.hpp"

namespace platform_paragraph {

namespace {

// Turns CSS list values into FamilyRef, Feature and Variation vectors, in source order. Each
// parser cuts its text at commas outside quotes, trims the pieces and skips empty ones, then
// converts what is left. A piece that HarfBuzz rejects is dropped without affecting its
// neighbours, so bad input shortens the result instead of reporting an error.
bool css_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Items between commas that are not inside quotes.
std::vector<std::string_view> split_commas(std::string_view s) {
  std::vector<std::string_view> out;
  char quote = 0;
  std::size_t from = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ',') {
      out.push_back(s.substr(from, i - from));
      from = i + 1;
    }
  }
  // The last item has no comma after it. Empty text gives one empty item, which the callers skip,
  // and an unclosed quote keeps later commas inside this item.
  out.push_back(s.substr(from));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && css_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && css_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<FamilyRef> parse_family_list(std::string_view css) {
  std::vector<FamilyRef> out;
  for (std::string_view item : split_commas(css)) {
    item = trim(item);
    if (item.empty()) continue;
    if (item.front() == '"' || item.front() == '\'') {
      const char q = item.front();
      const std::size_t close = item.find(q, 1);
      // `close` counts from the opening quote, so "Noto Sans" has close = 10 and a name of 9
      // characters. Without a closing quote the rest of the item is the name.
      std::string name(item.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      if (!name.empty()) out.emplace_back(std::move(name));
      continue;
    }
    // Unquoted: identifiers separated by white space, joined by one space.
    std::string name;
    std::size_t words = 0;
    for (std::size_t i = 0; i < item.size();) {
      while (i < item.size() && css_space(item[i])) ++i;
      const std::size_t b = i;
      while (i < item.size() && !css_space(item[i])) ++i;
      if (i > b) {
        if (!name.empty()) name += ' ';
        name.append(item.substr(b, i - b));
        ++words;
      }
    }
    // Only an unquoted single word can be a generic: serif is one, while "serif" in quotes names a
    // family.
    if (words == 1)
      if (const auto g = generic_from_name(name)) {
        out.emplace_back(*g);
        continue;
      }
    out.emplace_back(std::move(name));
  }
  return out;
}

std::vector<Feature> parse_features(std::string_view css) {
  std::vector<Feature> out;
  for (std::string_view item : split_commas(css)) {
    item = trim(item);
    if (item.empty()) continue;
    hb_feature_t f;
    // The length is passed because a string_view into the list has no terminator.
    if (!hb_feature_from_string(item.data(), static_cast<int>(item.size()), &f)) continue;
    out.push_back(Feature{f.tag, f.value, f.start, f.end});
  }
  return out;
}

std::vector<Variation> parse_variations(std::string_view css) {
  std::vector<Variation> out;
  for (std::string_view item : split_commas(css)) {
    item = trim(item);
    if (item.empty()) continue;
    hb_variation_t v;
    if (!hb_variation_from_string(item.data(), static_cast<int>(item.size()), &v)) continue;
    out.push_back(Variation{v.tag, v.value});
  }
  return out;
}

}  // namespace platform_paragraph
