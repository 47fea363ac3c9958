# ICU serves the CLDR plural rules (Debian libicu-dev).
find_package(ICU REQUIRED COMPONENTS uc i18n)
target_link_libraries(platform_fluent PRIVATE ICU::i18n ICU::uc)
# The tests run the Fluent project's own parser and formatter under Debian's
# nodejs as the reference; scripts/npm-tools.sh puts them in .tools/npm.
set(VELMOR_NODE_TOOLS ${CMAKE_SOURCE_DIR}/.tools/npm/node_modules CACHE PATH "node_modules holding @fluent/syntax and @fluent/bundle")
find_program(VELMOR_NODE NAMES node nodejs REQUIRED)
if(TARGET platform_fluent_tests)
  target_link_libraries(platform_fluent_tests PRIVATE platform_json ICU::i18n ICU::uc)
  target_compile_definitions(platform_fluent_tests PRIVATE VELMOR_NODE="${VELMOR_NODE}"
                             VELMOR_NODE_TOOLS="${VELMOR_NODE_TOOLS}")
endif()
