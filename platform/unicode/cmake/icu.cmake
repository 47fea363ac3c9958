# ICU's character tables and case mapping, linked privately: no ICU type
# appears in the headers. The tests read ICU's character ages directly.
find_package(ICU REQUIRED COMPONENTS uc)
target_link_libraries(platform_unicode PRIVATE ICU::uc)
if(TARGET platform_unicode_tests)
  target_link_libraries(platform_unicode_tests PRIVATE ICU::uc)
endif()
