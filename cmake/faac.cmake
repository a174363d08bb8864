# libfaac for the AAC writer. The 64-bit trees link Debian's. Debian's i386 build cannot encode (its
# hand-written SSE2 quantiser stores aligned into a stack array that i386 aligns to 4 bytes), so
# the 32-bit tree compiles the library from the faac source package that tools/install-deps.sh
# unpacks, without that code path, into a static library that enc_adts.so carries.
set(ZINTARO_FAAC_SOURCE_DIR /usr/local/src/faac-1.31.1+dfsg CACHE PATH
    "The faac source package that the 32-bit tree compiles libfaac from (tools/install-deps.sh unpacks it)")

# zintaro_find_faac(OUT): the target that brings libfaac and its header, zintaro_faac.
function(zintaro_find_faac out_target)
  set(${out_target} zintaro_faac PARENT_SCOPE)
  if(TARGET zintaro_faac)
    return()
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    zintaro_build_faac(${ZINTARO_FAAC_SOURCE_DIR})
    return()
  endif()
  # Debian's libfaac ships no pkg-config file: find it by header and library.
  find_path(FAAC_INCLUDE_DIR faac.h REQUIRED)
  find_library(FAAC_LIBRARY NAMES faac REQUIRED)
  add_library(zintaro_faac INTERFACE)
  target_include_directories(zintaro_faac INTERFACE ${FAAC_INCLUDE_DIR})
  target_link_libraries(zintaro_faac INTERFACE ${FAAC_LIBRARY})
endfunction()

# The library's own sources, as its build makes libfaac (not the DRM variant).
function(zintaro_build_faac source_dir)
  if(NOT EXISTS ${source_dir}/libfaac/frame.c OR NOT EXISTS ${source_dir}/include/faac.h)
    message(FATAL_ERROR "libfaac source not found in ${source_dir}: run tools/install-deps.sh as root "
                        "(or set ZINTARO_FAAC_SOURCE_DIR)")
  endif()
  # The version the library names itself by, from its configure script's AC_INIT(faac, VERSION, ...).
  file(STRINGS ${source_dir}/configure.ac init REGEX "^AC_INIT\\(faac, *[^,]+,")
  string(REGEX REPLACE "^AC_INIT\\(faac, *([^,]+),.*" "\\1" version "${init}")
  file(GLOB sources ${source_dir}/libfaac/*.c)
  add_library(zintaro_faac STATIC ${sources})
  target_compile_definitions(zintaro_faac PRIVATE PACKAGE_VERSION="${version}")
  # The quantiser's SSE2 path is compiled only where __SSE2__ is defined; without it the quantiser
  # takes its scalar path. The rest keeps the tree's SSE arithmetic: the files come out the same
  # as with x87 arithmetic throughout, in about 70 % of the time.
  set_source_files_properties(${source_dir}/libfaac/quantize.c PROPERTIES COMPILE_OPTIONS -U__SSE2__)
  # Someone else's code: its warnings are not ours to read in every build log.
  target_compile_options(zintaro_faac PRIVATE -w)
  target_include_directories(zintaro_faac SYSTEM PUBLIC ${source_dir}/include)
  target_link_libraries(zintaro_faac PRIVATE m)
  target_compile_definitions(zintaro_faac PUBLIC ZINTARO_FAAC_FROM_SOURCE=1)
endfunction()
