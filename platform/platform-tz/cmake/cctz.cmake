# cctz has no CMake package in Debian; its header and library sit in the
# default search paths.
find_path(PLATFORM_TZ_CCTZ_INCLUDE cctz/time_zone.h REQUIRED)
find_library(PLATFORM_TZ_CCTZ_LIBRARY cctz REQUIRED)
target_include_directories(platform_tz PRIVATE ${PLATFORM_TZ_CCTZ_INCLUDE})
target_link_libraries(platform_tz PRIVATE ${PLATFORM_TZ_CCTZ_LIBRARY})
