# SDL2 stays out of the public header: only src/ and the tests see it.
find_package(SDL2 REQUIRED)
target_link_libraries(fendrix_clipboard PRIVATE SDL2::SDL2)
if(TARGET fendrix_clipboard_tests)
  target_link_libraries(fendrix_clipboard_tests PRIVATE SDL2::SDL2)
endif()
velmor_xtests(fendrix_clipboard DEPS SDL2::SDL2)
