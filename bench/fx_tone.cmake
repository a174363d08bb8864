# fx_tone: our real FFT against FFTW's single-precision real transform at 16384 points, the
# plug-in's throughput on 48 kHz stereo, and its measured frequency response as a plot.
pkg_check_modules(FFTW3F IMPORTED_TARGET fftw3f)
if(FFTW3F_FOUND AND TARGET fx_tone_core)
  add_executable(fx_tone_bench ${CMAKE_CURRENT_LIST_DIR}/fx_tone_bench.cpp)
  target_link_libraries(fx_tone_bench PRIVATE fx_tone_core zintaro_boundary PkgConfig::FFTW3F ${CMAKE_DL_LIBS})
  target_compile_definitions(fx_tone_bench PRIVATE ZINTARO_PLUGIN_DIR="${ZINTARO_PLUGIN_DIR}")
  if(TARGET fx_tone)
    add_dependencies(fx_tone_bench fx_tone)
  endif()
endif()
