# cmake -P step: a shader module that uses the beings' text, written as
#   the #version prologue, the filled being text, a line break, the rest
# (GLSL wants #version first). The four replacements are the ones
# fendrix_3d::ser::wgsl_ser() makes, in its order.
#   -DSER=<ser.glsl> -DREST=<the module's own text> -DOUT=<module>
#   [-DSAMPLERLESS=ON: texelFetch on textures without a sampler, for a module
#   that reads textures bound without one]
file(READ ${SER} _ser)
string(REPLACE "{MAX_SERS}" "40" _ser "${_ser}")
string(REPLACE "{MAX_PRIMS}" "640" _ser "${_ser}")
string(REPLACE "{HOLGURA}" "0.25" _ser "${_ser}")
string(REPLACE "{RUIDO_LIP}" "3.2" _ser "${_ser}")
file(READ ${REST} _rest)
set(_prologue "#version 450\n")
if(SAMPLERLESS)
  string(APPEND _prologue "#extension GL_EXT_samplerless_texture_functions : require\n")
endif()
file(WRITE ${OUT}.tmp "${_prologue}${_ser}\n${_rest}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
