#pragma once
// A core model's AstroError becomes a CalculationError with a fixed text
// naming the model; the core's own text is not kept.

#include <expected>
#include <string_view>
#include <utility>

#include "velmor_core/errors.hpp"
#include "velmor_time/errors.hpp"

namespace velmor_time::transforms::detail {

template <class T, class F>
auto with_core_failure(std::expected<T, velmor_core::errors::AstroError> r, std::string_view message, F&& on_success)
    -> std::expected<decltype(on_success(*r)), TimeError> {
  if (!r) return std::unexpected(TimeError::calculation_error(message));
  return on_success(*r);
}

}  // namespace velmor_time::transforms::detail
