# zintaro_plugin(NAME SOURCES ... [LIBS ...])
# Builds plugins/NAME.so, a dynamically loaded module whose only export is the entry.
# Keep a deliverable's logic in a static library of its own (NAME_core) so that the tests can
# link it directly, and give the plug-in only its glue here.
function(zintaro_plugin name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${P_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
                        LIBRARY_OUTPUT_DIRECTORY ${ZINTARO_PLUGIN_DIR})
  target_link_libraries(${name} PRIVATE zintaro_boundary ${P_LIBS})
  set(map ${ZINTARO_ROOT}/boundary/exports.map)
  target_link_options(${name} PRIVATE -Wl,--version-script=${map} -Wl,--no-undefined)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# libfaac ships no pkg-config file: find it by header and library.
function(zintaro_find_faac out_target)
  if(TARGET zintaro_faac)
    set(${out_target} zintaro_faac PARENT_SCOPE)
    return()
  endif()
  find_path(FAAC_INCLUDE_DIR faac.h REQUIRED)
  find_library(FAAC_LIBRARY NAMES faac REQUIRED)
  add_library(zintaro_faac INTERFACE)
  target_include_directories(zintaro_faac INTERFACE ${FAAC_INCLUDE_DIR})
  target_link_libraries(zintaro_faac INTERFACE ${FAAC_LIBRARY})
  set(${out_target} zintaro_faac PARENT_SCOPE)
endfunction()
