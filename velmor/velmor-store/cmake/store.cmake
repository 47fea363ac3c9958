# The library store: SQLite 3 from the system, and the model records it keeps.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(VELMOR_SQLITE3 QUIET IMPORTED_TARGET sqlite3)
endif()
if(TARGET PkgConfig::VELMOR_SQLITE3)
  set(VELMOR_STORE_SQLITE PkgConfig::VELMOR_SQLITE3)
else()
  find_package(SQLite3 REQUIRED)
  set(VELMOR_STORE_SQLITE SQLite::SQLite3)
endif()
target_link_libraries(velmor_store PRIVATE ${VELMOR_STORE_SQLITE})
if(TARGET velmor_store_tests)
  # Python's sqlite3 module inspects the files the store writes; the tests also
  # hold a second raw connection of their own.
  target_link_libraries(velmor_store_tests PRIVATE ${VELMOR_STORE_SQLITE})
  target_compile_definitions(velmor_store_tests PRIVATE VELMOR_ORACLE_PYTHON="${VELMOR_ORACLE_PYTHON}")
  # The model's shared test records.
  target_link_libraries(velmor_store_tests PRIVATE velmor_model_testkit)
endif()
if(TARGET velmor_store_bench)
  # The benchmark builds its 10,000-chart library with a raw connection.
  target_link_libraries(velmor_store_bench PRIVATE ${VELMOR_STORE_SQLITE})
endif()
