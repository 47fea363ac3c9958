#version 450
// The final blit: the supersampled scene filtered down by one linear sample
// at the output pixel's centre, plus the magnified bloom times `intensity`;
// opaque.

layout(set = 0, binding = 0) uniform texture2D scene;
layout(set = 0, binding = 1) uniform sampler scene_samp;
layout(set = 1, binding = 0) uniform texture2D bloom;
layout(set = 1, binding = 1) uniform sampler bloom_samp;
layout(std140, set = 2, binding = 0) uniform U {
  vec4 params;  // intensity, 0, 0, 0
} u;

layout(location = 0) in vec2 v_screen;
layout(location = 0) out vec4 o_color;

void main() {
  vec3 s = texture(sampler2D(scene, scene_samp), v_screen).rgb;
  vec3 b = texture(sampler2D(bloom, bloom_samp), v_screen).rgb;
  o_color = vec4(s + b * u.params.x, 1.0);
}
