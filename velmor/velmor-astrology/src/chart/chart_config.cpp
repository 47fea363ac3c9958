/*
 * Builds the lists of bodies a chart is computed for and offers chained modifiers that work on
 * temporaries and hand the changed object on.
 */
#include "velmor_astrology/birth_data.hpp"
#include "velmor_astrology/chart_config.hpp"

namespace velmor_astrology {

namespace chart_config {

BodySet::BodySet() : BodySet(classical_modern()) {}

BodySet::BodySet(std::vector<Body> list, bool south_node) : bodies(std::move(list)), include_south_node(south_node) {}

// Lists the mean node, from which NatalChart::compute derives the requested south node.
BodySet BodySet::classical_modern() {
  return BodySet({Body::Sun, Body::Moon, Body::Mercury, Body::Venus, Body::Mars, Body::Jupiter, Body::Saturn,
                  Body::Uranus, Body::Neptune, Body::Pluto, Body::MeanNode},
                 true);
}

// Callable only on an rvalue, so a named set must be moved in; adding twice lists the body twice.
BodySet BodySet::with_lilith() && {
  bodies.push_back(Body::MeanLilith);
  return std::move(*this);
}

BodySet BodySet::with_main_belt_asteroids() && {
  bodies.insert(bodies.end(), {Body::Ceres, Body::Pallas, Body::Juno, Body::Vesta});
  return std::move(*this);
}

}  // namespace chart_config

namespace birth_data {

BirthData BirthData::with_name(std::string new_name) && {
  name = std::move(new_name);
  return std::move(*this);
}

}  // namespace birth_data

}  // namespace velmor_astrology
