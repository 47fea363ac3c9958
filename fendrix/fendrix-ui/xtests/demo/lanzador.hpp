#pragma once
// The demo program through the x-tests' generic launcher: its path (from the
// build) and its window's title bound once.
//
//   lanzar(env, stdout_cerrado)   the demo with `env` added, and its timing
//                                 marks on, which the launcher's waits take
//                                 for progress
//   buscar_ventana(h)             its visible window, none when it ended first

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform_window_testing/launcher.hpp"
#include "platform_window_testing/x_helpers.hpp"

namespace fendrix_ui::demo::lanzador {

using platform_window_testing::Child;
using platform_window_testing::count_occurrences;
using platform_window_testing::run_command;
using platform_window_testing::wait_exit;
using platform_window_testing::wait_for_output;

inline Child lanzar(std::vector<std::string> env, bool stdout_cerrado = false) {
  env.push_back("FENDRIX_TIMING=");
  return platform_window_testing::launch({FENDRIX_UI_DEMO, {}, std::move(env), stdout_cerrado});
}

inline std::optional<std::uint64_t> buscar_ventana(const Child& h) {
  return platform_window_testing::find_window(h, "^velmor .* canvas \\(fendrix\\)$");
}

inline const std::vector<std::string> kValidacion = {"VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation"};

}  // namespace fendrix_ui::demo::lanzador
