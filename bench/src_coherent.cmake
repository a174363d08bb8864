# The DTS modules: the module loop against a direct libdca loop in one process, and zhost decode
# against ffmpeg's DTS decoder.
if(TARGET src_coherent_core)
  add_executable(coherent_decode_bench ${CMAKE_CURRENT_LIST_DIR}/coherent_decode_bench.cpp)
  target_link_libraries(coherent_decode_bench PRIVATE src_coherent_core zintaro_boundary)
  target_include_directories(coherent_decode_bench PRIVATE ${ZINTARO_ROOT}/tests)
  target_compile_definitions(coherent_decode_bench PRIVATE ZINTARO_BUILD_DIR="${CMAKE_BINARY_DIR}")
endif()
