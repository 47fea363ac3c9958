# The world map's GeoJSON is linked into the library as it stands.
include(${CMAKE_SOURCE_DIR}/cmake/velmor_embed.cmake)
velmor_embed_file(kirvan_geo_core kirvan_geo_core_world_geojson ${CMAKE_CURRENT_SOURCE_DIR}/data/countries-110m.geojson)
