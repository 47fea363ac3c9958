# The JSON form of draw commands reads and writes through the strict JSON layer.
target_link_libraries(velmor_render PUBLIC platform_json)
