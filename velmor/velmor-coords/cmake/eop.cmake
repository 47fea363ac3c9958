if(TARGET velmor_coords_tests)
  target_compile_definitions(velmor_coords_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}"
    VELMOR_ASTROPY_IERS_DIR="/usr/lib/python3/dist-packages/astropy/utils/iers")
endif()
if(TARGET velmor_coords_tests)
  target_link_libraries(velmor_coords_tests PRIVATE oracle::erfa)
endif()
