# sd-bus stays out of the public headers: only the AT-SPI2 back end sees it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
target_link_libraries(platform_accessibility PRIVATE PkgConfig::SYSTEMD)

# The bus tests check the provider from the client side with the stock
# client library, libatspi (and GIO for the raw calls), in the test binary only.
pkg_check_modules(ATSPI_CLIENT REQUIRED IMPORTED_TARGET atspi-2 gio-2.0)
velmor_dbus_tests(platform_accessibility DEPS PkgConfig::ATSPI_CLIENT platform_window)
