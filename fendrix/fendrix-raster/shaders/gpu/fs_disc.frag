#version 450
// Coverage from the screen-space derivative width of the distance (about one
// pixel); a ring cuts out everything nearer than radius - stroke.
layout(location = 0) in vec4 v_color;
layout(location = 1) in vec2 v_offset;
layout(location = 2) in vec2 v_radius_stroke;
layout(location = 0) out vec4 out_color;
void main() {
  float dist = length(v_offset);
  float aa = fwidth(dist);
  float radius = v_radius_stroke.x, stroke = v_radius_stroke.y;
  float coverage = 1.0 - smoothstep(radius - aa, radius + aa, dist);
  if (stroke > 0.0) {
    float inner = max(radius - stroke, 0.0);
    coverage *= smoothstep(inner - aa, inner + aa, dist);
  }
  if (coverage <= 0.0) discard;
  out_color = vec4(v_color.rgb, v_color.a * coverage);
}
