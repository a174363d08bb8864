# display_frame of the sliding-tile visual at 132 x 60, through the loaded plug-in.
if(TARGET scope_tiles AND TARGET zhost_core)
  add_executable(tiles_frame_bench ${CMAKE_CURRENT_LIST_DIR}/tiles_frame_bench.cpp)
  target_link_libraries(tiles_frame_bench PRIVATE zhost_core)
  target_compile_definitions(tiles_frame_bench PRIVATE ZINTARO_PLUGIN_DIR="${ZINTARO_PLUGIN_DIR}")
  add_dependencies(tiles_frame_bench scope_tiles)
endif()
