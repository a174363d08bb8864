# Text and DOS-path helpers of the disk writers, with their numbered output names.
add_library(zintaro_text STATIC ${CMAKE_CURRENT_LIST_DIR}/text_path.cpp ${CMAKE_CURRENT_LIST_DIR}/numbered_name.cpp)
target_link_libraries(zintaro_text PUBLIC zintaro_boundary)
