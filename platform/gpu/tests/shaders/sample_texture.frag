#version 450
// The source texture at this fragment's own pixel.
layout(set = 0, binding = 0) uniform texture2D source;
layout(set = 0, binding = 1) uniform sampler nearest;
layout(location = 0) out vec4 out_color;
void main() {
  vec2 uv = gl_FragCoord.xy / vec2(textureSize(sampler2D(source, nearest), 0));
  out_color = texture(sampler2D(source, nearest), uv);
}
