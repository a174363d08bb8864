# MD5 (RFC 1321) for the audio signatures of the WavPack and FLAC writers.
add_library(zintaro_md5 STATIC ${CMAKE_CURRENT_LIST_DIR}/md5.cpp)
target_link_libraries(zintaro_md5 PUBLIC zintaro_boundary)
