// Focus: the texts of StoreError, and calls from several threads at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "velmor_store/store.hpp"

namespace {

using velmor_store::StoreError;
namespace vm = velmor_model;

TEST(StoreError, DisplayAndDebugTexts) {
  struct Case {
    StoreError error;
    const char* display;
    const char* debug;
  };
  const Case cases[] = {
      {{StoreError::Sqlite{"FOREIGN KEY constraint failed"}}, "sqlite: FOREIGN KEY constraint failed",
       "Sqlite(\"FOREIGN KEY constraint failed\")"},
      {{StoreError::Json{"missing field `second` at line 1 column 9"}}, "json: missing field `second` at line 1 column 9",
       "Json(\"missing field `second` at line 1 column 9\")"},
      {{StoreError::SchemaDowngrade{2, 1}}, "schema downgrade: db is at v2, code expects v1",
       "SchemaDowngrade { db_version: 2, code_version: 1 }"},
      {{StoreError::Ulid{platform_ulid::DecodeError::InvalidLength}}, "ulid decode: invalid length", "Ulid(InvalidLength)"},
      {{StoreError::Ulid{platform_ulid::DecodeError::InvalidCharacter}}, "ulid decode: invalid character",
       "Ulid(InvalidCharacter)"},
      {{StoreError::Model{vm::ModelError{vm::MissingRelatedChart{vm::ChartKind::Composite}}}},
       "model invariant: chart Composite requiere related_chart_id pero recibió None",
       "Model(MissingRelatedChart(Composite))"},
      {{StoreError::NotFound{"chart 01ARYZ6S41TSV4RRFFQ69G5FAV"}}, "not found: chart 01ARYZ6S41TSV4RRFFQ69G5FAV",
       "NotFound(\"chart 01ARYZ6S41TSV4RRFFQ69G5FAV\")"},
      {{StoreError::Refused{"/tmp/x.db", "holds a view the library did not create: v"}},
       "refused /tmp/x.db: holds a view the library did not create: v",
       "Refused { path: \"/tmp/x.db\", reason: \"holds a view the library did not create: v\" }"},
      {{StoreError::NonCanonicalId{"01aryz6s41tsv4rrffq69g5fav"}},
       "ulid not in canonical upper-case form: 01aryz6s41tsv4rrffq69g5fav",
       "NonCanonicalId(\"01aryz6s41tsv4rrffq69g5fav\")"},
      {{StoreError::Ulid{platform_ulid::DecodeError::InvalidLength}, "chart row 17"},
       "chart row 17: ulid decode: invalid length", "Ulid(InvalidLength) in \"chart row 17\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(display(c.error), c.display);
    EXPECT_EQ(debug(c.error), c.debug);
  }
}

TEST(StoreThreads, CallsFromManyThreadsAreSerialised) {
  auto store = velmor_store::Store::in_memory();
  ASSERT_TRUE(store.has_value());
  const auto group = store->create_group(std::nullopt, "g", std::nullopt);
  ASSERT_TRUE(group.has_value());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&store, &group] {
      for (int i = 0; i < 50; ++i) {
        const auto c = store->create_contact(group->id, "c", std::nullopt);
        if (!c) ADD_FAILURE() << display(c.error());
        if (!store->list_contacts(group->id)) ADD_FAILURE();
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(store->list_contacts(group->id)->rows.size(), 200u);
}

}  // namespace
