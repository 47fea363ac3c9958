# The tests drive tweens with the theme's easing curves (tests only).
if(TARGET fendrix_motion_tests)
  target_link_libraries(fendrix_motion_tests PRIVATE fendrix_theme)
endif()
