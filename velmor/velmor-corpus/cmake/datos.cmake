# The built-in archetype documents, embedded in the library.
include(${CMAKE_SOURCE_DIR}/cmake/embed.cmake)
velmor_embed_view(velmor_corpus arquetipos ${CMAKE_CURRENT_SOURCE_DIR}/data/arquetipos.ron)
velmor_embed_view(velmor_corpus arquetipos_propios ${CMAKE_CURRENT_SOURCE_DIR}/data/arquetipos-propios.ron)
