#version 450
// The sky backdrop: for each pixel the direction it sees, then the texel of
// that direction. Spherical mode reads an equirectangular texture through an
// orbit camera around the origin, fading to black towards the poles where
// every column would converge into streaks; cylindrical mode wraps the
// texture around the horizon, columns by azimuth and rows by pitch.

// Twelve separate floats: an array of float would pad each to 16 bytes.
layout(std140, set = 0, binding = 0) uniform SkyU {
  float yaw;
  float pitch;
  float fov_x;
  float aspect;
  float wraps;
  float v_scale;
  float pitch_scale;
  float v_offset;
  float mode;  // 1 spherical, 0 cylindrical
  float _pad0;
  float _pad1;
  float _pad2;
} u;

layout(set = 1, binding = 0) uniform texture2D sky;
layout(set = 1, binding = 1) uniform sampler samp;

layout(location = 0) in vec2 v_screen;
layout(location = 0) out vec4 o_color;

const float PI = 3.14159265;

void main() {
  vec2 s = v_screen;
  if (u.mode > 0.5) {
    float sy = sin(u.yaw);
    float cy = cos(u.yaw);
    float sp = sin(u.pitch);
    float cp = cos(u.pitch);
    vec3 z = normalize(vec3(cp * sy, sp, cp * cy));
    vec3 x = normalize(cross(vec3(0.0, 1.0, 0.0), z));
    vec3 y = cross(z, x);
    float tx = tan(u.fov_x / 2.0);
    float ty = tx / u.aspect;
    float nx = s.x * 2.0 - 1.0;
    float ny = 1.0 - s.y * 2.0;
    vec3 d = normalize(nx * tx * x + ny * ty * y - z);
    float az = atan(d.x, d.z);
    float el = asin(clamp(d.y, -1.0, 1.0));
    vec2 uv = vec2(az / (2.0 * PI) + 0.5, 0.5 - el / PI);
    vec4 c = texture(sampler2D(sky, samp), uv);
    float f = smoothstep(0.78, 0.995, abs(d.y));
    o_color = c * (1.0 - f);
  } else {
    float a = u.yaw - (s.x - 0.5) * u.fov_x;
    float uu = fract(a / (2.0 * PI) * u.wraps);
    float vv = clamp(s.y * u.v_scale - u.pitch * u.pitch_scale + u.v_offset, 0.0, 1.0);
    o_color = texture(sampler2D(sky, samp), vec2(uu, vv));
  }
}
