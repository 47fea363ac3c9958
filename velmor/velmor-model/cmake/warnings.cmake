# Under -fsanitize=address GCC 12 reports -Wmaybe-uninitialized inside
# std::variant copies of ModelError and platform_json::Value (the inactive
# alternatives' strings and vectors); the unsanitized build, which checks the
# same code with the warning on, is clean.
if(VELMOR_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(velmor_model PRIVATE -Wno-maybe-uninitialized)
endif()
