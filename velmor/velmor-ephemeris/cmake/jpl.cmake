# Test support: the SPK test-kernel writer, its Swiss Ephemeris (DE431)
# source and the temporary kernel file. Any library's tests may link
# velmor_ephemeris_testkit; the product never does (Swiss Ephemeris is AGPL).
add_library(velmor_ephemeris_testkit STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/testkit/src/spk_writer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/testkit/src/de431_kernel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/testkit/src/temporary_kernel.cpp)
target_include_directories(velmor_ephemeris_testkit PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/testkit/include)
target_link_libraries(velmor_ephemeris_testkit PUBLIC platform_base PRIVATE oracle::swe fmt::fmt)

if(TARGET velmor_ephemeris_tests)
  target_link_libraries(velmor_ephemeris_tests PRIVATE velmor_ephemeris_testkit oracle::swe)
  target_compile_definitions(velmor_ephemeris_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
if(TARGET velmor_ephemeris_bench)
  target_link_libraries(velmor_ephemeris_bench PRIVATE velmor_ephemeris_testkit oracle::swe)
endif()
