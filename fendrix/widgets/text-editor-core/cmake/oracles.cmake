# The lexer tests run Python's tomllib and json modules through the oracle interpreter.
if(TARGET fendrix_widget_text_editor_core_tests)
  target_compile_definitions(fendrix_widget_text_editor_core_tests PRIVATE VELMOR_PYTHON="${VELMOR_ORACLE_PYTHON}")
endif()
