# GPX and KML are read with expat's streaming parser.
find_package(EXPAT REQUIRED)
target_link_libraries(kirvan_geo_core PRIVATE EXPAT::EXPAT)
