#pragma once
// Easing curves: plain functions from the linear progress t to the eased
// progress, both clamping t to [0, 1] first.
//
//   linear(t)           t
//   ease_out_cubic(t)   1 − (1 − t)³

namespace fendrix_theme::motion {

float linear(float t);
float ease_out_cubic(float t);

}  // namespace fendrix_theme::motion
