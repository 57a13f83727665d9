# Kernel sources built once per instruction set. Each build compiles the same
# source with only its own flag and with STROBIX_SIMD_NS naming the namespace
# its code must live in (sse2, ssse3, sse41), so no function of one build can
# stand in for another's at link time.
#   strobix_simd_source(<target> <source> <build>...)   builds: sse2 ssse3 sse41
function(strobix_simd_source target source)
  set(flag_sse2 -msse2)
  set(flag_ssse3 -mssse3)
  set(flag_sse41 -msse4.1)
  get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${absolute})
  string(MAKE_C_IDENTIFIER ${relative} stem)
  foreach(build ${ARGN})
    if(NOT DEFINED flag_${build})
      message(FATAL_ERROR "unknown SIMD build '${build}' for ${source}")
    endif()
    set(wrapper ${CMAKE_BINARY_DIR}/simd/${stem}.${build}.cpp)
    file(CONFIGURE OUTPUT ${wrapper}
      CONTENT "#define STROBIX_SIMD_NS ${build}\n#include \"${absolute}\"\n" @ONLY)
    set_source_files_properties(${wrapper} PROPERTIES
      COMPILE_OPTIONS ${flag_${build}} OBJECT_DEPENDS ${absolute})
    target_sources(${target} PRIVATE ${wrapper})
  endforeach()
endfunction()

# A directory whose sources all belong to one build (image/blend/sse41/ and
# the like): each is compiled with only that build's flag.
#   strobix_simd_directory(<target> <directory> <build>)
function(strobix_simd_directory target directory build)
  set(flag_sse2 -msse2)
  set(flag_ssse3 -mssse3)
  set(flag_sse41 -msse4.1)
  if(NOT DEFINED flag_${build})
    message(FATAL_ERROR "unknown SIMD build '${build}' for ${directory}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${directory}/*.cpp)
  set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS ${flag_${build}})
  target_sources(${target} PRIVATE ${sources})
endfunction()
