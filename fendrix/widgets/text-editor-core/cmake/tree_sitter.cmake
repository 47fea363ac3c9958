# Tree-sitter: Debian's runtime, and the Python and Rust grammars that
# scripts/npm-tools.sh (run by scripts/setup.sh) unpacks into .tools/npm.
# Each grammar's objects see its own src/ first: the Rust package bundles a
# newer tree_sitter/parser.h than Debian's. The generated C gets no warnings.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELMOR_TREE_SITTER REQUIRED IMPORTED_TARGET tree-sitter)
set(VELMOR_TS_GRAMMARS ${CMAKE_SOURCE_DIR}/.tools/npm/grammars CACHE PATH "the unpacked tree-sitter grammars")
foreach(_ts_grammar IN ITEMS python-0.23.6 rust-0.23.3)
  set(_ts_src ${VELMOR_TS_GRAMMARS}/tree-sitter-${_ts_grammar}/src)
  if(NOT EXISTS ${_ts_src}/parser.c OR NOT EXISTS ${_ts_src}/scanner.c)
    message(FATAL_ERROR "tree-sitter-${_ts_grammar} is missing from ${VELMOR_TS_GRAMMARS}: run scripts/setup.sh")
  endif()
  string(REGEX REPLACE "-.*" "" _ts_name ${_ts_grammar})
  add_library(fendrix_ts_grammar_${_ts_name} OBJECT ${_ts_src}/parser.c ${_ts_src}/scanner.c)
  target_include_directories(fendrix_ts_grammar_${_ts_name} BEFORE PRIVATE ${_ts_src})
  target_compile_options(fendrix_ts_grammar_${_ts_name} PRIVATE -w -O1)
  set_target_properties(fendrix_ts_grammar_${_ts_name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_sources(fendrix_widget_text_editor_core PRIVATE $<TARGET_OBJECTS:fendrix_ts_grammar_${_ts_name}>)
endforeach()
target_link_libraries(fendrix_widget_text_editor_core PUBLIC PkgConfig::VELMOR_TREE_SITTER)
# Every executable that links the highlighter exports both grammar entry points.
target_link_options(fendrix_widget_text_editor_core INTERFACE
  -Wl,--export-dynamic-symbol=tree_sitter_python -Wl,--export-dynamic-symbol=tree_sitter_rust)
if(TARGET fendrix_widget_text_editor_core_tests)
  target_link_libraries(fendrix_widget_text_editor_core_tests PRIVATE ${CMAKE_DL_LIBS})
  add_test(NAME fendrix_widget_text_editor_core_exports
           COMMAND sh -c "nm -D --defined-only $<TARGET_FILE:fendrix_widget_text_editor_core_tests> | grep -q ' tree_sitter_python$' && nm -D --defined-only $<TARGET_FILE:fendrix_widget_text_editor_core_tests> | grep -q ' tree_sitter_rust$'")
  set_tests_properties(fendrix_widget_text_editor_core_exports PROPERTIES LABELS text-editor-core)
endif()
