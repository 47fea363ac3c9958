# Test oracles: ERFA (eraSeps for separations), the HEALPix C library
# (ang2pix_nest64, GPL, test-only) and astropy-healpix through Python.
if(TARGET velmor_catalog_tests)
  pkg_check_modules(VELMOR_CHEALPIX REQUIRED IMPORTED_TARGET chealpix)
  target_link_libraries(velmor_catalog_tests PRIVATE oracle::erfa PkgConfig::VELMOR_CHEALPIX)
  target_compile_definitions(velmor_catalog_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
