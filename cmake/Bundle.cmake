# strobix_add_bundle(NAME sources...): a loadable OpenFX bundle
# NAME.ofx.bundle/Contents/Linux-x86-64/NAME.ofx in the build tree that exports
# only OfxGetPlugin and OfxGetNumberOfPlugins.
function(strobix_add_bundle name)
  add_library(${name} MODULE ${ARGN})
  target_link_libraries(${name} PRIVATE strobix_framework)
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".ofx" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${name}.ofx.bundle/Contents/Linux-x86-64
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/exports.map -Wl,--exclude-libs,ALL)
  # clang's sanitizer runtimes live in the fuzzer executable, which the bundle
  # reaches only once loaded.
  if(NOT STROBIX_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/exports.map)
endfunction()
