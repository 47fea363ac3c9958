# Small helpers so that every library's CMakeLists.txt reads the same way.
#
#   velmor_library(NAME velmor_core SOURCES src/a.cpp ... DEPS platform_base)
#   velmor_tests(NAME velmor_core SOURCES tests/a_test.cpp ... DEPS oracle::erfa)
#   velmor_bench(NAME velmor_core SOURCES bench/a_bench.cpp ... DEPS ...)
#
# A library is static, exposes include/ publicly and src/ privately (tests see
# src/ too, for the detail headers). Tests form one executable per library,
# <name>_tests, registered with CTest through gtest_discover_tests.

# Under VELMOR_SANITIZE_ONLY a test program outside the listed library
# directories is neither built by default nor registered; libraries are
# built only as something listed needs them.
function(_velmor_sanitize_skips OUT)
  set(_skip FALSE)
  if(VELMOR_SANITIZE_ONLY)
    get_filename_component(_dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    if(NOT _dir IN_LIST VELMOR_SANITIZE_ONLY)
      set(_skip TRUE)
    endif()
  endif()
  set(${OUT} ${_skip} PARENT_SCOPE)
endfunction()

function(velmor_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(A_SOURCES)
    add_library(${A_NAME} STATIC ${A_SOURCES})
    target_include_directories(${A_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                         PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${A_NAME} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  else()
    add_library(${A_NAME} INTERFACE)
    target_include_directories(${A_NAME} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${A_NAME} INTERFACE ${A_DEPS})
  endif()
  if(VELMOR_SANITIZE_ONLY AND A_SOURCES)
    set_property(TARGET ${A_NAME} PROPERTY EXCLUDE_FROM_ALL TRUE)
    # A library whose own tests the sanitizer build leaves out is compiled
    # without instrumentation: it is there only for what links it.
    _velmor_sanitize_skips(_skip)
    if(_skip)
      target_compile_options(${A_NAME} PRIVATE -fno-sanitize=all)
    endif()
  endif()
endfunction()

function(velmor_tests)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  set(t ${A_NAME}_tests)
  _velmor_sanitize_skips(_skip)
  if(_skip)
    add_executable(${t} EXCLUDE_FROM_ALL ${A_SOURCES})
  else()
    add_executable(${t} ${A_SOURCES})
  endif()
  target_include_directories(${t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${t} PRIVATE ${A_NAME} ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${t} PRIVATE VELMOR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # Each library's tests carry its directory name as a CTest label, so
  # `ctest -L velmor-store` runs one library's cases.
  get_filename_component(_vt_dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(NOT _skip)
    velmor_register_gtest(${t} ${_vt_dir})
  endif()
endfunction()

# Each case its own CTest test, so a failure names its case and
# `ctest -R` picks one; or, under VELMOR_WHOLE_TEST_PROGRAMS, the program
# as one test, which spares a process start per case (a third of a second
# each under the sanitizers). Either way every run has a fresh temporary
# directory of its own below tmp/ in the build tree (cmake/tmpdir-test.sh),
# as the wrapped cases below have: the suite writes nothing in the shared
# /tmp. The root is kept short: sockets are made below it, and a socket's
# path has room for 107 bytes.
set(VELMOR_TEST_TMP_ROOT ${CMAKE_BINARY_DIR}/tmp)
set(VELMOR_TMPDIR_TEST ${CMAKE_CURRENT_LIST_DIR}/tmpdir-test.sh)
function(velmor_register_gtest TARGET LABEL)
  _velmor_sanitize_skips(_skip)
  if(_skip)
    return()
  endif()
  set_property(TARGET ${TARGET} PROPERTY CROSSCOMPILING_EMULATOR ${VELMOR_TMPDIR_TEST} ${VELMOR_TEST_TMP_ROOT})
  if(VELMOR_WHOLE_TEST_PROGRAMS)
    add_test(NAME ${TARGET} COMMAND ${TARGET})
    set_tests_properties(${TARGET} PROPERTIES TIMEOUT 900 LABELS ${LABEL})
  else()
    gtest_discover_tests(${TARGET} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS ${LABEL})
  endif()
endfunction()

function(velmor_bench)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT VELMOR_BENCH)
    return()
  endif()
  set(b ${A_NAME}_bench)
  add_executable(${b} ${A_SOURCES})
  target_include_directories(${b} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${b} PRIVATE ${A_NAME} ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# A library whose files are found rather than listed, so that several people
# can add modules to one library without touching the same CMakeLists.txt:
#
#   velmor_auto_library(velmor_ephemeris DEPS velmor_core)
#
# picks up src/**/*.cpp (the library), tests/**/*.cpp (one test executable),
# bench/**/*.cpp (one benchmark executable), then includes every
# cmake/*.cmake fragment of the directory, in name order. A fragment adds
# what globbing cannot: dependencies of one module
# (target_link_libraries(velmor_ephemeris PUBLIC ...)), oracle libraries of
# the tests (target_link_libraries(velmor_ephemeris_tests PRIVATE oracle::swe)),
# generated tables (add_custom_command + target_sources). Fragments may refer
# to ${VELMOR_LIB}, ${VELMOR_LIB}_tests and ${VELMOR_LIB}_bench (check with
# if(TARGET ...) for the last two).
macro(velmor_auto_library VELMOR_LIB)
  cmake_parse_arguments(_VA "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _va_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(NOT _va_src)
    set(_va_empty ${CMAKE_CURRENT_BINARY_DIR}/${VELMOR_LIB}_empty.cpp)
    if(NOT EXISTS ${_va_empty})
      file(WRITE ${_va_empty} "// this library has no sources yet\n")
    endif()
    set(_va_src ${_va_empty})
  endif()
  velmor_library(NAME ${VELMOR_LIB} SOURCES ${_va_src} DEPS ${_VA_DEPS})
  file(GLOB_RECURSE _va_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(_va_tests)
    velmor_tests(NAME ${VELMOR_LIB} SOURCES ${_va_tests})
  endif()
  file(GLOB_RECURSE _va_bench CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(_va_bench)
    velmor_bench(NAME ${VELMOR_LIB} SOURCES ${_va_bench})
  endif()
  file(GLOB _va_frags CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/*.cmake)
  list(SORT _va_frags)
  foreach(_va_frag IN LISTS _va_frags)
    include(${_va_frag})
  endforeach()
endmacro()

# Tests that need a real X display, kept apart from the library's plain tests:
#
#   velmor_xtests(fendrix_clipboard DEPS SDL2::SDL2)
#
# called from a cmake/ fragment of the library (an xtests/CMakeLists.txt would
# be taken for a library by the top-level scan). It builds
# <name>_xtests from xtests/**/*.cpp and registers every case with CTest
# under the library's directory label. Each case runs in its own process
# under its own X server, which the test command starts itself through
# cmake/xvfb-test.sh (Xvfb choosing a free display itself, with -noreset, so
# root-window properties survive their client), with temporary and runtime
# directories of its own, so that cases run side by side. Under the sanitizer build LeakSanitizer ignores leaks
# inside libSDL2, libX11 and libxcb only (cmake/lsan-x11.supp).
set(VELMOR_XVFB_TEST ${CMAKE_CURRENT_LIST_DIR}/xvfb-test.sh)
set(VELMOR_LSAN_X11_SUPP ${CMAKE_CURRENT_LIST_DIR}/lsan-x11.supp)
function(velmor_xtests NAME)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  _velmor_wrapped_tests(${NAME} xtests ${VELMOR_XVFB_TEST} ${VELMOR_LSAN_X11_SUPP} DEPS ${A_DEPS})
endfunction()

# One test executable <name>_<subdir> from <subdir>/**/*.cpp, each case run
# through a wrapper command that starts what the case needs (an X server, a
# session bus), with LeakSanitizer suppressions for the libraries behind it.
function(_velmor_wrapped_tests NAME SUBDIR WRAPPER SUPP)
  cmake_parse_arguments(A "" "" "DEPS;PROPS" ${ARGN})
  file(GLOB_RECURSE _wt_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${SUBDIR}/*.cpp)
  if(NOT _wt_src)
    return()
  endif()
  set(t ${NAME}_${SUBDIR})
  _velmor_sanitize_skips(_skip)
  if(_skip)
    add_executable(${t} EXCLUDE_FROM_ALL ${_wt_src})
  else()
    add_executable(${t} ${_wt_src})
  endif()
  target_include_directories(${t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/${SUBDIR})
  target_link_libraries(${t} PRIVATE ${NAME} ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${t} PRIVATE VELMOR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  set_property(TARGET ${t} PROPERTY CROSSCOMPILING_EMULATOR ${VELMOR_TMPDIR_TEST} ${VELMOR_TEST_TMP_ROOT}
                                                         ${WRAPPER})
  get_filename_component(_wt_dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(_wt_props TIMEOUT 600 LABELS ${_wt_dir} ${A_PROPS})
  if(VELMOR_SANITIZE)
    list(APPEND _wt_props ENVIRONMENT "LSAN_OPTIONS=suppressions=${SUPP}")
  endif()
  if(NOT _skip)
    gtest_discover_tests(${t} DISCOVERY_TIMEOUT 60 PROPERTIES ${_wt_props})
    # Every one of these cases meets another process, server or bus: label
    # "real" as well, which CI runs again. Set once the cases are known (a
    # list value does not survive gtest_discover_tests' PROPERTIES).
    set(_wt_real ${CMAKE_CURRENT_BINARY_DIR}/${t}_real.cmake)
    file(WRITE ${_wt_real} "if(${t}_TESTS)\n  set_tests_properties(\${${t}_TESTS} PROPERTIES LABELS \"${_wt_dir};real\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_wt_real})
  endif()
endfunction()

# GLSL shaders compiled to SPIR-V at build time and embedded as uint32_t
# arrays in generated headers in the build tree:
#
#   velmor_shaders(TARGET fendrix_raster SHADERS shaders/vs_tris.vert shaders/fs.frag)
#
# One file per stage, its stage from the extension (.vert, .frag, .comp) and
# its entry point's name from the file's stem (the GLSL source keeps main()).
# shaders/fs.frag becomes "<target>_shaders/fs.frag.h" holding
# `const uint32_t <target>_fs_frag[]`; a file in a subdirectory of shaders/
# takes that directory's name as a prefix (shaders/blur/fs.frag becomes
# "<target>_shaders/blur_fs.frag.h" and <target>_blur_fs_frag, entry point
# still "fs"). Each result is checked with spirv-val; a shader that does not
# compile or validate stops the build.
function(velmor_shaders)
  cmake_parse_arguments(A "" "TARGET" "SHADERS" ${ARGN})
  find_program(VELMOR_GLSLANG glslangValidator REQUIRED)
  find_program(VELMOR_SPIRV_VAL spirv-val REQUIRED)
  set(_root ${CMAKE_CURRENT_BINARY_DIR}/generated_shaders)
  set(_out ${_root}/${A_TARGET}_shaders)
  file(MAKE_DIRECTORY ${_out})
  set(_headers)
  foreach(_src IN LISTS A_SHADERS)
    get_filename_component(_abs ${_src} ABSOLUTE)
    get_filename_component(_stem ${_src} NAME_WE)
    get_filename_component(_ext ${_src} LAST_EXT)
    get_filename_component(_dir ${_abs} DIRECTORY)
    get_filename_component(_dirname ${_dir} NAME)
    string(SUBSTRING ${_ext} 1 -1 _stage)
    set(_name ${_stem})
    if(NOT _dirname STREQUAL "shaders")
      set(_name ${_dirname}_${_stem})
    endif()
    set(_spv ${_out}/${_name}.${_stage}.spv)
    set(_hdr ${_out}/${_name}.${_stage}.h)
    set(_args -V --target-env vulkan1.3 -S ${_stage} -e ${_stem} --source-entrypoint main)
    add_custom_command(
      OUTPUT ${_hdr}
      COMMAND ${VELMOR_GLSLANG} ${_args} -o ${_spv} ${_abs}
      COMMAND ${VELMOR_SPIRV_VAL} --target-env vulkan1.3 ${_spv}
      COMMAND ${VELMOR_GLSLANG} ${_args} --vn ${A_TARGET}_${_name}_${_stage} -o ${_hdr} ${_abs}
      DEPENDS ${_abs}
      COMMENT "GLSL ${_src} -> SPIR-V"
      VERBATIM)
    list(APPEND _headers ${_hdr})
  endforeach()
  target_sources(${A_TARGET} PRIVATE ${_headers})
  target_include_directories(${A_TARGET} PRIVATE ${_root})
endfunction()

# Tests that need a real session bus, kept apart from the library's plain
# tests like the real-display ones:
#
#   velmor_dbus_tests(platform_accessibility DEPS PkgConfig::ATSPI)
#
# called from a cmake/ fragment of the library. It builds <name>_bustests
# from bustests/**/*.cpp and registers every case with CTest under the
# library's directory label. Each case runs in its own process under a
# session bus of its own, which the test command starts itself through
# cmake/dbus-test.sh (dbus-run-session, settings in memory). Under the
# sanitizer build LeakSanitizer ignores leaks inside libatspi, GLib and
# libdbus-1 only (cmake/lsan-dbus.supp).
set(VELMOR_DBUS_TEST ${CMAKE_CURRENT_LIST_DIR}/dbus-test.sh)
set(VELMOR_LSAN_DBUS_SUPP ${CMAKE_CURRENT_LIST_DIR}/lsan-dbus.supp)
function(velmor_dbus_tests NAME)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  _velmor_wrapped_tests(${NAME} bustests ${VELMOR_DBUS_TEST} ${VELMOR_LSAN_DBUS_SUPP} DEPS ${A_DEPS})
endfunction()

# Tests that need both, a session bus and a real X display:
#
#   velmor_dbus_xtests(fendrix_ui DEPS PkgConfig::ATSPI)
#
# builds <name>_busxtests from busxtests/**/*.cpp, each case run under a
# session bus of its own around an X server of its own (dbus-test.sh, then
# xvfb-test.sh), with both sets of LeakSanitizer suppressions.
function(velmor_dbus_xtests NAME)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  set(_dx_supp ${CMAKE_CURRENT_BINARY_DIR}/lsan-dbus-x11.supp)
  file(READ ${VELMOR_LSAN_DBUS_SUPP} _dx_dbus)
  file(READ ${VELMOR_LSAN_X11_SUPP} _dx_x11)
  file(WRITE ${_dx_supp} "${_dx_dbus}${_dx_x11}")
  # A suppression added to either file reaches the joined one at the next build.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELMOR_LSAN_DBUS_SUPP} ${VELMOR_LSAN_X11_SUPP})
  _velmor_wrapped_tests(${NAME} busxtests "${VELMOR_DBUS_TEST};${VELMOR_XVFB_TEST}" ${_dx_supp} DEPS ${A_DEPS})
endfunction()
