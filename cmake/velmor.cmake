# Small helpers so that every library's CMakeLists.txt reads the same way.
#
#   velmor_library(NAME velmor_core SOURCES src/a.cpp ... DEPS platform_base)
#   velmor_tests(NAME velmor_core SOURCES tests/a_test.cpp ... DEPS oracle::erfa)
#   velmor_bench(NAME velmor_core SOURCES bench/a_bench.cpp ... DEPS ...)
#
# A library is static, exposes include/ publicly and src/ privately (tests see
# src/ too, for the detail headers). Tests form one executable per library,
# <name>_tests, registered with CTest through gtest_discover_tests.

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
endfunction()

function(velmor_tests)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  set(t ${A_NAME}_tests)
  add_executable(${t} ${A_SOURCES})
  target_include_directories(${t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${t} PRIVATE ${A_NAME} ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${t} PRIVATE VELMOR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  # Each library's tests carry its directory name as a CTest label, so
  # `ctest -L velmor-store` runs one library's cases.
  get_filename_component(_vt_dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  gtest_discover_tests(${t} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS ${_vt_dir})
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
