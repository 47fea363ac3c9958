# The concurrency tests once more under ThreadSanitizer: the engine's sources
# are compiled again with -fsanitize=thread into one test program, linked to
# the ordinary dependency libraries. ThreadSanitizer cannot share a process
# with AddressSanitizer, so the sanitizer build leaves it out.
if(TARGET velmor_engine_tests AND NOT VELMOR_SANITIZE)
  file(GLOB_RECURSE _vengine_tsan_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_executable(velmor_engine_tsan_tests ${_vengine_tsan_src} ${CMAKE_CURRENT_SOURCE_DIR}/tests/concurrency_test.cpp)
  target_include_directories(velmor_engine_tsan_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include
                             ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(velmor_engine_tsan_tests PRIVATE velmor_model velmor_corpus velmor_render velmor_astrology velmor_sky
                        platform_base fmt::fmt GTest::gtest GTest::gtest_main)
  target_compile_options(velmor_engine_tsan_tests PRIVATE -fsanitize=thread -g)
  target_link_options(velmor_engine_tsan_tests PRIVATE -fsanitize=thread)
  add_test(NAME velmor_engine_tsan COMMAND velmor_engine_tsan_tests)
  set_tests_properties(velmor_engine_tsan PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1"
                       TIMEOUT 600)
endif()
