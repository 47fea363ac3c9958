#version 450
// Viewport pixels (y down) to clip space relative to the rasterised
// rectangle: origin is its corner, dst_size its size.
layout(set = 0, binding = 0) uniform U { vec2 dst_size; vec2 origin; vec4 pad0; } u;
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 color;
layout(location = 0) out vec4 v_color;
void main() {
  vec2 p = position - u.origin;
  gl_Position = vec4(p.x / u.dst_size.x * 2.0 - 1.0, 1.0 - p.y / u.dst_size.y * 2.0, 0.0, 1.0);
  v_color = color;
}
