# Compressed archive directories and tiles are gzip members.
find_package(ZLIB REQUIRED)
target_link_libraries(kirvan_geo_core PRIVATE ZLIB::ZLIB)
if(TARGET kirvan_geo_core_tests)
  target_link_libraries(kirvan_geo_core_tests PRIVATE ZLIB::ZLIB)
endif()
