#pragma once
// velmor_model identifiers.
//
//   ChartId, ContactId, GroupId   three distinct types over one ULID each
//     ::create()                  a fresh identifier (now + OS random bits)
//     ::from_str(text)            26 Crockford base32 characters, either case,
//                                 or platform_ulid::DecodeError
//     to_string()                 26 upper-case characters
//     ulid()                      the underlying value (time in ulid().timestamp_ms())
//   FreeChartId                   a chart that lives outside the library
//     ::sky_now()                 the one there is: "sky-now"
//
// `create` stands for the identifiers' `new` (a keyword here). Equality is
// equality of the 128-bit values, so texts differing in case are one id.

#include <compare>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "platform_ulid/ulid.hpp"

namespace velmor_model {

using platform_ulid::DecodeError;

template <class Tag>
class BasicId {
 public:
  constexpr BasicId() = default;
  constexpr explicit BasicId(platform_ulid::Ulid u) : ulid_(u) {}

  static BasicId create() { return BasicId(platform_ulid::Ulid::generate()); }
  static std::expected<BasicId, DecodeError> from_str(std::string_view text) {
    auto u = platform_ulid::Ulid::from_string(text);
    if (!u) return std::unexpected(u.error());
    return BasicId(*u);
  }

  std::string to_string() const { return ulid_.to_string(); }
  platform_ulid::Ulid ulid() const { return ulid_; }

  constexpr auto operator<=>(const BasicId&) const = default;

 private:
  platform_ulid::Ulid ulid_;
};

struct ChartIdTag;
struct ContactIdTag;
struct GroupIdTag;
using ChartId = BasicId<ChartIdTag>;
using ContactId = BasicId<ContactIdTag>;
using GroupId = BasicId<GroupIdTag>;

// "ChartId(01ARYZ6S41TSV4RRFFQ69G5FAV)" and likewise for the other two.
std::string debug(const ChartId& id);
std::string debug(const ContactId& id);
std::string debug(const GroupId& id);

class FreeChartId;
namespace detail {
FreeChartId free_chart_id_from_text(std::string text);
}

class FreeChartId {
 public:
  FreeChartId() = default;  // the empty text, a placeholder for readers
  static FreeChartId sky_now() { return FreeChartId("sky-now"); }
  const std::string& text() const { return text_; }
  auto operator<=>(const FreeChartId&) const = default;

 private:
  explicit FreeChartId(std::string text) : text_(std::move(text)) {}
  friend FreeChartId detail::free_chart_id_from_text(std::string text);
  std::string text_;
};

}  // namespace velmor_model

template <class Tag>
struct std::hash<velmor_model::BasicId<Tag>> {
  std::size_t operator()(const velmor_model::BasicId<Tag>& id) const noexcept {
    const auto u = id.ulid();
    return std::hash<std::uint64_t>{}(u.high() ^ (u.low() * 0x9E3779B97F4A7C15ull));
  }
};
