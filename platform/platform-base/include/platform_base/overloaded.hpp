#pragma once
// One visitor out of several lambdas, for std::visit over a variant:
//   std::visit(platform_base::Overloaded{[](const A&) {…}, [](const auto&) {…}}, v);

namespace platform_base {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

}  // namespace platform_base
