#pragma once
// The file operations of persist.hpp on a configuration directory given by
// the caller (none: no directory), so that the rows without a directory can
// be tested while the passwd entry has a home.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmor_app_fendrix/persist/registros.hpp"
#include "velmor_model/chart.hpp"

namespace velmor_app_fendrix::persist::detail {

using Dir = std::optional<std::filesystem::path>;

UiState load_ui_state(const Dir& dir);
void save_ui_state(const Dir& dir, const UiState& state);
// save_ui_state(dir, state) on the writer thread (diferido.cpp).
void guardar_ui_pronto(const Dir& dir, const UiState& state);
void save_chart_to_disk(const Dir& dir, const velmor_model::Chart& chart);
std::optional<velmor_model::Chart> load_chart_from_disk(const Dir& dir);
std::vector<std::string> list_cards(const Dir& dir);
std::optional<velmor_model::Chart> load_card(const Dir& dir, std::string_view name);

}  // namespace velmor_app_fendrix::persist::detail
