#pragma once
// The built-in atlas text, exactly the bytes of data/cities.tsv, embedded at
// build time by tools/embed_atlas.cpp. Static storage: views into it stay
// valid for the whole run.

#include <string_view>

namespace velmor_cities::detail {

std::string_view atlas_text() noexcept;

}  // namespace velmor_cities::detail
