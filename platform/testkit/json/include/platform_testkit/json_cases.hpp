#pragma once
// A table of JSON reader cases run in one loop: each case's text is read as
// T; a case with a wanted value must read to it, one without must fail with
// exactly its error text.
//
//   struct Case { std::string text; std::optional<T> want; const char* error; };
//   platform_testkit::expect_json_reads<T>(cases);
//
// Header-only (linking platform_testkit_json never brings in the allocation
// counter's operator new).
#include <gtest/gtest.h>

#include "platform_json/read.hpp"

namespace platform_testkit {

template <class T, class Cases>
void expect_json_reads(const Cases& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = platform_json::from_text<T>(c.text);
    if (c.want) {
      ASSERT_TRUE(r.has_value()) << display(r.error());
      EXPECT_EQ(*r, *c.want);
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(display(r.error()), c.error);
    }
  }
}

}  // namespace platform_testkit
