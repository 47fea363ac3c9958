# Independent implementations used as test oracles. They are linked into test
# binaries only, never into a product library (Swiss Ephemeris is AGPL).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELMOR_ERFA REQUIRED IMPORTED_TARGET erfa)
pkg_check_modules(VELMOR_SWE REQUIRED IMPORTED_TARGET swe)
add_library(oracle_erfa INTERFACE)
target_link_libraries(oracle_erfa INTERFACE PkgConfig::VELMOR_ERFA m)
add_library(oracle::erfa ALIAS oracle_erfa)
add_library(oracle_swe INTERFACE)
target_link_libraries(oracle_swe INTERFACE PkgConfig::VELMOR_SWE m)
# The Debian package's data files (DE431-based) sit here.
target_compile_definitions(oracle_swe INTERFACE VELMOR_SWE_EPHE_PATH="/usr/share/libswe/ephe")
add_library(oracle::swe ALIAS oracle_swe)
# Python with the Debian oracle modules (jplephem, astropy, ephem, sqlite3,
# zoneinfo); the system interpreter, not whatever python3 comes first on PATH.
set(VELMOR_ORACLE_PYTHON /usr/bin/python3 CACHE FILEPATH "Python interpreter with the Debian oracle modules")
