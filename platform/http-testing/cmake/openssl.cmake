# The TLS side of the loopback server.
find_package(OpenSSL REQUIRED)
target_link_libraries(platform_http_testing PRIVATE OpenSSL::SSL OpenSSL::Crypto)
