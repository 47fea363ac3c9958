if(TARGET velmor_core_tests)
  target_link_libraries(velmor_core_tests PRIVATE oracle::erfa)
endif()
