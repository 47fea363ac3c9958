#version 450
// One pass of the separable Gaussian: 2r + 1 taps along `direction`, weights
// exp(-i^2 / (2 sigma^2)) normalised; taps beyond the edge clamp to it.
layout(set = 0, binding = 0) uniform texture2D source;
layout(set = 0, binding = 1) uniform sampler samp;
layout(set = 0, binding = 2) uniform Blur {
  vec2 direction;
  vec2 pixel;
  float sigma;
  float radius;
  vec2 pad;
} u;
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 color;
void main() {
  int r = int(u.radius);
  vec2 d = u.direction * u.pixel;
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int i = -r; i <= r; ++i) {
    float w = exp(-float(i * i) / (2.0 * u.sigma * u.sigma));
    sum += texture(sampler2D(source, samp), uv + float(i) * d) * w;
    total += w;
  }
  color = sum / total;
}
