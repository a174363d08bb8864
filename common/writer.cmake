# The disk writers' shared side: services, open steps, output names, usage framing, sample bounds.
add_library(zintaro_writer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/writer_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/writer_open.cpp
  ${CMAKE_CURRENT_LIST_DIR}/writer_help.cpp)
target_link_libraries(zintaro_writer PUBLIC zintaro_boundary zintaro_text)
