#version 450
// Bloom's bright pass, at half the output size: a soft threshold (nothing
// below `threshold`, everything above `threshold` + `knee`) over a 5 × 5 box
// of scene samples `radius` scene texels apart.

layout(set = 0, binding = 0) uniform texture2D scene;
layout(set = 0, binding = 1) uniform sampler samp;
layout(std140, set = 1, binding = 0) uniform U {
  vec4 params;  // threshold, knee (at least 0.0001), radius, 0
} u;

layout(location = 0) in vec2 v_screen;
layout(location = 0) out vec4 o_color;

void main() {
  vec2 texel = 1.0 / vec2(textureSize(sampler2D(scene, samp), 0));
  vec3 acc = vec3(0.0);
  for (int j = -2; j <= 2; j++) {
    for (int i = -2; i <= 2; i++) {
      vec2 o = vec2(float(i), float(j)) * texel * u.params.z;
      vec3 c = texture(sampler2D(scene, samp), v_screen + o).rgb;
      float l = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
      float k = clamp((l - u.params.x) / u.params.y, 0.0, 1.0);
      acc += c * k;
    }
  }
  o_color = vec4(acc / 25.0, 1.0);
}
