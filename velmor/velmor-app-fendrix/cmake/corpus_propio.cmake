# The built-in vocabulary of the houses, linked into the library at build
# time; the tests take a real chart's cusps from the engine for the house
# questionnaire of velmor-render.
include(${CMAKE_SOURCE_DIR}/cmake/velmor_embed.cmake)
velmor_embed_file(velmor_app_fendrix velmor_app_fendrix_vocabulario ${CMAKE_CURRENT_SOURCE_DIR}/data/vocabulario.ron)
