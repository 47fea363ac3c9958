#version 450
// Glow sprites: the atlas texel times the tint, premultiplied by its own
// alpha for the additive blend; never discarded.

layout(set = 1, binding = 0) uniform texture2D atlas;
layout(set = 1, binding = 1) uniform sampler samp;

layout(location = 0) in vec2 v_uv;
layout(location = 1) in vec4 v_tint;
layout(location = 0) out vec4 o_color;

void main() {
  vec4 c = texture(sampler2D(atlas, samp), v_uv) * v_tint;
  o_color = vec4(c.rgb * c.a, c.a);
}
