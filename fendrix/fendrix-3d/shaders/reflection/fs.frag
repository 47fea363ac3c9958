#version 450
// The reflective surface: the mirrored scene looked up at the fragment's own
// screen position, shifted by a ripple of the world x and z, mixed with the
// tint by a base share plus a Fresnel term that grows at grazing angles.
// Opaque.

layout(std140, set = 0, binding = 0) uniform U {
  mat4 view_proj;
  vec4 eye_time;
  vec4 plane;
  vec4 params;
  vec4 tint;
  vec4 screen;
} u;

layout(set = 1, binding = 0) uniform texture2D reflection;
layout(set = 1, binding = 1) uniform sampler samp;

layout(location = 0) in vec3 v_world;
layout(location = 0) out vec4 o_color;

void main() {
  vec3 w = v_world;
  vec2 s = gl_FragCoord.xy / u.screen.xy;
  float t = u.eye_time.w;
  float k = u.params.y;
  float a = u.params.x;
  vec2 ripple = a * vec2(sin(w.x * k + t) + cos(w.z * k * 1.3 - t * 0.7),
                         cos(w.z * k + t * 1.1) + sin(w.x * k * 0.9 + t));
  s = clamp(s + ripple, vec2(0.0), vec2(1.0));
  vec3 reflected = texture(sampler2D(reflection, samp), s).rgb;
  vec3 n = normalize(u.plane.xyz);
  vec3 v = normalize(u.eye_time.xyz - w);
  float f = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), u.params.z);
  float amount = clamp(u.screen.z + f * u.params.w, 0.0, 1.0);
  o_color = vec4(mix(u.tint.rgb, reflected, amount), 1.0);
}
