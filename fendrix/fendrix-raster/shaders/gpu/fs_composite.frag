#version 450
layout(set = 0, binding = 0) uniform texture2D scratch;
layout(set = 0, binding = 1) uniform sampler scratch_sampler;
layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 out_color;
void main() { out_color = texture(sampler2D(scratch, scratch_sampler), v_uv); }
