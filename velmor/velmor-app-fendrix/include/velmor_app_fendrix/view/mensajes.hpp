#pragma once
// The messages the tiles and the astronomy panels send, as a seam over the
// message type: the application's message type is defined later, by the
// application core, and the tests and the gallery use their own. Whoever
// defines a message type M specialises TileMessages<M>, one line a member:
//
//   reading_copy()             copy the reading to the clipboard (tag 94)
//   narrative_request()        ask for the narrative of the reading (tag 95)
//   graphic_pan(dx, dy)        pan the central area by a drag step (tag 7)
//   astro_ready(gen, state)    an astronomy job's result (tag 118)

#include <cstdint>
#include <memory>

namespace velmor_app_fendrix::astroview {
struct AstroState;
}

namespace velmor_app_fendrix::view {

template <class M>
struct TileMessages {
  static M reading_copy();
  static M narrative_request();
  static M graphic_pan(float dx, float dy);
  static M astro_ready(std::uint64_t generation, std::shared_ptr<astroview::AstroState> state);
};

}  // namespace velmor_app_fendrix::view
