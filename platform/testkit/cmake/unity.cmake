# The replaced operator new stays in a translation unit of its own.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/allocation_counter.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
