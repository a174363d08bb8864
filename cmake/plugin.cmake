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

include(${CMAKE_CURRENT_LIST_DIR}/faac.cmake)
