# The tracker-module infile: libmodplug called directly, the plug-in through the stand-in's
# infile road, zhost decode, and ffmpeg's libopenmpt demuxer, rendering one module.
if(TARGET src_tracker_core AND TARGET zhost_core)
  add_executable(tracker_render_bench ${CMAKE_CURRENT_LIST_DIR}/tracker_render_bench.cpp)
  target_link_libraries(tracker_render_bench PRIVATE zhost_core src_tracker_core)
  target_include_directories(tracker_render_bench PRIVATE ${ZINTARO_ROOT}/tests)
  target_compile_definitions(tracker_render_bench PRIVATE ZINTARO_BUILD_DIR="${CMAKE_BINARY_DIR}"
                             ZINTARO_PLUGIN_DIR="${ZINTARO_PLUGIN_DIR}" ZINTARO_SHARED_DIR="${ZINTARO_SHARED_DIR}")
  add_dependencies(tracker_render_bench src_tracker zhost)
endif()
