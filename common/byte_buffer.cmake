# Input buffer with byte and bit readers, and the memory helpers of the decoder core.
add_library(zintaro_byte_buffer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/byte_buffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mem.cpp)
target_link_libraries(zintaro_byte_buffer PUBLIC zintaro_boundary)
