// The adapter's contract on the recording back end, and the stop for a
// window that was already shown.
#include <gtest/gtest.h>

#include "platform_accessibility/adapter.hpp"
#include "platform_accessibility/recording.hpp"
#include "platform_window/fake.hpp"

namespace {

using namespace platform_accessibility;

// The visible flag matters to the adapter: the tests that need a working one pass false, the death
// test passes true.
std::shared_ptr<platform_window::Window> fake_window(platform_window::FakeBackend& fake, bool visible) {
  auto w = fake.create_window({.title = "w", .logical_width = 100, .logical_height = 80, .visible = visible});
  EXPECT_TRUE(w.has_value());
  return *w;
}

// The id serves as node, root and focus at once, which makes it the smallest complete tree and
// lets a test tell one build from another.
TreeUpdate one_node(NodeId id) {
  TreeUpdate u;
  u.nodes.push_back({id, Node{.role = Role::Window, .label = "w"}});
  u.tree.root = id;
  u.focus = id;
  return u;
}

TEST(RecordingAdapter, BuildsOnlyWhileActiveAndOncePerCall) {
  platform_window::FakeBackend fake;
  auto recording = std::make_shared<Recording>();
  int initial = 0, deactivated = 0;
  std::vector<ActionRequest> actions;
  Handlers h{.initial_tree_requested = [&] { ++initial; },
             .action_requested = [&](const ActionRequest& r) { actions.push_back(r); },
             .deactivated = [&] { ++deactivated; }};
  auto window = fake_window(fake, false);
  Adapter adapter(window, {"velmor", "fendrix", "1"}, h, recording_backend(recording));
  EXPECT_EQ(recording->app().toolkit_name, "fendrix");

  int builds = 0;
  // Each build uses its own number as node id, so the updates carry ids 1, 2 and 3, and the one at
  // index 2 must be one_node(3).
  auto build = [&] { return one_node(NodeId(++builds)); };
  // While inactive the builder must not even be called, which the count of 0 proves.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(adapter.update_if_active(build));
  EXPECT_EQ(builds, 0);

  recording->request_initial_tree();
  EXPECT_EQ(initial, 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(adapter.update_if_active(build));
  EXPECT_EQ(builds, 3);
  ASSERT_EQ(recording->update_count(), 3u);
  // The window node, without bounds of its own, covers the client area.
  TreeUpdate expected = one_node(3);
  expected.nodes[0].second.bounds = Bounds{0, 0, 100, 80};
  EXPECT_EQ(recording->updates()[2], expected);

  // No node 1000 was ever submitted: the request reaches the handler as it is, without a lookup in
  // the tree.
  recording->request_action({.target = 1000, .action = Action::Expand});
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], (ActionRequest{1000, Action::Expand, std::nullopt}));

  recording->deactivate();
  EXPECT_EQ(deactivated, 1);
  // The count stays at 3 afterwards, so deactivation stops the building and not just the
  // submitting.
  EXPECT_FALSE(adapter.update_if_active(build));
  EXPECT_EQ(builds, 3);
}

// With null_backend the handlers may be left empty, as nothing here calls them.
TEST(NullAdapter, NeverActive) {
  platform_window::FakeBackend fake;
  Adapter adapter(fake_window(fake, false), {"velmor", "fendrix", ""}, {}, null_backend());
  bool built = false;
  EXPECT_FALSE(adapter.update_if_active([&] {
    built = true;
    return TreeUpdate{};
  }));
  EXPECT_FALSE(built);
}

TEST(AdapterDeathTest, WindowAlreadyShownStops) {
  // This style runs the test binary anew for the child process instead of going on from a bare
  // fork, which matters once threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement has to end the child process with code 101, and the text is matched as a pattern
  // against its stderr.
  EXPECT_EXIT(
      {
        platform_window::FakeBackend fake;
        Adapter adapter(fake_window(fake, true), {"velmor", "fendrix", ""}, {}, recording_backend(std::make_shared<Recording>()));
      },
      testing::ExitedWithCode(101), "accessibility adapter created after the window was first shown");
}

}  // namespace
