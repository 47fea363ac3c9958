# The I/O thread drives one curl multi handle; transfers are easy handles that
# the HTTP layer prepares.
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
target_link_libraries(platform_async PUBLIC CURL::libcurl PRIVATE Threads::Threads)
