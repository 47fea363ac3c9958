# Backends talk to loopback servers; the command-line backend runs the fake
# assistant of zarko-llm-claude-cli's tests.
if(TARGET zarko_llm_tests)
  target_link_libraries(zarko_llm_tests PRIVATE zarko_llm_testing)
  target_compile_definitions(zarko_llm_tests PRIVATE
    VELMOR_FAKE_CLAUDE="${CMAKE_SOURCE_DIR}/zarko/zarko-llm-claude-cli/tests/data/fake-claude")
endif()
