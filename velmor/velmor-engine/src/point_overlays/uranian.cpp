#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "bridge/placement_keys.hpp"
#include "platform_base/stable_order.hpp"
#include "point_common.hpp"
#include "velmor_engine/bridge/point_overlays.hpp"

namespace velmor_engine::bridge::overlays {

namespace {

// Distance of two positions on the 90° dial, measured the short way round.
double dial_distance(double a, double b) {
  const double d = std::fabs(a - b);
  return d > 45.0 ? 90.0 - d : d;
}

constexpr double kGroupOrb = 2.0;  // degrees on the dial

struct DialPoint {
  std::string key;
  double d;
};

}  // namespace

void build_uranian_groups(const velmor_astrology::chart::NatalChart& natal, velmor_render::RenderModel& model) {
  std::vector<DialPoint> dial;
  for (std::size_t i = 0; i < natal.placements.size(); ++i) {
    dial.push_back({detail::placement_key(natal, i),
                    detail::wrap(natal.placements[i].longitude * (180.0 / std::numbers::pi), 90.0)});
  }
  // Stable insertion sort: a NaN position compares equal to every other, which
  // std::stable_sort may not be given.
  platform_base::stable_insertion_sort(std::span(dial), [](const DialPoint& a, const DialPoint& b) { return a.d < b.d; });

  std::vector<velmor_render::UranianGroup> groups;
  std::vector<const DialPoint*> current;
  const auto close = [&] {
    if (current.size() >= 2) {
      velmor_render::UranianGroup g;
      double sum = 0.0;
      for (const DialPoint* p : current) {
        g.members.push_back(p->key);
        sum += p->d;
      }
      g.position = sum / static_cast<double>(current.size());
      groups.push_back(std::move(g));
    }
    current.clear();
  };
  for (const DialPoint& p : dial) {
    // The group's first member is its anchor; later members do not move it.
    if (!current.empty() && !(dial_distance(p.d, current.front()->d) <= kGroupOrb)) close();
    current.push_back(&p);
  }
  close();

  // The dial closes at 90° = 0°: a last group just below 90 belongs to the first.
  if (groups.size() >= 2 && dial_distance(groups.front().position, groups.back().position) <= kGroupOrb) {
    auto& first = groups.front().members;
    for (std::string& k : groups.back().members) first.push_back(std::move(k));
    groups.pop_back();
  }
  model.uranian_groups = std::move(groups);
}

}  // namespace velmor_engine::bridge::overlays
