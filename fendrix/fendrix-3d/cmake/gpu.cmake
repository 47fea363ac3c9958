# The drawables' shaders: GLSL compiled to SPIR-V at build time and embedded
# (shaders/<drawable>/vs.vert gives fendrix_3d_<drawable>_vs_vert, entry "vs").
file(GLOB_RECURSE _f3_shaders CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shaders/*.vert
                                                ${CMAKE_CURRENT_SOURCE_DIR}/shaders/*.frag)
velmor_shaders(TARGET fendrix_3d SHADERS ${_f3_shaders})

# The uniform blocks' layouts as glslang reflects them (-q), one text per
# shader in the build tree, for the tests to check against the drawables'
# byte tables.
set(_f3_reflection ${CMAKE_CURRENT_BINARY_DIR}/reflection)
file(MAKE_DIRECTORY ${_f3_reflection})
set(_f3_reflected)
foreach(_src IN LISTS _f3_shaders)
  get_filename_component(_stem ${_src} NAME_WE)
  get_filename_component(_ext ${_src} LAST_EXT)
  get_filename_component(_dir ${_src} DIRECTORY)
  get_filename_component(_dirname ${_dir} NAME)
  string(SUBSTRING ${_ext} 1 -1 _stage)
  set(_out ${_f3_reflection}/${_dirname}_${_stem}.${_stage}.txt)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${VELMOR_GLSLANG} -V -q --target-env vulkan1.3 -S ${_stage} -e ${_stem} --source-entrypoint main
            -o ${_out}.spv ${_src} > ${_out}
    DEPENDS ${_src}
    COMMENT "glslang reflection of ${_dirname}/${_stem}.${_stage}")
  list(APPEND _f3_reflected ${_out})
endforeach()
add_custom_target(fendrix_3d_reflection DEPENDS ${_f3_reflected})

if(TARGET fendrix_3d_tests)
  target_link_libraries(fendrix_3d_tests PRIVATE platform_gpu_testing)
  add_dependencies(fendrix_3d_tests fendrix_3d_reflection)
  target_compile_definitions(fendrix_3d_tests PRIVATE FENDRIX_3D_REFLECTION_DIR="${_f3_reflection}")
endif()

# Real-window cases under Xvfb (none of their files includes Xlib); they and
# the benchmarks share the tests' scene makers (tests/support).
velmor_xtests(fendrix_3d DEPS platform_gpu_testing fendrix_hal)
if(TARGET fendrix_3d_xtests)
  target_include_directories(fendrix_3d_xtests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
endif()

# The GPU benchmarks run on the program's own device choice, validation off.
if(TARGET fendrix_3d_bench)
  target_link_libraries(fendrix_3d_bench PRIVATE fendrix_hal)
  target_include_directories(fendrix_3d_bench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR}/bench)
endif()

# The celestial-style frame in the real runtime (test code): a program on
# fendrix_ui::run, started by its x-test through fendrix-ui's launcher.
add_executable(fendrix_3d_demo ${CMAKE_CURRENT_SOURCE_DIR}/xtests/demo/main.cc)
target_link_libraries(fendrix_3d_demo PRIVATE fendrix_3d fendrix_ui)
target_include_directories(fendrix_3d_demo PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
if(TARGET fendrix_3d_xtests)
  target_link_libraries(fendrix_3d_xtests PRIVATE platform_window_testing)
  target_include_directories(fendrix_3d_xtests PRIVATE ${CMAKE_SOURCE_DIR}/fendrix/fendrix-ui/xtests)
  add_dependencies(fendrix_3d_xtests fendrix_3d_demo)
  target_compile_definitions(fendrix_3d_xtests PRIVATE FENDRIX_UI_DEMO="$<TARGET_FILE:fendrix_3d_demo>")
  # Xlib's macros would reach the files batched after it in a unity build.
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/xtests/celestial_frame_xtest.cpp TARGET_DIRECTORY
                              fendrix_3d_xtests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()

include(${CMAKE_SOURCE_DIR}/cmake/embed.cmake)

# The beings' shader text: embedded for wgsl_ser(), and filled by the build
# into the modules that use it — here the GPU twin of the tests.
velmor_embed_view(fendrix_3d ser_glsl ${CMAKE_CURRENT_SOURCE_DIR}/shaders/voxel/ser.glsl)
if(TARGET fendrix_3d_tests)
  set(_f3_twin ${CMAKE_CURRENT_BINARY_DIR}/ser_twin/cs.comp)
  add_custom_command(
    OUTPUT ${_f3_twin}
    COMMAND ${CMAKE_COMMAND} -DSER=${CMAKE_CURRENT_SOURCE_DIR}/shaders/voxel/ser.glsl
            -DREST=${CMAKE_CURRENT_SOURCE_DIR}/tests/ser_twin/main.glsl -DOUT=${_f3_twin}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/shaders/voxel/fill_ser.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shaders/voxel/ser.glsl ${CMAKE_CURRENT_SOURCE_DIR}/tests/ser_twin/main.glsl
            ${CMAKE_CURRENT_SOURCE_DIR}/shaders/voxel/fill_ser.cmake
    COMMENT "the beings' twin shader")
  velmor_shaders(TARGET fendrix_3d_tests SHADERS ${_f3_twin})
  set(_f3_twin_refl ${_f3_reflection}/ser_twin_cs.comp.txt)
  add_custom_command(
    OUTPUT ${_f3_twin_refl}
    COMMAND ${VELMOR_GLSLANG} -V -q --target-env vulkan1.3 -S comp -e cs --source-entrypoint main
            -o ${_f3_twin_refl}.spv ${_f3_twin} > ${_f3_twin_refl}
    DEPENDS ${_f3_twin}
    COMMENT "glslang reflection of ser_twin/cs.comp")
  add_custom_target(fendrix_3d_ser_twin_reflection DEPENDS ${_f3_twin_refl})
  add_dependencies(fendrix_3d_tests fendrix_3d_ser_twin_reflection)
  target_compile_definitions(fendrix_3d_tests PRIVATE FENDRIX_3D_SER_TWIN="${_f3_twin}")
endif()

# The voxel renderer's fragment stage, one module with the beings' text:
# filled by the same step, compiled like the others (voxel_fs_frag, entry
# "fs"), and reflected for the layout check.
set(_f3_voxel_fs ${CMAKE_CURRENT_BINARY_DIR}/voxel/fs.frag)
add_custom_command(
  OUTPUT ${_f3_voxel_fs}
  COMMAND ${CMAKE_COMMAND} -DSER=${CMAKE_CURRENT_SOURCE_DIR}/shaders/voxel/ser.glsl
          -DREST=${CMAKE_CURRENT_SOURCE_DIR}/shaders/voxel/march.glsl -DOUT=${_f3_voxel_fs} -DSAMPLERLESS=ON
          -P ${CMAKE_CURRENT_SOURCE_DIR}/shaders/voxel/fill_ser.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/shaders/voxel/ser.glsl ${CMAKE_CURRENT_SOURCE_DIR}/shaders/voxel/march.glsl
          ${CMAKE_CURRENT_SOURCE_DIR}/shaders/voxel/fill_ser.cmake
  COMMENT "the voxel renderer's fragment stage")
velmor_shaders(TARGET fendrix_3d SHADERS ${_f3_voxel_fs})
set(_f3_voxel_refl ${_f3_reflection}/voxel_fs.frag.txt)
add_custom_command(
  OUTPUT ${_f3_voxel_refl}
  COMMAND ${VELMOR_GLSLANG} -V -q --reflect-all-block-variables --target-env vulkan1.3 -S frag -e fs
          --source-entrypoint main -o ${_f3_voxel_refl}.spv ${_f3_voxel_fs} > ${_f3_voxel_refl}
  DEPENDS ${_f3_voxel_fs}
  COMMENT "glslang reflection of voxel/fs.frag")
add_custom_target(fendrix_3d_voxel_reflection DEPENDS ${_f3_voxel_refl})
if(TARGET fendrix_3d_tests)
  add_dependencies(fendrix_3d_tests fendrix_3d_voxel_reflection)
endif()
