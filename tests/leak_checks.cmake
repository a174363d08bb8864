# The sanitizer tree's leak checker and the libraries' own leaks: the suppressions file goes to
# every test (and to the zhost processes the tests run) through LSAN_OPTIONS.
set(ZINTARO_LEAK_TEST_PROPERTIES)
if(ZINTARO_SANITIZE)
  set(ZINTARO_LEAK_TEST_PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/leak_suppressions.txt:print_suppressions=0")
  # The checker names the frames at exit, when zhost has unloaded the plug-ins and the libraries
  # they brought, so a frame of libvorbisenc would have no name to match. zhost keeps the library
  # mapped from its start; the plug-in then shares that copy.
  pkg_check_modules(LEAK_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
  target_link_libraries(zhost PRIVATE -Wl,--no-as-needed PkgConfig::LEAK_VORBISENC)
endif()
