# What lets two checkouts of one tree share compiled objects through ccache.
#
# ccache keys an object on its compiler command and the text it reads. Three
# things would tie those to the checkout's location, so a clone in another
# folder would compile everything again:
# - absolute paths on the command line: ccache's base directory, the
#   checkout's root, makes those under it relative before hashing and
#   compiling;
# - the build directory in debug information: mapped to "." below, in every
#   build, so that an object is the same with or without the cache;
# - absolute paths inside the compiled text: the unity batches and the path
#   definitions of the tests, which velmor_relocate_targets() rewrites.

find_program(VELMOR_CCACHE ccache)
if(VELMOR_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # The plain and the sanitizer build of the whole tree take about 0.4 GB of
  # the cache, compressed: ccache's own size limit (5 GB unless set) holds both.
  set(_velmor_launcher /usr/bin/env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${VELMOR_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_velmor_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_velmor_launcher})
endif()
add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)

# Every target of the directory tree under DIR, into OUT.
function(_velmor_all_targets DIR OUT)
  get_property(_targets DIRECTORY ${DIR} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${DIR} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _velmor_all_targets(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${OUT} ${_targets} PARENT_SCOPE)
endfunction()

# A definition NAME="path" whose path lies in the checkout or the build tree
# (or names a target's file) becomes a character array defined at link time
# in a small generated C file, and NAME that array's name in a header the
# target's files are compiled with. The header is the same in every checkout;
# only the generated file, one short compile, differs. Code uses NAME as any
# const char*, but not as a literal to concatenate with another.
function(_velmor_link_time_paths T)
  get_target_property(_defs ${T} COMPILE_DEFINITIONS)
  if(NOT _defs)
    return()
  endif()
  get_target_property(_bin ${T} BINARY_DIR)
  string(MAKE_C_IDENTIFIER ${T} _id)
  set(_keep)
  set(_header "/* Paths of this target's tests, defined at link time (see cmake/cache.cmake). */\n")
  string(APPEND _header "#ifdef __cplusplus\nextern \"C\" {\n#endif\n")
  set(_source "")
  set(_moved FALSE)
  foreach(_d IN LISTS _defs)
    if(_d MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"(.*)\"$")
      set(_name ${CMAKE_MATCH_1})
      set(_value ${CMAKE_MATCH_2})
      string(FIND "${_value}" "${CMAKE_SOURCE_DIR}/" _in_source)
      string(FIND "${_value}" "${CMAKE_BINARY_DIR}/" _in_binary)
      string(FIND "${_value}" "$<TARGET_FILE:" _target_file)
      if(_in_source EQUAL 0 OR _in_binary EQUAL 0 OR _target_file EQUAL 0 OR _value STREQUAL CMAKE_SOURCE_DIR)
        set(_symbol velmor_path_${_id}_${_name})
        string(APPEND _header "extern const char ${_symbol}[];\n#define ${_name} ${_symbol}\n")
        string(APPEND _source "const char ${_symbol}[] = \"${_value}\";\n")
        set(_moved TRUE)
        continue()
      endif()
    endif()
    list(APPEND _keep "${_d}")
  endforeach()
  if(NOT _moved)
    return()
  endif()
  string(APPEND _header "#ifdef __cplusplus\n}\n#endif\n")
  set(_dir ${_bin}/velmor_paths)
  file(CONFIGURE OUTPUT ${_dir}/${T}_paths.h CONTENT "${_header}" @ONLY)
  file(GENERATE OUTPUT ${_dir}/${T}_paths.c CONTENT "${_source}")
  set_property(TARGET ${T} PROPERTY COMPILE_DEFINITIONS "${_keep}")
  # That file names the checkout and so can never be shared: in a target
  # with no C files of its own it compiles outside the cache.
  get_target_property(_t_sources ${T} SOURCES)
  if(NOT _t_sources MATCHES "\\.c(;|$)")
    set_property(TARGET ${T} PROPERTY C_COMPILER_LAUNCHER "")
  endif()
  target_sources(${T} PRIVATE ${_dir}/${T}_paths.c)
  set_source_files_properties(${_dir}/${T}_paths.c TARGET_DIRECTORY ${T} PROPERTIES GENERATED ON)
  target_compile_options(${T} PRIVATE "SHELL:-include ${_dir}/${T}_paths.h")
endfunction()

# CMake's own unity sources include each file by its absolute path; these
# include it by its path from the batch, which is the same in every checkout
# whose build directory sits at the same depth. Batches as CMake makes them:
# the target's files in order, a language at a time, UNITY_BUILD_BATCH_SIZE
# to a batch; generated files and files with options of their own compile
# alone.
function(_velmor_relocatable_unity T)
  get_target_property(_unity ${T} UNITY_BUILD)
  if(NOT _unity)
    return()
  endif()
  get_target_property(_srcs ${T} SOURCES)
  get_target_property(_sdir ${T} SOURCE_DIR)
  get_target_property(_bdir ${T} BINARY_DIR)
  get_target_property(_size ${T} UNITY_BUILD_BATCH_SIZE)
  if(NOT _size)
    set(_size 8)
  endif()
  set(_udir ${_bdir}/velmor_unity/${T})
  set(_kept)
  set(_batched_CXX)
  set(_batched_C)
  foreach(_lang IN ITEMS CXX C)
    set(_batch)
    set(_n 0)
    set(_batches)
    foreach(_s IN LISTS _srcs)
      if(_s MATCHES "\\$<")
        continue()
      endif()
      get_filename_component(_abs ${_s} ABSOLUTE BASE_DIR ${_sdir})
      get_filename_component(_ext ${_abs} LAST_EXT)
      if(_lang STREQUAL "CXX" AND NOT _ext MATCHES "^\\.(cpp|cc|cxx)$")
        continue()
      elseif(_lang STREQUAL "C" AND NOT _ext STREQUAL ".c")
        continue()
      endif()
      set(_alone FALSE)
      foreach(_p IN ITEMS GENERATED HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS
                          COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(_v ${_abs} DIRECTORY ${_sdir} ${_p})
        if(_v)
          set(_alone TRUE)
        endif()
      endforeach()
      if(_alone OR NOT EXISTS ${_abs})
        continue()
      endif()
      list(APPEND _batched_${_lang} ${_s})
      file(RELATIVE_PATH _rel ${_udir} ${_abs})
      string(APPEND _batch "#include \"${_rel}\"\n")
      math(EXPR _n "${_n} + 1")
      if(_n EQUAL _size)
        list(APPEND _batches "${_batch}")
        set(_batch)
        set(_n 0)
      endif()
    endforeach()
    if(_n GREATER 0)
      list(APPEND _batches "${_batch}")
    endif()
    set(_i 0)
    foreach(_b IN LISTS _batches)
      if(_lang STREQUAL "CXX")
        set(_file ${_udir}/unity_${_i}_cxx.cxx)
      else()
        set(_file ${_udir}/unity_${_i}_c.c)
      endif()
      file(CONFIGURE OUTPUT ${_file} CONTENT "/* generated: one unity batch (cmake/cache.cmake) */\n${_b}" @ONLY)
      list(APPEND _kept ${_file})
      math(EXPR _i "${_i} + 1")
    endforeach()
  endforeach()
  # The batched files leave the target's own list (another target in the
  # directory may still compile them alone); the batches' dependency files
  # name them, so an edit still rebuilds its batch.
  set(_sources)
  foreach(_s IN LISTS _srcs)
    if(NOT _s IN_LIST _batched_CXX AND NOT _s IN_LIST _batched_C)
      list(APPEND _sources ${_s})
    endif()
  endforeach()
  set_property(TARGET ${T} PROPERTY SOURCES ${_sources} ${_kept})
  set_property(TARGET ${T} PROPERTY UNITY_BUILD OFF)
endfunction()

function(velmor_relocate_targets)
  _velmor_all_targets(${CMAKE_SOURCE_DIR} _all)
  foreach(_t IN LISTS _all)
    get_target_property(_type ${_t} TYPE)
    if(_type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      _velmor_link_time_paths(${_t})
      _velmor_relocatable_unity(${_t})
    endif()
  endforeach()
endfunction()
