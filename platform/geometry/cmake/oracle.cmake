# The SVG path tests run Debian's python3-svg.path through the oracle interpreter.
if(TARGET platform_geometry_tests)
  target_compile_definitions(platform_geometry_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
