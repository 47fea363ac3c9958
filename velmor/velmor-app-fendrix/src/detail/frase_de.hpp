#pragma once
// The phrase core of one relation (internal to leer): the predicate's key
// with its arguments, the encounter's verb inside its frame; none when the
// relation lacks what its phrase needs or its payload is off its key list.
#include <optional>
#include <string>
#include <string_view>

#include "velmor_app_fendrix/lectura.hpp"

namespace velmor_app_fendrix::lectura::detail {

std::optional<std::string> frase_de(const Relacion& relacion, std::string_view quienes);

// The predicate's label, by its number (0 … 20).
std::string_view etiqueta_de(std::size_t predicado);

}  // namespace velmor_app_fendrix::lectura::detail
