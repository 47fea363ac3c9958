#pragma once
// Error texts that may be logged or returned: the JSON reader's words with
// every string value read from the file taken out. Internal.

#include <string>

#include "platform_json/json.hpp"

namespace mivo_config::detail {

// display(error) with `string "…"` cut to `string` and nlohmann's
// `; last read: '…'` excerpt of the input dropped. Keys stay (they are the
// format's names, not its values).
std::string safe_display(const platform_json::Error& error);
std::string without_string_values(std::string message);

}  // namespace mivo_config::detail
