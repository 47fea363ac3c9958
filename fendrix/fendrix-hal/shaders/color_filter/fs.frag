#version 450
// A 4 x 5 colour matrix: each channel the dot product of its row with the
// sampled colour, plus its bias, clamped to [0, 1].
layout(set = 0, binding = 0) uniform texture2D source;
layout(set = 0, binding = 1) uniform sampler samp;
layout(set = 0, binding = 2) uniform Matrix {
  vec4 r;
  vec4 g;
  vec4 b;
  vec4 a;
  vec4 bias;
} m;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 color;
void main() {
  vec4 c = texture(sampler2D(source, samp), uv);
  color = clamp(vec4(dot(m.r, c), dot(m.g, c), dot(m.b, c), dot(m.a, c)) + m.bias, 0.0, 1.0);
}
