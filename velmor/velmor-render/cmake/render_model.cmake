# The render model names the chart record's kind.
target_link_libraries(velmor_render PUBLIC velmor_model)
