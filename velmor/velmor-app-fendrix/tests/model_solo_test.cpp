// The model's header on its own: this file includes nothing before it and is
// kept out of the unity batches, so a missing include in the header breaks
// the build here.

#include "velmor_app_fendrix/model.hpp"

#include <gtest/gtest.h>

namespace {

namespace vm = velmor_app_fendrix::model;

static_assert(std::is_same_v<std::variant_alternative_t<17, vm::Msg::variant>, vm::msg::NavNewChart>);
static_assert(std::is_same_v<std::variant_alternative_t<56, vm::Msg::variant>, vm::msg::HoyAdd>);
static_assert(std::is_same_v<std::variant_alternative_t<67, vm::Msg::variant>, vm::msg::ContactNew>);
static_assert(std::is_same_v<std::variant_alternative_t<80, vm::Msg::variant>, vm::msg::CityMenuPick>);
static_assert(std::is_same_v<std::variant_alternative_t<92, vm::Msg::variant>, vm::msg::CalendarMonth>);
static_assert(std::is_same_v<std::variant_alternative_t<96, vm::Msg::variant>, vm::msg::NarrativeResult>);
static_assert(std::is_same_v<std::variant_alternative_t<105, vm::Msg::variant>, vm::msg::DialogTimeStep>);
static_assert(std::is_same_v<std::variant_alternative_t<108, vm::Msg::variant>, vm::msg::Refresh>);
static_assert(std::movable<vm::Model> && !std::copyable<vm::Model>);

TEST(ModelSolo, BuildsWithoutWindowFilesOrStore) {
  const vm::Model m;
  EXPECT_FALSE(m.store.has_value());
  EXPECT_FALSE(m.dialog.has_value());
  EXPECT_TRUE(m.nav.empty());
  EXPECT_EQ(vm::Msg(vm::msg::CityMenuPick{3}).index(), 80u);
}

}  // namespace
